/*
 * Lets a build reuse an existing dialog: OverlayDialog lends a pointer to a template the overlay
 * refers to, and RetextedDialog edits a copy, so the shared original stays as it was.
 */
#include "lineb-builds/BuildTemplates.h"

namespace lineb {

const SDialogTemplate* OverlayDialog(const SResourceOverlay& overlay, UINT id)
{
    const SDialogTemplate* found = nullptr;
    for (const SResourceTableEntry& e : overlay.tables) {
        if (e.type == RT_DIALOG && e.id == id)
            found = static_cast<const SDialogTemplate*>(e.table);
    }
    return found;
}

SDialogTemplate RetextedDialog(const SDialogTemplate& base, const char* caption,
                               std::initializer_list<std::pair<UINT, const char*>> texts)
{
    SDialogTemplate t = base;
    if (caption)
        t.caption = caption;
    for (SDialogItem& item : t.items) {
        // An id the template lacks is skipped silently; an id listed twice ends with its last
        // text.
        for (const auto& [id, text] : texts) {
            if (item.id == id)
                item.text = text;
        }
    }
    return t;
}

}  // namespace lineb

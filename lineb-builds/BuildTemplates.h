#pragma once
// What the builds of line B do with the dialog templates they take over: a
// template found in a resource overlay, and a copy with some texts changed.
#include <initializer_list>
#include <utility>

#include "platform/ui/DialogTemplate.h"
#include "resources/Resources.h"

namespace lineb {

// The dialog template id as the overlay has it in force (its last row of
// that id, since later rows replace earlier ones); null when it has none.
const SDialogTemplate* OverlayDialog(const SResourceOverlay& overlay, UINT id);

// base with its caption (unless null) and the texts of the controls named
// replaced.
SDialogTemplate RetextedDialog(const SDialogTemplate& base, const char* caption,
                               std::initializer_list<std::pair<UINT, const char*>> texts);

}  // namespace lineb

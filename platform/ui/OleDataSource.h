#pragma once
// Data offered for the clipboard or a drag: blocks of bytes by clipboard
// format. Only CF_TEXT is carried: its bytes are UTF-8 text, ended by a
// NUL, as the program's texts are. Put on the clipboard, the source belongs
// to the clipboard (the caller lets go of it); a drag runs through the
// host's drag interface, which tests replace with a scripted answer.
#include <map>
#include <string>

#include "platform/ui/UiDefs.h"

using CLIPFORMAT = unsigned short;
constexpr CLIPFORMAT CF_TEXT = 1;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;

class COleDataSource;

// The desktop's drag-and-drop loop: runs until the drop or the cancel and
// returns the effect the target chose (DROPEFFECT_NONE when cancelled).
class IDragDropHost {
public:
    virtual ~IDragDropHost() = default;
    virtual DROPEFFECT DoDragDrop(const COleDataSource& source, DROPEFFECT allowed) = 0;
};
// Null: no drag can run (every drag ends with DROPEFFECT_NONE).
void SetDragDropHost(IDragDropHost* host);

class COleDataSource {
public:
    COleDataSource() = default;
    virtual ~COleDataSource() = default;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Keeps bytes for a format (for CF_TEXT the text and its NUL).
    void CacheGlobalData(CLIPFORMAT cfFormat, std::string bytes);
    // The bytes kept for a format, or null.
    const std::string* GetData(CLIPFORMAT cfFormat) const;
    // Puts the data on the clipboard; the clipboard owns this object then
    // (until the next source replaces it), so the caller must not delete it.
    void SetClipboard();
    DROPEFFECT DoDragDrop(DROPEFFECT dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE);

private:
    std::map<CLIPFORMAT, std::string> m_data;
};

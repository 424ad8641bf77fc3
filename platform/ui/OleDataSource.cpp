#include "platform/ui/OleDataSource.h"

#include <memory>
#include <utility>

#include "platform/ui/Edit.h"

namespace {

IDragDropHost* g_dragHost = nullptr;
// The source the clipboard holds, freed when the next one arrives.
std::unique_ptr<COleDataSource> g_clipboardSource;

}  // namespace

void SetDragDropHost(IDragDropHost* host)
{
    g_dragHost = host;
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, std::string bytes)
{
    m_data[cfFormat] = std::move(bytes);
}

const std::string* COleDataSource::GetData(CLIPFORMAT cfFormat) const
{
    const auto it = m_data.find(cfFormat);
    return it == m_data.end() ? nullptr : &it->second;
}

void COleDataSource::SetClipboard()
{
    if (const std::string* text = GetData(CF_TEXT)) {
        // The text ends at its first NUL, or with the block.
        const size_t end = text->find('\0');
        GetUiClipboard().SetText(CString(text->substr(0, end).c_str()));
    }
    if (g_clipboardSource.get() != this)
        g_clipboardSource.reset(this);
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT dwEffects)
{
    return g_dragHost ? g_dragHost->DoDragDrop(*this, dwEffects) : DROPEFFECT_NONE;
}

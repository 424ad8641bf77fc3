/*
 * Reads data by format from one of two places: the clipboard's text at the moment of asking, or
 * bytes copied earlier from a source. One flag picks the place, and both attach calls release
 * first, so the two never mix.
 */
#include "platform/ui/OleDataObject.h"

#include "platform/ui/Edit.h"

BOOL COleDataObject::AttachClipboard()
{
    Release();
    m_clipboard = true;
    return TRUE;
}

void COleDataObject::Attach(const COleDataSource& source)
{
    Release();
    if (const std::string* text = source.GetData(CF_TEXT))
        m_data[CF_TEXT] = *text;
}

void COleDataObject::Release()
{
    m_clipboard = false;
    m_data.clear();
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const
{
    if (m_clipboard)
        return cfFormat == CF_TEXT && GetUiClipboard().HasText();
    return m_data.count(cfFormat) ? TRUE : FALSE;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, std::string& bytes) const
{
    if (m_clipboard) {
        if (cfFormat != CF_TEXT || !GetUiClipboard().HasText())
            return FALSE;
        bytes = GetUiClipboard().GetText().GetString();
        // The NUL counts in the size: the text "ab" gives three bytes.
        bytes.push_back('\0');
        return TRUE;
    }
    const auto it = m_data.find(cfFormat);
    if (it == m_data.end())
        return FALSE;
    bytes = it->second;
    return TRUE;
}

#include "controls/ChEnEdit.h"

#include "platform/base/Gbk.h"

namespace {

constexpr UINT kSpaceScanCode = 0x39;

}  // namespace

void CChEnEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int bytes = GbkCharLength(static_cast<char32_t>(nChar));
    if (bytes == 0)
        return;  // the field could not hold it
    if (bytes == 1) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (!m_nDbcsAlign)
        return;
    // The pad goes straight to the edit, not back through this handler.
    if (LineLength() % 2 != 0)
        CEdit::OnChar(' ', 1, kSpaceScanCode);
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CChEnEdit::OnKillFocus(CWnd* pNewWnd)
{
    const HWND self = m_hWnd;
    CEdit::OnKillFocus(pNewWnd);
    if (!m_nDbcsAlign || !::IsWindow(self))
        return;
    CString text;
    GetWindowText(text);
    std::string gbk;
    if (Utf8ToGbk(text.Str(), gbk))
        text = GbkToUtf8Lossy(AlignDbcs(gbk));
    // Set back also when nothing changed (a text GBK cannot hold stays as
    // it is; the name checks refuse it later).
    SetWindowText(text);
}

std::string CChEnEdit::AlignDbcs(const std::string& gbk)
{
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    int singles = 0;
    for (char ch : gbk) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 129) {
            if (singles % 2 != 0) {
                out.push_back(' ');
                singles = 0;
            }
        } else {
            ++singles;
        }
        out.push_back(ch);
    }
    return out;
}

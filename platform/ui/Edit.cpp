/*
 * A text edit that does its own editing, layout, painting and caret over a UTF-32 copy of the
 * text, so positions count characters and not bytes. What the user types, pastes or deletes goes
 * through UserReplace, which applies the read-only and limit rules and then calls Replace; Replace
 * writes the text back to the window and renews scroll bar, scroll and caret. Line starts are not
 * stored but found by scanning the text. While a one-line edit is hidden, its scroll and caret
 * requests are held as snapshots, which SettlePlaces replays in order.
 */
#include "platform/ui/Edit.h"

#include <algorithm>

#include "platform/base/Gbk.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"

namespace {

// Gives one char32_t for each character: the bytes E4 B8 AD become 4, then 0x138, then 0x4E2D.
// Broken input does not stop it; a stray or cut-off sequence turns into one '?'.
std::u32string Decode(const char* s)
{
    std::u32string out;
    if (!s)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p;
        int extra = 0;
        if (c >= 0xF0) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            c = U'?';  // a stray continuation byte
        }
        ++p;
        // Stops at the first byte that is no continuation, the closing zero included, so a cut-off
        // sequence does not run past the end of the string. That byte is then decoded on its own.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            c = (c << 6) | (*p & 0x3F);
        out.push_back(extra ? U'?' : c);
    }
    return out;
}

// Encodes the characters from `from` up to but not including `to`; an end past the text is pulled
// back to its length.
std::string Encode(const std::u32string& s, size_t from = 0, size_t to = std::u32string::npos)
{
    std::string out;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) {
        const char32_t c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// GBK bytes of one character: one for ASCII, two for the rest (a character
// GBK lacks counts as two as well; it never reaches the device unchecked).
int GbkBytes(char32_t c)
{
    return c < 0x80 ? 1 : 2;
}

// The same, exact for the few characters above ASCII that GBK holds in one
// byte.
int ExactGbkBytes(const std::u32string& s, int from, int to)
{
    // LineLength reports this count while the limit in UserReplace goes by the rough one, so the
    // two can differ for the same text.
    int n = 0;
    for (int i = from; i < to; ++i) {
        const int len = GbkCharLength(s[static_cast<size_t>(i)]);
        n += len > 0 ? len : 2;
    }
    return n;
}

int GbkBytes(const std::u32string& s)
{
    int n = 0;
    for (char32_t c : s)
        n += GbkBytes(c);
    return n;
}

bool IsWordChar(char32_t c)
{
    // Everything above ASCII counts as part of a word, so a double click takes Chinese text and
    // the Latin letters or digits touching it as one run.
    return c > 0x7F || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Keeps the text inside the process, for as long as no other clipboard has been set. Once a text
// was set HasText stays TRUE, even if that text was empty.
class CLocalClipboard : public IClipboard {
public:
    CString GetText() override { return m_text; }
    void SetText(const CString& text) override
    {
        m_text = text;
        m_has = TRUE;
    }
    BOOL HasText() override { return m_has; }

private:
    CString m_text;
    BOOL m_has = FALSE;
};

CLocalClipboard g_localClipboard;
IClipboard* g_clipboard = nullptr;

}  // namespace

// The pointer is kept but not owned: the object has to live until another is set. Null goes back
// to the clipboard kept in the process.
void SetUiClipboard(IClipboard* clipboard)
{
    g_clipboard = clipboard;
}

IClipboard& GetUiClipboard()
{
    return g_clipboard ? *g_clipboard : g_localClipboard;
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_EDIT, "", dwStyle, rect, pParentWnd, nID);
}

void CEdit::PreSubclassWindow()
{
    // Made by a template and attached now, or made directly: take over
    // what the window holds. The scroll-bar style comes and goes with the
    // need for a bar, so the wish is kept.
    m_bVScroll = (GetStyle() & WS_VSCROLL) != 0;
    CString text;
    GetWindowText(text);
    // Set directly and not by a message, so taking over the text sends the parent no notices and
    // leaves m_modified alone.
    m_text = Decode(text.GetString());
    m_selStart = m_selEnd = 0;
    CWnd::PreSubclassWindow();
}

// ---------------------------------------------------------------- text and selection

void CEdit::SyncWindowText()
{
    // Goes straight to the default procedure. A WM_SETTEXT sent to this window would come back to
    // WindowProc, which resets selection, scroll and m_modified in the middle of an edit.
    const std::string utf8 = Encode(m_text);
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(utf8.c_str()));
}

void CEdit::Notify(UINT code)
{
    // The message is sent, not posted: the parent's handler runs before this returns and may
    // change or destroy the edit. A top-level edit sends no notice.
    CWnd* parent = GetParent();
    if (parent && !IsTopLevel())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
}

void CEdit::Replace(const std::u32string& text)
{
    // m_selStart is the anchor and m_selEnd the caret, so a selection made leftwards has them
    // reversed.
    const int a = std::min(m_selStart, m_selEnd);
    const int b = std::max(m_selStart, m_selEnd);
    m_text.replace(static_cast<size_t>(a), static_cast<size_t>(b - a), text);
    m_selStart = m_selEnd = a + static_cast<int>(text.size());
    m_preferredX = -1;
    // The order counts: the scroll bar needs the new line count, EnsureCaretVisible may move the
    // scroll position, and the caret is placed from that position last.
    SyncWindowText();
    UpdateScrollBar();
    EnsureCaretVisible();
    Invalidate();
    UpdateCaret();
}

// The way in for typing, pasting and deleting. It returns true when the replacement was made,
// false when the edit is read-only or nothing would change.
bool CEdit::UserReplace(const std::u32string& typed)
{
    if (ReadOnly())
        return false;
    std::u32string text = typed;
    if (!Multi()) {
        // One line: what follows a line break is not taken.
        const size_t brk = text.find_first_of(U"\r\n");
        if (brk != std::u32string::npos)
            text.resize(brk);
    }
    const int a = std::min(m_selStart, m_selEnd);
    const int b = std::max(m_selStart, m_selEnd);
    // The selected text gives its room back. With limit 5 and "bc" selected in "abcd", 2 bytes are
    // kept and 3 are free: one Chinese character and an "x" fit, and whatever follows is cut.
    const int kept = GbkBytes(m_text) - GbkBytes(m_text.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
    int room = m_limit - kept;
    size_t fits = 0;
    // Ends at the first character that does not fit; the rest is dropped even if a narrower one
    // further on would have fitted.
    while (fits < text.size() && room - GbkBytes(text[fits]) >= 0) {
        room -= GbkBytes(text[fits]);
        ++fits;
    }
    const bool cut = fits < text.size();
    text.resize(fits);
    // An empty text over a selection is a deletion and goes on. Without a selection there is
    // nothing to do but report the cut.
    if (text.empty() && a == b) {
        if (cut)
            Notify(EN_MAXTEXT);
        return false;
    }
    // Kept in a local because a handler of the notices below may destroy the window; each later
    // notice first asks whether the handle still lives.
    const HWND self = m_hWnd;
    Replace(text);
    m_modified = true;
    Notify(EN_UPDATE);
    if (IsWindow(self))
        Notify(EN_CHANGE);
    if (cut && IsWindow(self))
        Notify(EN_MAXTEXT);
    return true;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    const int len = static_cast<int>(m_text.size());
    if (nStartChar < 0) {
        // -1: no selection, the caret stays.
        m_selStart = m_selEnd;
    } else {
        // An end of -1 means the end of the text, so (0, -1) selects everything with the caret
        // last. The two are not sorted: (5, 2) puts the anchor at 5 and the caret at 2.
        if (nEndChar < 0 || nEndChar > len)
            nEndChar = len;
        m_selStart = std::min(nStartChar, len);
        m_selEnd = nEndChar;
    }
    m_preferredX = -1;
    if (!bNoScroll)
        EnsureCaretVisible();
    Invalidate();
    UpdateCaret();
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    nStartChar = std::min(m_selStart, m_selEnd);
    nEndChar = std::max(m_selStart, m_selEnd);
}

DWORD CEdit::GetSel() const
{
    int a, b;
    GetSel(a, b);
    // Each half holds only 16 bits; for longer texts use the form with two arguments.
    return MAKELONG(a, b);
}

// For changes made by the program: the read-only test, the limit and the one-line cut of
// UserReplace do not apply here, and m_modified keeps its value.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL)
{
    Replace(Decode(lpszNewText));
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
}

void CEdit::LimitText(int nChars)
{
    // Zero or less lifts the limit. Text already longer than a new limit stays; only later input
    // through UserReplace is held to it.
    m_limit = nChars <= 0 ? 0x7FFFFFFE : nChars;
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(m_limit);
}

// True when the edit already is as WM_SETTEXT with this text would leave it: same text,
// unmodified, caret and scroll at the start. Null counts as empty.
bool CEdit::IsTextSetUnchanged(LPCTSTR text) const
{
    return !m_modified && m_selStart == 0 && m_selEnd == 0 && m_scrollX == 0 && m_topLine == 0 &&
           m_text == Decode(text ? text : "");
}

BOOL CEdit::GetModify() const
{
    return m_modified ? TRUE : FALSE;
}

void CEdit::SetModify(BOOL bModified)
{
    m_modified = bModified != FALSE;
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    Invalidate();
    return TRUE;
}

int CEdit::GetLineCount() const
{
    // Never less than 1: an empty text is one line, and a line break at the end of a multi-line
    // text opens an empty last line.
    return LineOf(static_cast<int>(m_text.size())) + 1;
}

// Counts GBK bytes, not characters. A negative index asks for the unselected part of the lines the
// selection touches: with 2 to 4 selected in "abcdef" that is 2 before and 2 after, so 4. Any
// other index gives the whole line holding that position.
int CEdit::LineLength(int nIndex) const
{
    const int len = static_cast<int>(m_text.size());
    int a, b;
    if (nIndex < 0)
        GetSel(a, b);
    else
        a = b = std::min(nIndex, len);
    const int first = LineStart(LineOf(a));
    const int last = LineEnd(LineOf(b));
    return ExactGbkBytes(m_text, first, a) + ExactGbkBytes(m_text, std::max(a, std::min(b, last)), last);
}

void CEdit::Clear()
{
    if (m_selStart != m_selEnd)
        UserReplace(U"");
}

void CEdit::Copy()
{
    // With nothing selected the clipboard keeps what it had, and password text is not put there.
    if (m_selStart == m_selEnd || (GetStyle() & ES_PASSWORD))
        return;
    const int a = std::min(m_selStart, m_selEnd);
    const int b = std::max(m_selStart, m_selEnd);
    GetUiClipboard().SetText(CString(Encode(m_text, static_cast<size_t>(a), static_cast<size_t>(b)).c_str()));
}

void CEdit::Cut()
{
    // Tested before Copy, so that Cut on a read-only edit leaves the clipboard alone too.
    if (ReadOnly())
        return;
    Copy();
    Clear();
}

void CEdit::Paste()
{
    const CString text = GetUiClipboard().GetText();
    // An empty text would count as a deletion in UserReplace and wipe the selection.
    if (!text.IsEmpty())
        UserReplace(Decode(text.GetString()));
}

// ---------------------------------------------------------------- lines and geometry

int CEdit::LineOf(int pos) const
{
    if (!Multi())
        return 0;
    // Counts the '\n' before pos, so a '\n' still belongs to the line it ends.
    int line = 0;
    for (int i = 0; i < pos && i < static_cast<int>(m_text.size()); ++i) {
        if (m_text[static_cast<size_t>(i)] == U'\n')
            ++line;
    }
    return line;
}

int CEdit::LineStart(int line) const
{
    int i = 0;
    const int len = static_cast<int>(m_text.size());
    for (int l = 0; l < line && i < len; ++i) {
        if (m_text[static_cast<size_t>(i)] == U'\n')
            ++l;
    }
    return std::min(i, len);
}

int CEdit::LineEnd(int line) const
{
    int i = LineStart(line);
    const int len = static_cast<int>(m_text.size());
    if (!Multi())
        return len;
    while (i < len && m_text[static_cast<size_t>(i)] != U'\n')
        ++i;
    if (i > 0 && i <= len && i > LineStart(line) && m_text[static_cast<size_t>(i - 1)] == U'\r')
        --i;
    return i;
}

int CEdit::LineHeight() const
{
    CDC* dc = const_cast<CEdit*>(this)->GetDC();
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old)
        dc->SelectObject(old);
    const_cast<CEdit*>(this)->ReleaseDC(dc);
    // At least 1, because PointToPos and VisibleLines divide by it.
    return std::max(1, static_cast<int>(tm.tmHeight));
}

int CEdit::TextWidth(int from, int to) const
{
    return MeasureText(m_text, from, to, GetStyle());
}

// Text and style come as arguments so that a held snapshot can be measured after the edit has
// changed. The font is the current one, which is why WM_SETFONT settles the snapshots first.
int CEdit::MeasureText(const std::u32string& text, int from, int to, DWORD style) const
{
    if (to <= from)
        return 0;
    std::u32string part = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    // Measured as it is painted, one asterisk for each character.
    if (style & ES_PASSWORD)
        part.assign(part.size(), U'*');
    const std::string utf8 = Encode(part);
    CDC* dc = const_cast<CEdit*>(this)->GetDC();
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const int w = dc->GetTextExtent(utf8.c_str(), static_cast<int>(utf8.size())).cx;
    if (old)
        dc->SelectObject(old);
    const_cast<CEdit*>(this)->ReleaseDC(dc);
    return w;
}

namespace {

constexpr int kEditMargin = 1;

// Where a line of width w starts in a client area `width` wide, unscrolled.
// A one-line edit's text that fits the client area only without the
// margins gives them up, so it shows whole (it never scrolls then).
int LineStartX(int width, int w, DWORD align, bool oneLine)
{
    int x = kEditMargin;
    if (align == ES_RIGHT)
        x = width - kEditMargin - 1 - w;
    else if (align == ES_CENTER)
        x = (width - w) / 2;
    // A line too wide for its alignment starts at the left margin, so its beginning is not pushed
    // out of view.
    x = std::max(kEditMargin, x);
    // A text exactly 100 wide in a width of 100 moves from 1 to 0 here.
    if (oneLine && w <= width)
        x = std::min(x, width - w);
    return x;
}

}  // namespace

bool CEdit::FitsWhole(const std::u32string& text, int width, DWORD style) const
{
    return MeasureText(text, 0, static_cast<int>(text.size()), style) <= width;
}

int CEdit::LineX(int line) const
{
    // Held scroll requests have to be replayed first, or m_scrollX below would be out of date.
    SettlePlaces();
    CRect rc;
    GetClientRect(&rc);
    const DWORD align = GetStyle() & (ES_CENTER | ES_RIGHT);
    const int w = TextWidth(LineStart(line), LineEnd(line));
    // Only a one-line edit scrolls sideways, so a multi-line one has no offset to take off.
    return LineStartX(rc.Width(), w, align, !Multi()) - (Multi() ? 0 : m_scrollX);
}

CPoint CEdit::PosToPoint(int pos) const
{
    const int line = LineOf(pos);
    const int x = LineX(line) + TextWidth(LineStart(line), pos);
    return CPoint(x, (line - m_topLine) * LineHeight());
}

int CEdit::PointToPos(CPoint p) const
{
    // A point above the client area counts as the first visible line, one below the text as the
    // last line.
    int line = Multi() ? m_topLine + std::max(0, p.y) / LineHeight() : 0;
    line = std::min(line, GetLineCount() - 1);
    const int start = LineStart(line);
    const int end = LineEnd(line);
    int x = LineX(line);
    for (int i = start; i < end; ++i) {
        const int w = TextWidth(i, i + 1);
        // The left half of a character means the place before it, the right half the place after.
        // At a width of 9, offsets 0 to 4 stay before and 5 to 8 go on.
        if (p.x < x + (w + 1) / 2)
            return i;
        x += w;
    }
    return end;
}

int CEdit::VisibleLines() const
{
    CRect rc;
    GetClientRect(&rc);
    return std::max(1, rc.Height() / LineHeight());
}

CEdit::SPlace CEdit::PlaceNow() const
{
    CRect rc;
    GetClientRect(&rc);
    // The last member notes how many scroll requests were held at this moment, so that
    // SettlePlaces can put the caret between the right two of them.
    return SPlace{m_text, m_selEnd, rc.Width(), GetStyle(), m_scrollsHeld.size()};
}

int CEdit::PlaceX(const SPlace& place) const
{
    // As LineX and TextWidth work it out for a one-line edit, unscrolled.
    const int len = static_cast<int>(place.text.size());
    const DWORD align = place.style & (ES_CENTER | ES_RIGHT);
    const int w = MeasureText(place.text, 0, len, place.style);
    return LineStartX(place.width, w, align, true) + MeasureText(place.text, 0, std::min(place.pos, len), place.style);
}

// The same steps as the one-line branch of EnsureCaretVisible, worked out on a snapshot. A change
// to one has to be made in the other, or a hidden edit would scroll differently from a shown one.
void CEdit::ScrollTo(const SPlace& place)
{
    if (FitsWhole(place.text, place.width, place.style)) {
        m_scrollX = 0;
        return;
    }
    const int x = PlaceX(place);
    const int width = std::max(1, place.width - 2);
    // Leaves a quarter of the width free past the caret, so the next few characters need no new
    // scroll. With 98 usable, a caret at 150 and no scroll, m_scrollX becomes 150 - 98 + 24 = 76;
    // if the caret then goes to 50, it becomes 50 - 1 - 24 = 25.
    if (x - m_scrollX > width)
        m_scrollX = x - width + width / 4;
    else if (x - m_scrollX < 1)
        m_scrollX = std::max(0, x - 1 - width / 4);
}

void CEdit::SettlePlaces() const
{
    if (m_scrollsHeld.empty() && !m_caretHeld)
        return;
    auto* self = const_cast<CEdit*>(this);
    std::vector<SPlace> scrolls;
    // Both are emptied before the replay, so a call that comes back here finds nothing held and
    // returns at once.
    scrolls.swap(m_scrollsHeld);
    std::optional<SPlace> caret;
    caret.swap(m_caretHeld);
    // i is the number of scrolls already replayed. A caret held after two scrolls is placed at i =
    // 2, before the third; the extra last round serves a caret asked for after all of them.
    for (size_t i = 0; i <= scrolls.size(); ++i) {
        if (caret && caret->scrolls == i && m_hasCaret && m_hWnd)
            SetCaretPos(CPoint(PlaceX(*caret) - m_scrollX, m_topLine ? -m_topLine * LineHeight() : 0));
        if (i < scrolls.size())
            self->ScrollTo(scrolls[i]);
    }
}

void CEdit::EnsureCaretVisible()
{
    if (!m_hWnd)
        return;
    // However long it stays hidden, it holds a few of them at most.
    constexpr size_t kMostHeld = 16;
    // Measuring is put off while the edit is hidden. When sixteen requests are held, the next one
    // replays them, is worked out at once, and the list starts again from empty.
    if (!Multi() && !IsWindowVisible() && m_scrollsHeld.size() < kMostHeld) {
        m_scrollsHeld.push_back(PlaceNow());
        return;
    }
    SettlePlaces();
    CRect rc;
    GetClientRect(&rc);
    if (Multi()) {
        const int line = LineOf(m_selEnd);
        const int visible = VisibleLines();
        const int old = m_topLine;
        if (line < m_topLine)
            m_topLine = line;
        else if (line >= m_topLine + visible)
            m_topLine = line - visible + 1;
        if (old != m_topLine) {
            UpdateScrollBar();
            Invalidate();
        }
        return;
    }
    const int old = m_scrollX;
    if (FitsWhole(m_text, rc.Width(), GetStyle())) {
        // The whole text shows, the caret with it.
        m_scrollX = 0;
    } else {
        // LineX has m_scrollX taken off already; adding it back gives the caret's x in the
        // unscrolled line, as PlaceX does for a snapshot.
        const int x = LineX(0) + m_scrollX + TextWidth(0, m_selEnd);
        const int width = std::max(1, rc.Width() - 2);
        if (x - m_scrollX > width)
            m_scrollX = x - width + width / 4;
        else if (x - m_scrollX < 1)
            m_scrollX = std::max(0, x - 1 - width / 4);
    }
    if (old != m_scrollX)
        Invalidate();
}

void CEdit::UpdateCaret()
{
    if (!m_hasCaret)
        return;
    if (!Multi() && !IsWindowVisible()) {
        // Overwrites an earlier held caret, since only the newest place matters.
        m_caretHeld = PlaceNow();
        return;
    }
    // Dropped before PosToPoint, which settles what is held and would otherwise move the caret to
    // the old place first.
    m_caretHeld.reset();
    const CPoint p = PosToPoint(m_selEnd);
    SetCaretPos(p);
}

void CEdit::UpdateScrollBar()
{
    if (!Multi() || !m_bVScroll)
        return;
    // With this range and page the bar's last position is lines - visible, the same as maxTop in
    // OnVScroll: 20 lines with 5 visible give 19 - 5 + 1 = 15.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, GetLineCount() - 1,
                  static_cast<UINT>(VisibleLines()), m_topLine, 0};
    SetScrollInfo(SB_VERT, &si, TRUE);
}

void CEdit::MoveCaret(int pos, bool extend)
{
    // The key handlers rely on this clamp: they pass m_selEnd - 1 at the start of the text and up
    // to two past its end.
    pos = std::clamp(pos, 0, static_cast<int>(m_text.size()));
    m_selEnd = pos;
    if (!extend)
        m_selStart = pos;
    EnsureCaretVisible();
    Invalidate();
    UpdateCaret();
}

// ---------------------------------------------------------------- messages

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        // The limit is not applied here, so a set text may be longer than what could be typed.
        m_text = Decode(reinterpret_cast<LPCTSTR>(lParam));
        m_selStart = m_selEnd = 0;
        m_scrollX = 0;
        m_scrollsHeld.clear();  // what they would have scrolled starts again
        m_topLine = 0;
        m_modified = false;
        // The window keeps its own copy of the text; the scroll bar and caret are renewed after
        // it, from the reset state above.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        UpdateScrollBar();
        Invalidate();
        UpdateCaret();
        // A multi-line edit does not report a set text, and m_quietTextSets silences a one-line
        // one too.
        if (!Multi() && !m_quietTextSets) {
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        }
        return r;
    }
    case EM_SETSEL:
        SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case WM_SETFONT:
        SettlePlaces();  // measured with the font they were asked under
        return CWnd::WindowProc(message, wParam, lParam);
    case EM_GETSEL: {
        int a, b;
        GetSel(a, b);
        // Either pointer may be null; the packed return value is given in any case.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
        return MAKELONG(a, b);
    }
    case EM_REPLACESEL:
        ReplaceSel(reinterpret_cast<LPCTSTR>(lParam));
        return 0;
    case EM_LIMITTEXT:
        LimitText(static_cast<int>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return m_limit;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        return SetReadOnly(static_cast<BOOL>(wParam));
    case EM_GETLINECOUNT:
        return GetLineCount();
    case EM_LINELENGTH:
        return LineLength(static_cast<int>(wParam));
    case EM_SCROLLCARET:
        EnsureCaretVisible();
        return TRUE;
    case WM_COPY:
        Copy();
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Clear();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CEdit::OnEraseBkgnd(CDC*)
{
    return TRUE;  // painted whole in OnPaint
}

void CEdit::OnPaint()
{
    SettlePlaces();  // the caret moves before painting hides it
    PAINTSTRUCT ps{};
    CDC* dc = BeginPaint(&ps);
    if (!dc)
        return;
    CRect rc;
    GetClientRect(&rc);
    CFont* font = GetFont();
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    const bool grey = ReadOnly() || !IsWindowEnabled();
    // Set before the parent is asked, so that a parent which leaves the colours alone gets the
    // usual ones. A read-only edit asks as a static control would and keeps the normal text colour
    // while enabled.
    dc->SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc->SetBkColor(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH brush = nullptr;
    if (CWnd* parent = IsTopLevel() ? nullptr : GetParent())
        brush = reinterpret_cast<HBRUSH>(parent->SendMessage(grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                             reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                                             reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush)
        dc->FillRect(&rc, CBrush::FromHandle(brush));
    else
        dc->FillSolidRect(&rc, dc->GetBkColor());
    // Set again after the message, so a disabled edit shows grey text whatever colour the parent
    // chose.
    if (!IsWindowEnabled())
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // The text takes the colour and mode the colour message left (a
    // see-through answer draws on the parent's pixels).
    const COLORREF textColour = dc->GetTextColor();
    const COLORREF backColour = dc->GetBkColor();
    const int backMode = dc->GetBkMode();
    const int h = LineHeight();
    int a, b;
    GetSel(a, b);
    // Without the focus the selection is kept but not shown, unless the style asks for it.
    const bool showSel = a != b && (GetFocus() == this || (GetStyle() & ES_NOHIDESEL));
    const int lines = GetLineCount();
    for (int line = Multi() ? m_topLine : 0; line < lines; ++line) {
        const int y = (line - (Multi() ? m_topLine : 0)) * h;
        if (y >= rc.bottom)
            break;
        const int start = LineStart(line);
        const int end = LineEnd(line);
        const int x0 = LineX(line);
        // Three runs: before, inside and after the selection.
        const int cuts[4] = {start, std::clamp(a, start, end), std::clamp(b, start, end), end};
        // For a line from 10 to 20 and a selection from 15 to 40 the cuts are 10, 15, 20, 20: a
        // plain run, a selected run and an empty third that is skipped.
        int x = x0;
        for (int run = 0; run < 3; ++run) {
            if (cuts[run + 1] <= cuts[run])
                continue;
            std::u32string part = m_text.substr(static_cast<size_t>(cuts[run]), static_cast<size_t>(cuts[run + 1] - cuts[run]));
            if (GetStyle() & ES_PASSWORD)
                part.assign(part.size(), U'*');
            const std::string utf8 = Encode(part);
            const int w = TextWidth(cuts[run], cuts[run + 1]);
            const bool selected = run == 1 && showSel;
            if (selected) {
                dc->SetBkMode(OPAQUE);
                dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
                dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
                dc->FillSolidRect(x, y, w, h, GetSysColor(COLOR_HIGHLIGHT));
            } else {
                // Put back for each plain run, since a selected run before it has changed all
                // three.
                dc->SetBkMode(backMode);
                dc->SetBkColor(backColour);
                dc->SetTextColor(textColour);
            }
            dc->TextOut(x, y, utf8.c_str(), static_cast<int>(utf8.size()));
            x += w;
        }
    }
    if (old)
        dc->SelectObject(old);
    EndPaint(&ps);
}

UINT CEdit::OnGetDlgCode()
{
    UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // The message being asked about, or null for a general question. Only Return is claimed in
    // full, so Tab and Escape stay with the dialog.
    const auto* msg = reinterpret_cast<const MSG*>(GetCurrentMessage()->lParam);
    if (Multi() && (GetStyle() & ES_WANTRETURN) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
    return code;
}

void CEdit::OnSetFocus(CWnd*)
{
    // The caret has to exist and m_hasCaret be set before UpdateCaret, which otherwise returns
    // without placing it. The parent is told last, as its handler may do anything to the edit.
    CreateSolidCaret(1, LineHeight());
    m_hasCaret = true;
    UpdateCaret();
    ShowCaret();
    Invalidate();
    Notify(EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd*)
{
    // A place held for a caret that is going away must not be replayed onto a later one.
    m_caretHeld.reset();
    if (m_hasCaret) {
        // Only the caret this edit made: a WM_SETFOCUS posted to another
        // window may have made the thread's caret since.
        if (CUiThread::Current().caretWnd == m_hWnd) {
            HideCaret();
            ::DestroyCaret();
        }
        m_hasCaret = false;
    }
    Invalidate();
    Notify(EN_KILLFOCUS);
}

void CEdit::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The focus comes first because it makes the caret that MoveCaret then places.
    if (GetFocus() != this)
        SetFocus();
    MoveCaret(PointToPos(point), (nFlags & MK_SHIFT) != 0);
    // A press made by a posted message (no button held) is a click: no
    // selection by dragging, which would keep the capture with no release.
    if (!(GetKeyState(VK_LBUTTON) & 0x8000))
        return;
    m_selecting = true;
    SetCapture();
}

void CEdit::OnLButtonDblClk(UINT, CPoint point)
{
    // A word: the run of word characters (or of others) under the point.
    const int pos = PointToPos(point);
    const int len = static_cast<int>(m_text.size());
    if (len == 0)
        return;
    // A point after the last character takes that character, as there is none at len to classify.
    const int at = std::min(pos, len - 1);
    const bool word = IsWordChar(m_text[static_cast<size_t>(at)]);
    // In "foo bar" a double click on the 'a' at 5 widens to 4 and 7. A '\n' ends the run either
    // way, so the selection stays on one line.
    int a = at, b = at;
    while (a > 0 && IsWordChar(m_text[static_cast<size_t>(a - 1)]) == word && m_text[static_cast<size_t>(a - 1)] != U'\n')
        --a;
    while (b < len && IsWordChar(m_text[static_cast<size_t>(b)]) == word && m_text[static_cast<size_t>(b)] != U'\n')
        ++b;
    m_selStart = a;
    MoveCaret(b, true);
}

void CEdit::OnMouseMove(UINT, CPoint point)
{
    // If the capture was lost during the drag, moves no longer extend the selection.
    if (m_selecting && GetCapture() == this)
        MoveCaret(PointToPos(point), true);
}

void CEdit::OnLButtonUp(UINT, CPoint)
{
    if (m_selecting) {
        // Cleared before the release; the capture is only given up if it is still this edit's.
        m_selecting = false;
        if (GetCapture() == this)
            ReleaseCapture();
    }
}

void CEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const int len = static_cast<int>(m_text.size());
    switch (nChar) {
    case VK_LEFT:
        // Without Shift a selection collapses to its left edge and the caret goes no further.
        // Otherwise it steps back by one, or by two over "\r\n", so as not to stop between the
        // halves.
        if (m_selStart != m_selEnd && !shift)
            MoveCaret(std::min(m_selStart, m_selEnd), false);
        else
            MoveCaret(m_selEnd > 0 && m_selEnd >= 2 && m_text[static_cast<size_t>(m_selEnd - 1)] == U'\n' &&
                              m_text[static_cast<size_t>(m_selEnd - 2)] == U'\r'
                          ? m_selEnd - 2
                          : m_selEnd - 1,
                      shift);
        m_preferredX = -1;
        return;
    case VK_RIGHT:
        // The mirror of VK_LEFT; at a '\r' it steps two, and MoveCaret clamps what goes past the
        // end.
        if (m_selStart != m_selEnd && !shift)
            MoveCaret(std::max(m_selStart, m_selEnd), false);
        else
            MoveCaret(m_selEnd < len && m_text[static_cast<size_t>(m_selEnd)] == U'\r' ? m_selEnd + 2 : m_selEnd + 1,
                      shift);
        m_preferredX = -1;
        return;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : LineStart(LineOf(m_selEnd)), shift);
        m_preferredX = -1;
        return;
    case VK_END:
        MoveCaret(ctrl ? len : LineEnd(LineOf(m_selEnd)), shift);
        m_preferredX = -1;
        return;
    case VK_UP:
    case VK_DOWN: {
        // With a single line there is nowhere to go up or down, so the keys step one character
        // back or on.
        if (!Multi()) {
            MoveCaret(nChar == VK_UP ? m_selEnd - 1 : m_selEnd + 1, shift);
            return;
        }
        const int line = LineOf(m_selEnd) + (nChar == VK_UP ? -1 : 1);
        if (line < 0 || line >= GetLineCount())
            return;
        const CPoint p = PosToPoint(m_selEnd);
        // The first vertical step notes the caret's x and later ones aim for it, so a short line
        // on the way does not lose the column. -1 means none is noted.
        if (m_preferredX < 0)
            m_preferredX = p.x;
        const int keep = m_preferredX;
        MoveCaret(PointToPos(CPoint(m_preferredX, (line - m_topLine) * LineHeight())), shift);
        m_preferredX = keep;
        return;
    }
    case VK_DELETE:
        if (shift)
            Cut();
        else if (m_selStart != m_selEnd)
            Clear();
        else if (!ReadOnly() && m_selEnd < len) {
            // Selects the character after the caret, or a whole "\r\n", because UserReplace
            // deletes only what is selected.
            m_selStart = m_selEnd;
            m_selEnd += (m_text[static_cast<size_t>(m_selEnd)] == U'\r' && m_selEnd + 1 < len) ? 2 : 1;
            UserReplace(U"");
        }
        return;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        return;
    default:
        break;
    }
    if (ctrl) {
        switch (nChar) {
        case 'C': Copy(); return;
        case 'X': Cut(); return;
        case 'V': Paste(); return;
        case 'A': SetSel(0, -1); return;
        default: break;
        }
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CEdit::OnChar(UINT nChar, UINT, UINT)
{
    // Without this, Ctrl+V would paste on the key and then arrive here once more as a control
    // character.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && nChar < 0x20)
        return;  // the Ctrl shortcuts went through OnKeyDown
    if (nChar == VK_BACK) {
        if (ReadOnly())
            return;
        if (m_selStart == m_selEnd) {
            if (m_selEnd == 0)
                return;
            // A whole character (or a whole line break) goes.
            m_selStart = m_selEnd - 1;
            if (m_selStart > 0 && m_text[static_cast<size_t>(m_selStart)] == U'\n' &&
                m_text[static_cast<size_t>(m_selStart - 1)] == U'\r')
                --m_selStart;
        }
        UserReplace(U"");
        return;
    }
    if (nChar == '\r') {
        // Stored as a pair, which LineEnd, the arrow keys, Delete and Backspace treat as one
        // break.
        if (Multi())
            UserReplace(U"\r\n");
        return;
    }
    if (nChar < 0x20 && nChar != '\t')
        return;
    if (nChar == '\t' && !Multi())
        return;
    char32_t c = static_cast<char32_t>(nChar);
    // This filter and the case changes below apply to typed characters only; pasted text goes to
    // UserReplace as it is. The case changes touch ASCII letters alone.
    if ((GetStyle() & ES_NUMBER) && (c < '0' || c > '9'))
        return;
    if ((GetStyle() & ES_UPPERCASE) && c >= 'a' && c <= 'z')
        c -= 32;
    if ((GetStyle() & ES_LOWERCASE) && c >= 'A' && c <= 'Z')
        c += 32;
    UserReplace(std::u32string(1, c));
}

void CEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // The highest top line that still fills the view, or 0 when all lines fit.
    const int maxTop = std::max(0, GetLineCount() - VisibleLines());
    int top = m_topLine;
    switch (nSBCode) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= VisibleLines(); break;
    case SB_PAGEDOWN: top += VisibleLines(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = static_cast<int>(nPos); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    default: return;
    }
    // The steps above may overshoot either end; they are brought back here.
    top = std::clamp(top, 0, maxTop);
    if (top != m_topLine) {
        m_topLine = top;
        UpdateScrollBar();
        Invalidate();
        // The caret keeps its text position and may scroll out of view; the next MoveCaret or
        // Replace brings it back.
        UpdateCaret();
    }
}

void CEdit::OnEnable(BOOL)
{
    Invalidate();
}

void CEdit::OnSize(UINT, int, int)
{
    // The height decides how many lines make a page, so the bar is renewed with each new size.
    UpdateScrollBar();
}

void CEdit::TakeClassData(CWnd& previous)
{
    CWnd::TakeClassData(previous);
    // The earlier object may be a plain window, which has no limit or modified flag to hand over.
    auto* p = dynamic_cast<CEdit*>(&previous);
    if (!p)
        return;
    // The text and selection are read again from the window.
    m_limit = p->m_limit;
    m_modified = p->m_modified;
}

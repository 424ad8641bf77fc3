// Text output and measuring of the device context.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QGlyphRun>
#include <QPaintEngine>
#include <QTextLayout>

#include "platform/gdi/DC.h"
#include "platform/gdi/DCInternals.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TextDrawn.h"

using namespace gdi_detail;

namespace {

TextDrawnObserver g_textDrawnObserver = nullptr;
void* g_textDrawnContext = nullptr;

// Tells the observer, if one is installed, of a line about to be drawn.
void ReportTextDrawn(SDCObj* h, const QPainter& p, const QString& s, const QRect& cell, bool shortened)
{
    if (!g_textDrawnObserver)
        return;
    STextDrawn d;
    d.dc = h;
    d.memory = h->memory;
    d.surface = h->surface;
    d.text = s;
    d.cell = ToSurface(h, cell);
    const int l = DtoLX(h->st, cell.left()), r = DtoLX(h->st, cell.left() + cell.width());
    const int t = DtoLY(h->st, cell.top()), b = DtoLY(h->st, cell.top() + cell.height());
    d.logical = QRect(QPoint(std::min(l, r), std::min(t, b)), QPoint(std::max(l, r) - 1, std::max(t, b) - 1));
    const QRect whole(0, 0, h->surface->Width(), h->surface->Height());
    d.shown = p.hasClipping() ? p.clipRegion().intersected(whole) : QRegion(whole);
    d.shortened = shortened;
    g_textDrawnObserver(d, g_textDrawnContext);
}

bool IsCjk(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF) ||
           (u >= 0xAC00 && u <= 0xD7AF);
}

// A line's glyphs as laid out for one face on one device resolution, by one
// thread (font engines belong to the font cache of the thread that made them).
struct SShapedKey {
    const SFontFace* face;
    QString text;
    int dpiX;
    int dpiY;
    std::thread::id thread;
    bool operator==(const SShapedKey& o) const
    {
        return face == o.face && dpiX == o.dpiX && dpiY == o.dpiY && thread == o.thread && text == o.text;
    }
};

struct SShapedKeyHash {
    size_t operator()(const SShapedKey& k) const
    {
        size_t h = qHash(k.text);
        h ^= std::hash<const void*>()(k.face) + 0x9e3779b9 + (h << 6) + (h >> 2);
        h ^= std::hash<std::thread::id>()(k.thread) + 0x9e3779b9 + (h << 6) + (h >> 2);
        h ^= static_cast<size_t>(k.dpiX) * 31 + static_cast<size_t>(k.dpiY);
        return h;
    }
};

// Runs placed against the start of the baseline; none where the glyphs
// would not give what drawing the text gives.
using ShapedLine = std::shared_ptr<const std::vector<QGlyphRun>>;

// Whether every character lays out left to right on its own and draws as a
// glyph: no right-to-left or explicitly directed text, no tab, control or
// format character, no line or paragraph break.
bool PlainLeftToRight(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirNSM:
        case QChar::DirWS:
        case QChar::DirON:
            break;
        default:
            return false;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

ShapedLine LayOutLine(const QPainter& p, const QString& s)
{
    if (!PlainLeftToRight(s))
        return nullptr;
    QTextLayout layout(s, p.font(), p.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(p.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return nullptr;
    }
    line.setLineWidth(1.0e6);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (line.textLength() != s.size())
        return nullptr;
    // Glyph positions are whole 64ths of a pixel: moved to the baseline's
    // start they stay exact, and so does each drawing's offset.
    const qreal baseline = line.y() + line.ascent();
    auto runs = std::make_shared<std::vector<QGlyphRun>>();
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& at : positions)
            at.ry() -= baseline;
        run.setPositions(positions);
        runs->push_back(std::move(run));
    }
    return runs;
}

// The line's glyphs, laid out once a face, device resolution and thread has
// drawn it a few times: laying out takes most of a short text's drawing, and
// the same labels are drawn at every redraw, while a value's text may be
// drawn once only (a layout costs a few drawings). Null where the text is
// drawn as it is.
ShapedLine ShapedLineOf(const QPainter& p, const SFontFace& face, const QString& s)
{
    const QFont& f = face.font;
    // Text of no right-to-left character lays out left to right also where
    // the painter leaves the direction to the text. Pictures only: a
    // document (printing, PDF) keeps the characters of its text.
    if (f.underline() || f.strikeOut() || f.overline() || p.layoutDirection() == Qt::RightToLeft ||
        p.transform().type() != QTransform::TxNone || !p.device() || !p.paintEngine() ||
        p.paintEngine()->type() != QPaintEngine::Raster)
        return nullptr;
    // Laid out at the third drawing: a value's text is drawn once per
    // changed area, and a drawing may change two.
    constexpr int kDrawingsBeforeLayout = 2;
    struct SEntry {
        int drawn = 0;  // before the layout
        bool laidOut = false;
        ShapedLine line;
    };
    constexpr size_t kMostLinesKept = 4096;
    // Never destroyed: what it holds keeps font engines, which must not be
    // let go after the application's fonts are.
    static std::mutex& lock = *new std::mutex;
    static auto& lines = *new std::unordered_map<SShapedKey, SEntry, SShapedKeyHash>;
    SShapedKey key{&face, s, p.device()->logicalDpiX(), p.device()->logicalDpiY(), std::this_thread::get_id()};
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = lines.find(key);
        if (it == lines.end()) {
            if (lines.size() >= kMostLinesKept)
                lines.clear();
            it = lines.emplace(key, SEntry{}).first;
        }
        SEntry& entry = it->second;
        if (entry.laidOut)
            return entry.line;
        if (entry.drawn < kDrawingsBeforeLayout) {
            ++entry.drawn;
            return nullptr;
        }
    }
    ShapedLine shaped = LayOutLine(p, s);
    std::lock_guard<std::mutex> guard(lock);
    SEntry& entry = lines[key];
    entry.laidOut = true;
    entry.line = shaped;
    return shaped;
}

// Draws one line of text with its cell's top-left at device (x, y).
void DrawLine(SDCObj* h, QPainter& p, const SFontFace& face, int x, int y, const QString& s, int width,
              bool shortened = false)
{
    if (g_textDrawnObserver && !s.trimmed().isEmpty())
        ReportTextDrawn(h, p, s, QRect(x, y, width, face.tm.tmHeight), shortened);
    if (h->st.bkMode == OPAQUE && width > 0) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.fillRect(ToSurface(h, QRect(x, y, width, face.tm.tmHeight)), Col(h, h->st.bkColor));
    }
    if (s.isEmpty())
        return;
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setFont(face.font);
    p.setPen(Col(h, h->st.textColor));
    const QPoint at = ToSurface(h, x, y + face.tm.tmAscent);
    if (const ShapedLine shaped = ShapedLineOf(p, face, s)) {
        for (const QGlyphRun& run : *shaped)
            p.drawGlyphRun(at, run);
    } else {
        p.drawText(at, s);
    }
    p.setPen(Qt::NoPen);
    Dirty(h, QRect(x - 2, y, width + 4 + face.tm.tmHeight / 4, face.tm.tmHeight));
}

struct SLine {
    QString text;
    int underline = -1; // index of the character marked by '&', or -1
    bool shortened = false; // an ellipsis took part of it
};

// Strips '&' marks: "&&" is one '&', "&x" underlines x.
SLine StripPrefix(const QString& s, bool keepMark)
{
    SLine out;
    out.text.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            if (s[i] != QLatin1Char('&') && keepMark)
                out.underline = static_cast<int>(out.text.size());
        } else if (s[i] == QLatin1Char('&')) {
            continue; // a lone '&' at the end shows nothing
        }
        out.text += s[i];
    }
    return out;
}

QString ExpandTabs(const QString& s)
{
    if (!s.contains(QLatin1Char('\t')))
        return s;
    QString out;
    for (QChar ch : s) {
        if (ch == QLatin1Char('\t')) {
            const int n = 8 - static_cast<int>(out.size() % 8);
            out += QString(n, QLatin1Char(' '));
        } else {
            out += ch;
        }
    }
    return out;
}

// Greedy word wrap: breaks after blanks and between CJK characters; a word
// wider than the line keeps a line of its own.
void Wrap(const SFontFace& face, const SLine& para, int maxWidth, std::vector<SLine>& out)
{
    const QString& s = para.text;
    if (s.isEmpty()) {
        out.push_back(SLine{});
        return;
    }
    std::vector<std::pair<int, int>> tokens; // start, length
    for (int i = 0; i < s.size();) {
        int j = i;
        if (s[i] == QLatin1Char(' ')) {
            while (j < s.size() && s[j] == QLatin1Char(' '))
                ++j;
        } else if (IsCjk(s[i])) {
            j = i + 1;
        } else {
            while (j < s.size() && s[j] != QLatin1Char(' ') && !IsCjk(s[j]))
                ++j;
        }
        tokens.emplace_back(i, j - i);
        i = j;
    }
    int lineStart = 0, lineEnd = 0; // the line holds s[lineStart, lineEnd)
    bool hasWord = false;
    auto pushLine = [&](int start, int end) {
        SLine l;
        l.text = s.mid(start, end - start);
        if (para.underline >= start && para.underline < end)
            l.underline = para.underline - start;
        out.push_back(l);
    };
    for (const auto& [start, len] : tokens) {
        if (s[start] == QLatin1Char(' ')) {
            if (!hasWord)
                lineEnd = start + len; // leading blanks stay
            continue;
        }
        const int candidateEnd = start + len;
        if (hasWord && CFontMap::TextWidth(face, s.mid(lineStart, candidateEnd - lineStart)) > maxWidth) {
            pushLine(lineStart, lineEnd);
            lineStart = start;
        }
        lineEnd = candidateEnd;
        hasWord = true;
    }
    pushLine(lineStart, hasWord ? lineEnd : static_cast<int>(s.size()));
}

// Cuts the end of a line and adds "..." so that it fits the width.
void EndEllipsis(const SFontFace& face, SLine& line, int maxWidth)
{
    if (CFontMap::TextWidth(face, line.text) <= maxWidth)
        return;
    const QString dots = QStringLiteral("...");
    QString t = line.text;
    while (!t.isEmpty() && CFontMap::TextWidth(face, t + dots) > maxWidth)
        t.chop(1);
    line.text = t + dots;
    if (line.underline >= t.size())
        line.underline = -1;
}

// Keeps the last part of a path and cuts the middle: "C:\\...\\name.txt".
void PathEllipsis(const SFontFace& face, SLine& line, int maxWidth)
{
    if (CFontMap::TextWidth(face, line.text) <= maxWidth)
        return;
    const int sep = static_cast<int>(
        std::max(line.text.lastIndexOf(QLatin1Char('\\')), line.text.lastIndexOf(QLatin1Char('/'))));
    if (sep <= 0) {
        EndEllipsis(face, line, maxWidth);
        return;
    }
    const QString dots = QStringLiteral("...");
    const QString tail = line.text.mid(sep);
    QString head = line.text.left(sep);
    while (!head.isEmpty() && CFontMap::TextWidth(face, head + dots + tail) > maxWidth)
        head.chop(1);
    line.text = head + dots + tail;
    line.underline = -1;
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    return ExtTextOut(x, y, 0, nullptr, lpszString, nCount < 0 ? 0 : static_cast<UINT>(nCount), nullptr);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str.GetString(), str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    if (!m_hDC)
        return FALSE;
    SDCObj* h = m_hDC;
    const SFontFace* face = Face(h);
    const QString s = FromUtf8(lpszString, lpszString ? static_cast<int>(nCount) : 0);
    const bool updateCp = h->st.textAlign & TA_UPDATECP;
    int lx = updateCp ? h->st.pos.x : x;
    const int ly = updateCp ? h->st.pos.y : y;

    int width = 0;
    if (lpDxWidths) {
        for (int i = 0; i < s.size(); ++i)
            width += std::abs(LenLtoDX(h->st, lpDxWidths[i]));
    } else {
        width = CFontMap::TextWidth(*face, s);
    }
    int dx = LtoDX(h->st, lx), dy = LtoDY(h->st, ly);
    const UINT halign = h->st.textAlign & TA_CENTER;
    if (halign == TA_RIGHT)
        dx -= width;
    else if (halign == TA_CENTER)
        dx -= width / 2;
    const UINT valign = h->st.textAlign & TA_BASELINE;
    if (valign == TA_BASELINE)
        dy -= face->tm.tmAscent;
    else if (valign == TA_BOTTOM)
        dy -= face->tm.tmHeight;
    if (updateCp)
        h->st.pos.x = lx + LenDtoLX(h->st, width);

    QPainter* p = Begin(h);
    if (!p)
        return TRUE;
    if ((nOptions & ETO_OPAQUE) && lpRect) {
        const QRect r = LtoDRect(h->st, *lpRect);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(ToSurface(h, r), Col(h, h->st.bkColor));
        Dirty(h, r);
    }
    if (s.isEmpty())
        return TRUE;
    const bool clipped = (nOptions & ETO_CLIPPED) && lpRect;
    if (clipped) {
        const QRegion clip = EffectiveClip(h).rgn.intersected(LtoDRect(h->st, *lpRect));
        // Nothing shows through an empty clip; Qt's painter, given one after
        // clipping was switched off, would clip nothing at all.
        if (clip.isEmpty())
            return TRUE;
        p->setClipRegion(clip.translated(h->origin.x, h->origin.y));
    }
    const int savedMode = h->st.bkMode;
    if (nOptions & ETO_OPAQUE)
        h->st.bkMode = TRANSPARENT; // the rectangle was the background
    if (!lpDxWidths) {
        DrawLine(h, *p, *face, dx, dy, s, width);
    } else {
        int cx = dx;
        for (int i = 0; i < s.size(); ++i) {
            const int adv = std::abs(LenLtoDX(h->st, lpDxWidths[i]));
            DrawLine(h, *p, *face, cx, dy, QString(s[i]), adv);
            cx += adv;
        }
    }
    h->st.bkMode = savedMode;
    if (clipped)
        h->surface->ForgetPainterState();
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()), lpDxWidths);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawText(CString& str, LPRECT lpRect, UINT nFormat)
{
    const CString copy = str;
    return DrawTextOut(copy.GetString(), copy.GetLength(), lpRect, nFormat, &str);
}

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return DrawTextOut(lpszString, nCount, lpRect, nFormat, nullptr);
}

int CDC::DrawTextOut(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, CString* pModified)
{
    if (!m_hDC || !lpRect || !lpszString)
        return 0;
    SDCObj* h = m_hDC;
    const SFontFace* face = Face(h);
    QString text = FromUtf8(lpszString, nCount);
    if (text.isEmpty()) {
        if (nFormat & DT_CALCRECT) {
            lpRect->right = lpRect->left;
            lpRect->bottom = lpRect->top;
        }
        return 0;
    }
    if (nFormat & DT_EXPANDTABS)
        text = ExpandTabs(text);
    const bool prefix = !(nFormat & DT_NOPREFIX);
    const bool showMark = prefix && !(nFormat & DT_HIDEPREFIX);
    const QRect box = LtoDRect(h->st, *lpRect);
    const int lineHeight = face->tm.tmHeight + ((nFormat & DT_EXTERNALLEADING) ? face->tm.tmExternalLeading : 0);

    std::vector<SLine> lines;
    if (nFormat & DT_SINGLELINE) {
        QString one = text;
        one.remove(QLatin1Char('\r'));
        one.remove(QLatin1Char('\n'));
        lines.push_back(prefix ? StripPrefix(one, showMark) : SLine{one, -1, false});
    } else {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& para : t.split(QLatin1Char('\n'))) {
            SLine l = prefix ? StripPrefix(para, showMark) : SLine{para, -1, false};
            if (nFormat & DT_WORDBREAK)
                Wrap(*face, l, box.width(), lines);
            else
                lines.push_back(l);
        }
    }
    const bool modify = (nFormat & DT_MODIFYSTRING) && pModified;
    if ((nFormat & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && (!(nFormat & DT_CALCRECT) || modify)) {
        for (auto& l : lines) {
            const QString whole = l.text;
            if (nFormat & DT_PATH_ELLIPSIS)
                PathEllipsis(*face, l, box.width());
            else
                EndEllipsis(*face, l, box.width());
            l.shortened = l.text != whole;
        }
        // The caller's text becomes what is shown (one line, as measured).
        if (modify && lines.size() == 1)
            *pModified = CString(lines[0].text.toUtf8().constData());
    }

    std::vector<int> widths;
    widths.reserve(lines.size());
    int maxWidth = 0;
    for (const auto& l : lines) {
        widths.push_back(CFontMap::TextWidth(*face, l.text));
        maxWidth = std::max(maxWidth, widths.back());
    }
    const int total = lineHeight * static_cast<int>(lines.size());

    if (nFormat & DT_CALCRECT) {
        // The rectangle keeps its top-left corner and takes the text's size.
        const int right = box.x() + maxWidth;
        const int bottom = box.y() + total;
        const int lr = DtoLX(h->st, right), lb = DtoLY(h->st, bottom);
        const int ll = DtoLX(h->st, box.x()), lt = DtoLY(h->st, box.y());
        lpRect->left = std::min(ll, lr);
        lpRect->right = std::max(ll, lr);
        lpRect->top = std::min(lt, lb);
        lpRect->bottom = std::max(lt, lb);
        return std::abs(LenDtoLY(h->st, total));
    }

    int y = box.y();
    const bool single = nFormat & DT_SINGLELINE;
    if (single && (nFormat & DT_VCENTER))
        y = box.y() + (box.height() - lineHeight) / 2;
    else if (single && (nFormat & DT_BOTTOM))
        y = box.y() + box.height() - lineHeight;

    const bool clip = !(nFormat & DT_NOCLIP);
    // A box without area (a zero-width table column) shows nothing.
    const QRegion clipRgn = clip ? EffectiveClip(h).rgn.intersected(box) : QRegion();
    QPainter* p = clip && clipRgn.isEmpty() ? nullptr : Begin(h);
    if (p) {
        if (clip)
            p->setClipRegion(clipRgn.translated(h->origin.x, h->origin.y));
        int ly = y;
        for (size_t i = 0; i < lines.size(); ++i) {
            const SLine& l = lines[i];
            int x = box.x();
            if (nFormat & DT_CENTER)
                x = box.x() + (box.width() - widths[i]) / 2;
            else if (nFormat & DT_RIGHT)
                x = box.x() + box.width() - widths[i];
            DrawLine(h, *p, *face, x, ly, l.text, widths[i], l.shortened);
            if (l.underline >= 0 && l.underline < l.text.size()) {
                const int ux = x + CFontMap::TextWidth(*face, l.text.left(l.underline));
                const int uw = CFontMap::TextWidth(*face, l.text.mid(l.underline, 1));
                p->fillRect(ToSurface(h, QRect(ux, ly + face->tm.tmAscent + 1, uw, 1)), Col(h, h->st.textColor));
            }
            ly += lineHeight;
        }
        if (clip)
            h->surface->ForgetPainterState();
    }
    if (single && (nFormat & (DT_VCENTER | DT_BOTTOM)))
        return std::abs(LenDtoLY(h->st, y - box.y() + lineHeight));
    return std::abs(LenDtoLY(h->st, total));
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    if (!m_hDC)
        return CSize();
    const SFontFace* face = Face(m_hDC);
    const int w = CFontMap::TextWidth(*face, FromUtf8(lpszString, lpszString ? nCount : 0));
    return CSize(std::abs(LenDtoLX(m_hDC->st, w)), std::abs(LenDtoLY(m_hDC->st, face->tm.tmHeight)));
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (!m_hDC || !lpMetrics)
        return FALSE;
    *lpMetrics = Face(m_hDC)->tm;
    const SDCState& st = m_hDC->st;
    if (st.mapMode != MM_TEXT) {
        auto y = [&st](LONG v) { return static_cast<LONG>(std::abs(LenDtoLY(st, v))); };
        auto x = [&st](LONG v) { return static_cast<LONG>(std::abs(LenDtoLX(st, v))); };
        lpMetrics->tmHeight = y(lpMetrics->tmHeight);
        lpMetrics->tmAscent = y(lpMetrics->tmAscent);
        lpMetrics->tmDescent = y(lpMetrics->tmDescent);
        lpMetrics->tmInternalLeading = y(lpMetrics->tmInternalLeading);
        lpMetrics->tmExternalLeading = y(lpMetrics->tmExternalLeading);
        lpMetrics->tmAveCharWidth = x(lpMetrics->tmAveCharWidth);
        lpMetrics->tmMaxCharWidth = x(lpMetrics->tmMaxCharWidth);
    }
    return TRUE;
}

int CDC::GetTextFace(CString& rString) const
{
    if (!m_hDC || !m_hDC->st.font)
        return 0;
    char face[LF_FACESIZE + 1];
    std::memcpy(face, m_hDC->st.font->lf.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = '\0';
    rString = face;
    return rString.GetLength();
}

void SetTextDrawnObserver(TextDrawnObserver observer, void* context)
{
    g_textDrawnObserver = observer;
    g_textDrawnContext = context;
}

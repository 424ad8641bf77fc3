#include "support/LayoutCheck.h"

#include <cxxabi.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <typeinfo>

#include "controls/BtnPng.h"
#include "controls/FStatic.h"
#include "controls/NumEdit.h"
#include "model/UiLanguage.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/TextDrawn.h"
#include "platform/gdi/WindowDCHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiApi.h"

namespace testsupport {
namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

std::string ClassName(const CWnd* w)
{
    const char* mangled = typeid(*w).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : mangled;
}

std::string Describe(CWnd* w)
{
    CString text;
    w->GetWindowText(text);
    std::string t = text.GetString();
    if (t.size() > 40)
        t = t.substr(0, 37) + "...";
    // Appended piece by piece: GCC 12 at -O3 takes a prefixed literal for an
    // overlapping copy and warns.
    std::string d(1, '#');
    d += std::to_string(w->GetDlgCtrlID());
    d += ' ';
    d += ClassName(w);
    d += " \"";
    d += t;
    d += '"';
    return d;
}

std::string Rect(const CRect& r)
{
    std::string d(1, '(');
    d += std::to_string(r.left);
    d += ',';
    d += std::to_string(r.top);
    d += ")-(";
    d += std::to_string(r.right);
    d += ',';
    d += std::to_string(r.bottom);
    d += ')';
    return d;
}

std::string Rect(const QRect& r)
{
    return Rect(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}

CRect ToCRect(const QRect& r)
{
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

bool Inside(const CRect& r, const CRect& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// A child's rectangle in its parent's client coordinates.
CRect PlaceInParent(CWnd* c)
{
    CRect r;
    c->GetWindowRect(&r);
    if (CWnd* parent = c->GetParent(); parent && (c->GetStyle() & WS_CHILD))
        parent->ScreenToClient(&r);
    return r;
}

// Where the window's client area lies on its top-level window's surface.
CPoint SurfaceOrigin(CWnd* w)
{
    CWnd* top = w->GetTopLevelParent();
    CRect frame;
    top->GetWindowRect(&frame);
    CPoint p(0, 0);
    w->ClientToScreen(&p);
    return CPoint(p.x - frame.left, p.y - frame.top);
}

// Controls that frame others: siblings lying wholly inside them are theirs.
bool Frames(CWnd* w)
{
    const DWORD style = w->GetStyle();
    if (dynamic_cast<CButton*>(w) && (style & BS_TYPEMASK) == BS_GROUPBOX)
        return true;
    if (dynamic_cast<CStatic*>(w)) {
        switch (style & SS_TYPEMASK) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
        case SS_ETCHEDFRAME:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Lists whose rows scroll under their client area.
bool ScrollsRows(CWnd* w)
{
    return dynamic_cast<CListBox*>(w) || dynamic_cast<CListCtrl*>(w);
}

CSize BitmapSize(HBITMAP h)
{
    BITMAP bm{};
    CBitmap* b = h ? CBitmap::FromHandle(h) : nullptr;
    if (b && b->GetBitmap(&bm))
        return CSize(bm.bmWidth, bm.bmHeight);
    return CSize(0, 0);
}

// Records every line of text drawn while it lives, with the window whose
// context drew it (memory contexts count for the window whose context was
// taken last: the one being painted, or drawn on outside a paint).
class CTextWatch : private CWindowDCHost {
public:
    struct SText {
        CWnd* window = nullptr;
        STextDrawn drawn;
    };

    CTextWatch() : m_inner(GetWindowDCHost())
    {
        SetWindowDCHost(this);
        SetTextDrawnObserver(&CTextWatch::Observe, this);
    }
    ~CTextWatch() override
    {
        SetTextDrawnObserver(nullptr, nullptr);
        SetWindowDCHost(m_inner);
    }
    CTextWatch(const CTextWatch&) = delete;
    CTextWatch& operator=(const CTextWatch&) = delete;

    const std::vector<SText>& Texts() const { return m_texts; }

private:
    BOOL Acquire(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) override
    {
        const BOOL ok = m_inner ? m_inner->Acquire(pWnd, kind, dc, ps) : FALSE;
        if (ok && dc.m_hDC)
            m_windowOf[dc.m_hDC] = pWnd;
        if (ok)
            m_drawing.push_back(pWnd);
        return ok;
    }
    void Release(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps) override
    {
        if (dc.m_hDC)
            m_windowOf.erase(dc.m_hDC);
        if (auto it = std::find(m_drawing.rbegin(), m_drawing.rend(), pWnd); it != m_drawing.rend())
            m_drawing.erase(std::next(it).base());
        if (m_inner)
            m_inner->Release(pWnd, kind, dc, ps);
    }
    static void Observe(const STextDrawn& drawn, void* context)
    {
        auto* self = static_cast<CTextWatch*>(context);
        CWnd* window = nullptr;
        if (auto it = self->m_windowOf.find(drawn.dc); it != self->m_windowOf.end())
            window = it->second;
        else if (drawn.memory && !self->m_drawing.empty())
            window = self->m_drawing.back();
        if (window)
            self->m_texts.push_back({window, drawn});
    }

    CWindowDCHost* m_inner;
    std::map<HDC, CWnd*> m_windowOf;
    // Windows whose contexts are taken (painting or not), the last on top.
    std::vector<CWnd*> m_drawing;
    std::vector<SText> m_texts;
};

class CChecker {
public:
    CChecker(const std::string& window, const std::vector<LayoutAllow>& allow) : m_window(window)
    {
        for (const auto& a : allow) {
            const bool prefix = !a.window.empty() && a.window.back() == '*';
            if (a.window == window || (prefix && window.rfind(a.window.substr(0, a.window.size() - 1), 0) == 0))
                m_allow.push_back(a);
        }
    }

    void CheckTop(CWnd& top)
    {
        CRect r;
        top.GetWindowRect(&r);
        if (!(top.GetStyle() & WS_CHILD) && (r.Width() > kScreenWidth || r.Height() > kScreenHeight))
            Fault(&top, "larger than a " + std::to_string(kScreenWidth) + " x " + std::to_string(kScreenHeight) +
                            " screen: " + std::to_string(r.Width()) + " x " + std::to_string(r.Height()));
    }

    // Places, overlaps and pictures of every visible control under parent.
    void CheckTree(CWnd* parent)
    {
        CRect client;
        parent->GetClientRect(&client);
        std::vector<std::pair<CWnd*, CRect>> shown;
        for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
            if (!(c->GetStyle() & WS_VISIBLE))
                continue;
            m_visible.insert(c);
            m_shownOrder.push_back(c);
            const CRect r = PlaceInParent(c);
            if (!r.IsRectEmpty() && !Inside(r, client) && !AllowedAlone(c))
                Fault(c, "outside its parent " + Describe(parent) + "'s client area " + Rect(client) + ": " + Rect(r));
            CheckPicture(c);
            for (const auto& [other, otherRect] : shown) {
                CRect both;
                if (!both.IntersectRect(r, otherRect))
                    continue;
                if ((Frames(c) && Inside(otherRect, r)) || (Frames(other) && Inside(r, otherRect)))
                    continue;
                if (AllowedPair(c, other))
                    continue;
                Fault(c, "overlaps its sibling " + Describe(other) + ": " + Rect(r) + " and " + Rect(otherRect) +
                             " share " + Rect(both));
            }
            shown.emplace_back(c, r);
            CheckTree(c);
        }
    }

    // The lines of text the window's paint drew: each inside what its
    // window may show (its visible client area, the drawing box it was
    // given), and a graph's texts that reach into its plot wholly inside it.
    void CheckTexts(CWnd& top, const std::vector<CTextWatch::SText>& texts)
    {
        std::set<std::string> said;
        for (const auto& t : texts) {
            CWnd* w = t.window;
            if (w != &top && !m_visible.count(w))
                continue;
            if (AllowedAlone(w))
                continue;
            const std::string fault = TextFault(t);
            if (!fault.empty() && said.insert(Describe(w) + fault).second)
                Fault(w, fault);
        }
    }

    // Each value field shown, at the longest text its range gives, as it
    // shows it without the focus and with it (the focus selects the text,
    // which brings its end into view).
    void CheckValueFields()
    {
        for (CWnd* w : m_shownOrder) {
            auto* field = dynamic_cast<CNumEdit*>(w);
            if (!field || AllowedAlone(field) || !field->GetParent())
                continue;
            const int code = LongestCode(*field);
            if (code == INT_MIN)
                continue;
            const int oldValue = field->GetField().value;
            CString oldText;
            field->GetWindowText(oldText);
            CWnd* oldFocus = CWnd::GetFocus();
            field->SetValue(code);
            CString longest;
            field->GetWindowText(longest);
            for (const bool focused : {false, true}) {
                if (focused)
                    field->SetFocus();
                CTextWatch watch;
                CWnd* parent = field->GetParent();
                const CRect place = PlaceInParent(field);
                parent->RedrawWindow(&place, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                std::set<std::string> said;
                for (const auto& t : watch.Texts()) {
                    if (t.window != field && !field->IsChild(t.window))
                        continue;
                    const std::string fault = TextFault(t);
                    if (!fault.empty() && said.insert(fault).second)
                        Fault(field, std::string("at its longest text \"") + longest.GetString() + "\"" +
                                         (focused ? " with the focus" : "") + ": " + fault);
                }
            }
            if (oldFocus && IsWindow(oldFocus->GetSafeHwnd()))
                oldFocus->SetFocus();
            else
                ::SetFocus(nullptr);
            field->SetValue(oldValue);
            CString now;
            field->GetWindowText(now);
            if (now != oldText)
                field->SetWindowText(oldText);
        }
    }

    std::vector<std::string> Faults() { return std::move(m_faults); }

private:
    // What is wrong with one line of text drawn, or "".
    std::string TextFault(const CTextWatch::SText& t) const
    {
        CWnd* w = t.window;
        const std::string text = t.drawn.text.toStdString();
        std::string fault;
        QRect cell = t.drawn.cell;
        if (ScrollsRows(w)) {
            // A list shows the rows its height holds; the one at its
            // foot may show in part. Only the width counts.
            const QRect rows = t.drawn.shown.boundingRect();
            cell.setTop(std::max(cell.top(), rows.top()));
            cell.setBottom(std::min(cell.bottom(), rows.bottom()));
            if (cell.isEmpty())
                return "";
        }
        CRect client;
        w->GetClientRect(&client);
        if (t.drawn.memory) {
            // A bitmap drawn for the window: it covers the client area
            // from its corner.
            const QRegion room = t.drawn.shown.intersected(QRect(0, 0, client.Width(), client.Height()));
            if (room.intersected(cell) != QRegion(cell))
                fault = "text \"" + text + "\" drawn off a picture of the window: cell " + Rect(cell) +
                        " in client " + Rect(client);
        } else {
            const CPoint o = SurfaceOrigin(w);
            if (t.drawn.shown.intersected(cell) != QRegion(cell)) {
                const QRect seen = t.drawn.shown.intersected(cell).boundingRect();
                fault = "text \"" + text + "\" is cut: its cell " + Rect(cell.translated(-o.x, -o.y)) +
                        " shows only " + (seen.isEmpty() ? std::string("nothing") : Rect(seen.translated(-o.x, -o.y))) +
                        " (client " + Rect(client) + ")";
            }
        }
        if (const auto* graph = dynamic_cast<const CFStatic*>(w); fault.empty() && graph) {
            // Logical coordinates of the graph's contexts are its client's.
            const CRect plot = graph->GetPlotRect();
            const CRect at = ToCRect(t.drawn.logical);
            CRect both;
            if (!plot.IsRectEmpty() && both.IntersectRect(at, plot) && both != at)
                fault = "text \"" + text + "\" reaches out of the plot " + Rect(plot) + ": its cell " + Rect(at);
        }
        if (fault.empty() && t.drawn.shortened)
            fault = "text shortened with an ellipsis to \"" + text + "\"";
        return fault;
    }

    // A window's fields share their ranges (each channel's, each band's):
    // the shapes of a range are found once per window, by all that its texts
    // depend on. Formatting every code of every field was most of a walk's
    // time in a sanitizer build.
    using SShapes = std::map<std::string, std::pair<int, CString>>;
    const SShapes* ShapesOf(SNumField f)
    {
        const bool chinese = IsChineseUi();
        char key[160];
        std::snprintf(key, sizeof key, "%d %d %d %.17g %.17g %d %d %d|", f.kind, f.minimum, f.maximum, f.step, f.offset,
                      f.temperatureCode, f.table, chinese ? 1 : 0);
        const std::string whole = key + std::string(f.unit.GetString());
        if (const auto known = m_shapes.find(whole); known != m_shapes.end())
            return known->second ? &*known->second : nullptr;
        std::optional<SShapes>& shapes = m_shapes[whole];
        shapes.emplace();
        for (long long v = f.minimum; v <= f.maximum; ++v) {
            f.value = static_cast<int>(v);
            CString text;
            if (!NumKindText(f, chinese, text)) {
                shapes.reset();
                return nullptr;
            }
            std::string shape = text.GetString();
            for (char& ch : shape)
                if (ch >= '1' && ch <= '9')
                    ch = '0';
            shapes->emplace(shape, std::make_pair(static_cast<int>(v), text));
        }
        return &*shapes;
    }

    // The code whose text is the widest the field's range gives (by its
    // font), INT_MIN for a field whose kind shows no text. Texts alike but
    // for their digits are as wide (the digits share one width), so each
    // shape is measured once.
    int LongestCode(CNumEdit& field)
    {
        const SNumField f = field.GetField();
        if (f.minimum > f.maximum)
            return INT_MIN;
        const SShapes* found = ShapesOf(f);
        if (!found)
            return INT_MIN;
        const SShapes& shapes = *found;
        CDC* dc = field.GetDC();
        if (!dc)
            return INT_MIN;
        CFont* old = field.GetFont() ? dc->SelectObject(field.GetFont()) : nullptr;
        int best = INT_MIN, widest = -1;
        for (const auto& [shape, code] : shapes) {
            const int w = dc->GetTextExtent(code.second).cx;
            if (w > widest) {
                widest = w;
                best = code.first;
            }
        }
        if (old)
            dc->SelectObject(old);
        field.ReleaseDC(dc);
        return best;
    }

    void CheckPicture(CWnd* c)
    {
        CRect client;
        c->GetClientRect(&client);
        CSize picture(0, 0);
        CSize room = client.Size();
        if (auto* png = dynamic_cast<CBtnPng*>(c)) {
            picture = png->GetImageSize();
        } else if (auto* key = dynamic_cast<CButton*>(c); key && (c->GetStyle() & BS_BITMAP) &&
                                                            typeid(*c) == typeid(CButton)) {
            picture = BitmapSize(key->GetBitmap());
            room.cx -= 2;  // inside the key's frame
            room.cy -= 2;
        } else if (auto* still = dynamic_cast<CStatic*>(c);
                   still && (c->GetStyle() & SS_TYPEMASK) == SS_BITMAP && (c->GetStyle() & (SS_CENTERIMAGE | SS_REALSIZEIMAGE))) {
            picture = BitmapSize(still->GetBitmap());
        }
        if (picture.cx > 0 && (picture.cx > room.cx || picture.cy > room.cy) && !AllowedAlone(c))
            Fault(c, "smaller than its picture: " + std::to_string(room.cx) + " x " + std::to_string(room.cy) +
                         " for " + std::to_string(picture.cx) + " x " + std::to_string(picture.cy));
    }

    bool AllowedAlone(CWnd* c) const
    {
        const int id = c->GetDlgCtrlID();
        return std::any_of(m_allow.begin(), m_allow.end(), [&](const LayoutAllow& a) { return a.idB == -1 && a.idA == id; });
    }
    bool AllowedPair(CWnd* a, CWnd* b) const
    {
        const int x = a->GetDlgCtrlID(), y = b->GetDlgCtrlID();
        return std::any_of(m_allow.begin(), m_allow.end(), [&](const LayoutAllow& l) {
            return l.idB != -1 && ((l.idA == x && l.idB == y) || (l.idA == y && l.idB == x));
        });
    }
    void Fault(CWnd* c, const std::string& what) { m_faults.push_back(m_window + ": " + Describe(c) + " " + what); }

    std::string m_window;
    std::vector<LayoutAllow> m_allow;
    std::set<CWnd*> m_visible;
    std::vector<CWnd*> m_shownOrder;  // as the tree is walked
    std::vector<std::string> m_faults;
    std::map<std::string, std::optional<SShapes>> m_shapes;  // by ShapesOf's key; none: the kind shows no text
};

}  // namespace

std::vector<std::string> CheckLayout(CWnd& top, const std::string& window, const std::vector<LayoutAllow>& allow)
{
    CChecker checker(window, allow);
    checker.CheckTop(top);
    checker.CheckTree(&top);
    {
        CTextWatch watch;
        top.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        checker.CheckTexts(top, watch.Texts());
    }
    checker.CheckValueFields();
    return checker.Faults();
}

void SaveLayoutShot(CWnd& top, const std::string& window)
{
    top.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CWnd* topLevel = top.GetTopLevelParent();
    CSurface* surface = topLevel ? topLevel->GetSurface() : nullptr;
    if (!surface)
        return;
    const QString folder = QStringLiteral(SCREENSHOT_DIR "/layout");
    QDir().mkpath(folder);
    QImage shot = surface->Image();
    if (&top != topLevel) {
        CRect r;
        top.GetWindowRect(&r);
        CRect frame;
        topLevel->GetWindowRect(&frame);
        shot = shot.copy(r.left - frame.left, r.top - frame.top, r.Width(), r.Height());
    }
    shot.save(folder + "/" + QString::fromStdString(window) + ".png", "PNG");
}

}  // namespace testsupport

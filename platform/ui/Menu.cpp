/*
 * Menus are heap nodes whose addresses serve as handles; a registry of live handles lets calls
 * turn down null or freed ones. CMenu edits the items of such a node, and a parent menu owns the
 * popups hanging from its items, so freeing one frees the tree below it. Tracking builds a stack
 * of popup windows, one per open level, and pulls messages itself until an id is chosen or the
 * menu is dismissed. The owner window hears of popups about to open and items becoming hot through
 * sent messages, whose handlers run in the middle of tracking.
 */
#include "platform/ui/Menu.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

// A handle is simply a pointer to this node, so it has to be checked with IsLive before it is
// dereferenced.
struct HMENU__ {
    struct Item {
        UINT flags = 0;
        UINT_PTR id = 0;
        CString text;
        HMENU sub = nullptr;  // owned by this menu
    };
    // The index in this vector is the position that MF_BYPOSITION calls use. Inserting or erasing
    // invalidates pointers that Find returned.
    std::vector<Item> items;
    bool popup = true;
    // Wrapper made on demand by FromHandle. It belongs to this node and is deleted with it.
    CMenu* temp = nullptr;
};

namespace {

// Null until SetMenuLoader is called; LoadMenu fails as long as it is.
std::atomic<MenuLoader> g_menuLoader{nullptr};
// Guards the set of handles only, not the items inside a menu.
std::mutex g_menusMutex;

// The set is built on first use, so a menu made during static initialisation finds it ready.
std::set<HMENU>& LiveMenus()
{
    static std::set<HMENU> menus;
    return menus;
}

bool IsLive(HMENU h)
{
    std::lock_guard lock(g_menusMutex);
    return h && LiveMenus().count(h) != 0;
}

HMENU NewMenu(bool popup)
{
    auto* m = new HMENU__;
    m->popup = popup;
    std::lock_guard lock(g_menusMutex);
    LiveMenus().insert(m);
    return m;
}

// Frees the menu and, depth first, the popups its items own. A null or already freed handle is
// ignored, which lets callers pass an item's sub without testing it.
void FreeMenu(HMENU h)
{
    if (!IsLive(h))
        return;
    for (auto& item : h->items)
        FreeMenu(item.sub);
    {
        // The lock covers just the erase: the mutex is not recursive, and both IsLive and the
        // nested FreeMenu calls above take it themselves.
        std::lock_guard lock(g_menusMutex);
        LiveMenus().erase(h);
    }
    // The wrapper has m_temp set, so its destructor does not call back into DestroyMenu.
    delete h->temp;
    delete h;
}

// The item an id or position names (searching popups by id), and its menu.
HMENU__::Item* Find(HMENU h, UINT nItem, UINT nFlags, HMENU* owner = nullptr, size_t* index = nullptr)
{
    if (!IsLive(h))
        return nullptr;
    // A position refers to this menu's own items and does not reach into popups.
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= h->items.size())
            return nullptr;
        if (owner)
            *owner = h;
        if (index)
            *index = nItem;
        return &h->items[nItem];
    }
    for (size_t i = 0; i < h->items.size(); ++i) {
        auto& item = h->items[i];
        // Popups and separators are not matched by id; a popup item can be addressed by position
        // only.
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == nItem) {
            if (owner)
                *owner = h;
            if (index)
                *index = i;
            return &item;
        }
        if (item.sub) {
            // Depth first: with duplicate ids, one inside an earlier popup wins over a later item
            // of this menu. owner then names the popup that holds the item, which callers need for
            // inserting or erasing.
            if (auto* found = Find(item.sub, nItem, nFlags, owner, index))
                return found;
        }
    }
    return nullptr;
}

// Builds an item from the arguments of AppendMenu and its relatives. With MF_POPUP, nID is really
// a menu handle, and the new item takes ownership of it, so a CMenu that still holds that handle
// has to Detach it.
HMENU__::Item MakeItem(UINT nFlags, UINT_PTR nID, LPCTSTR text)
{
    HMENU__::Item item;
    // These bits say how to find or change an item and are not part of its state, so they are not
    // stored.
    item.flags = nFlags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
    if (nFlags & MF_POPUP) {
        // A handle that is not live leaves a popup item with no submenu, which OpenSub then
        // refuses to open.
        item.sub = IsLive(reinterpret_cast<HMENU>(nID)) ? reinterpret_cast<HMENU>(nID) : nullptr;
        item.id = static_cast<UINT_PTR>(-1);
    } else {
        item.id = nID;
    }
    if (!(nFlags & MF_SEPARATOR) && text)
        item.text = CString(text);
    return item;
}

// A disabled item still counts as selectable: it can be highlighted, but Choose will not return
// its id.
bool Selectable(const HMENU__::Item& item)
{
    return !(item.flags & MF_SEPARATOR);
}

bool Enabled(const HMENU__::Item& item)
{
    return !(item.flags & (MF_GRAYED | MF_DISABLED));
}

// ---------------------------------------------------------------- the popup window

constexpr int kBorder = 3;
// Columns left free on both sides of the text, for the check mark and the submenu arrow. Layout
// reserves them and OnPaint draws in them, so both must use the same values.
constexpr int kCheckArea = 18;
constexpr int kArrowArea = 18;
constexpr int kSeparator = 8;

// The window of one open popup. Layout has to run after menu is set and before the window is
// created, because it gives the window size and fills rects, which painting and hit testing rely
// on.
class CMenuWnd : public CWnd {
public:
    HMENU menu = nullptr;
    // Index of the highlighted item, or -1 for none.
    int hot = -1;
    std::vector<CRect> rects;  // client coordinates

    CFont* Font() { return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))); }

    // Measures the items and returns the window size. With a text height of 13, an item is 19
    // high; item, separator, item then start at 3, 22 and 30, end at 49, and the window is 52
    // high.
    CSize Layout()
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CFont* old = dc.SelectObject(Font());
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        const int itemH = tm.tmHeight + 6;
        int textW = 0, accelW = 0;
        for (const auto& item : menu->items) {
            if (item.flags & MF_SEPARATOR)
                continue;
            const int tab = item.text.Find('\t');
            const CString label = tab >= 0 ? item.text.Left(tab) : item.text;
            const CString accel = tab >= 0 ? item.text.Mid(tab + 1) : CString();
            CRect r(0, 0, 0, 0);
            dc.DrawText(label, &r, DT_CALCRECT | DT_SINGLELINE);
            textW = std::max(textW, r.Width());
            // The extra 12 pixels keep the accelerator apart from the longest label.
            if (!accel.IsEmpty())
                accelW = std::max(accelW, dc.GetTextExtent(accel).cx + 12);
        }
        // Labels and accelerators are measured as two columns, so the widest of each fits. Widths
        // of 100 and 40 give 6 + 18 + 100 + 40 + 18 = 182.
        const int width = kBorder * 2 + kCheckArea + textW + accelW + kArrowArea;
        int y = kBorder;
        rects.clear();
        for (const auto& item : menu->items) {
            const int h = (item.flags & MF_SEPARATOR) ? kSeparator : itemH;
            // Separators get a rectangle too, so that rects and menu->items share the same index.
            rects.emplace_back(kBorder, y, width - kBorder, y + h);
            y += h;
        }
        dc.SelectObject(old);
        return CSize(width, y + kBorder);
    }

    // Returns -1 for the border and for separators as well as for points outside.
    int ItemAt(CPoint p) const
    {
        for (size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].PtInRect(p))
                return Selectable(menu->items[i]) ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    // OnPaint fills the whole client area, so erasing first would only add flicker.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, GetSysColor(COLOR_MENU));
        CRect edge = rc;
        dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        CFont* old = dc.SelectObject(Font());
        dc.SetBkMode(TRANSPARENT);
        // rects dates from Layout while the items may have changed since, so the loop stops at the
        // shorter of the two.
        for (size_t i = 0; i < rects.size() && i < menu->items.size(); ++i) {
            const auto& item = menu->items[i];
            CRect r = rects[i];
            if (item.flags & MF_SEPARATOR) {
                CRect line(r.left + 1, r.top + r.Height() / 2 - 1, r.right - 1, r.top + r.Height() / 2 + 1);
                dc.DrawEdge(&line, EDGE_ETCHED, BF_TOP);
                continue;
            }
            const bool isHot = static_cast<int>(i) == hot;
            if (isHot)
                dc.FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
            // Grey wins over the highlight colour, so a disabled item looks disabled even while
            // hot.
            const COLORREF text = !Enabled(item) ? GetSysColor(COLOR_GRAYTEXT)
                                  : isHot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                 : GetSysColor(COLOR_MENUTEXT);
            dc.SetTextColor(text);
            if (item.flags & MF_CHECKED) {
                const CPoint c(r.left + kCheckArea / 2, r.top + r.Height() / 2);
                if (item.flags & MF_RADIOCHECK) {
                    dc.FillSolidRect(c.x - 2, c.y - 2, 5, 5, text);
                } else {
                    // The first two fills step one pixel per turn, down from x - 3 to x - 1 and up
                    // again from x to x + 2, which makes the tick.
                    for (int k = 0; k < 3; ++k) {
                        dc.FillSolidRect(c.x - 3 + k, c.y - 1 + k, 1, 3, text);
                        dc.FillSolidRect(c.x + k, c.y + 1 - k, 1, 3, text);
                        dc.FillSolidRect(c.x + 3, c.y - 2 - k + 1, 1, 3, text);
                    }
                }
            }
            const int tab = item.text.Find('\t');
            CRect tr(r.left + kCheckArea, r.top, r.right - kArrowArea, r.bottom);
            dc.DrawText(tab >= 0 ? item.text.Left(tab) : item.text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            // The accelerator shares the label's rectangle and is set against its right edge,
            // which lines the accelerators up in a column.
            if (tab >= 0)
                dc.DrawText(item.text.Mid(tab + 1), &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            if (item.flags & MF_POPUP) {
                const CPoint a(r.right - kArrowArea / 2, r.top + r.Height() / 2);
                // Four columns of height 7, 5, 3 and 1 make a triangle pointing right.
                for (int k = 0; k < 4; ++k)
                    dc.FillSolidRect(a.x - 2 + k, a.y - 3 + k, 1, 7 - 2 * k, text);
            }
        }
        dc.SelectObject(old);
    }
};

// ---------------------------------------------------------------- tracking

class CMenuTracker {
public:
    // Keeps the owner's handle and not the CWnd pointer, since a message handler may destroy the
    // window during tracking and IsWindow can detect that.
    CMenuTracker(CWnd* owner, UINT flags) : m_owner(owner ? owner->m_hWnd : nullptr), m_flags(flags) {}
    // Takes down whatever is still open, whichever way Run ended.
    ~CMenuTracker() { CloseFrom(0); }

    // Shows menu as the next deeper level. parentIndex is the item it hangs from, or -1 for the
    // first popup, which is reported to the owner as 0.
    bool Open(HMENU menu, int x, int y, UINT align, int parentIndex)
    {
        // Sent before Layout, so that items the owner changes in its handler are measured and
        // painted in their new state.
        if (!(m_flags & TPM_NONOTIFY) && IsWindow(m_owner))
            ::SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                          MAKELPARAM(static_cast<WORD>(parentIndex < 0 ? 0 : parentIndex), 0));
        auto w = std::make_unique<CMenuWnd>();
        w->menu = menu;
        const CSize size = w->Layout();
        if (align & TPM_RIGHTALIGN)
            x -= size.cx;
        else if (align & TPM_CENTERALIGN)
            x -= size.cx / 2;
        if (align & TPM_BOTTOMALIGN)
            y -= size.cy;
        else if (align & TPM_VCENTERALIGN)
            y -= size.cy / 2;
        // Keeps the popup on the screen: at x = 1800 with a width of 182 on a 1920 pixel screen it
        // moves to 1738. If it is larger than the screen, the left and top edges stay visible.
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - size.cx));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - size.cy));
        CWnd* owner = CWnd::FromHandlePermanent(m_owner);
        if (!w->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, CRect(CPoint(x, y), size), owner, 0))
            return false;
        // Shown without activation, so the owner window stays the active one.
        w->ShowWindow(SW_SHOWNA);
        m_levels.push_back(std::move(w));
        return true;
    }

    // Closes the given level and all deeper ones, deepest first; CloseFrom(level + 1) keeps the
    // level itself.
    void CloseFrom(size_t level)
    {
        while (m_levels.size() > level) {
            m_levels.back()->DestroyWindow();
            m_levels.pop_back();
        }
    }

    void SetHot(size_t level, int index)
    {
        if (level >= m_levels.size())
            return;
        CMenuWnd& w = *m_levels[level];
        // Mouse moves within one item end here, so its open submenu stays and the owner is not
        // told again.
        if (w.hot == index)
            return;
        // Deeper popups hang from the item that was hot until now.
        CloseFrom(level + 1);
        w.hot = index;
        w.Invalidate();
        if (index >= 0 && !(m_flags & TPM_NONOTIFY) && IsWindow(m_owner)) {
            const auto& item = w.menu->items[static_cast<size_t>(index)];
            // WM_MENUSELECT carries the position for a popup item and the id for a command.
            const UINT idOrPos = (item.flags & MF_POPUP) ? static_cast<UINT>(index) : static_cast<UINT>(item.id);
            ::SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(idOrPos), static_cast<WORD>(item.flags | MF_HILITE)),
                          reinterpret_cast<LPARAM>(w.menu));
        }
    }

    void OpenSub(size_t level)
    {
        if (level >= m_levels.size())
            return;
        CMenuWnd& w = *m_levels[level];
        if (w.hot < 0)
            return;
        const auto& item = w.menu->items[static_cast<size_t>(w.hot)];
        // Hovering calls this for each mouse move, so a submenu that is already open has to be
        // left alone.
        if (!(item.flags & MF_POPUP) || !item.sub || !Enabled(item) || m_levels.size() > level + 1)
            return;
        CRect wr;
        w.GetWindowRect(&wr);
        const CRect& ir = w.rects[static_cast<size_t>(w.hot)];
        // Moving up by the border puts the submenu's first row level with its parent item: with
        // the parent at 100 and the item at 22, the submenu starts at 119 and its first row at
        // 122. Sideways it overlaps the parent's edge by the same 3 pixels.
        Open(item.sub, wr.right - kBorder, wr.top + ir.top - kBorder, 0, w.hot);
    }

    void Move(size_t level, int step)
    {
        CMenuWnd& w = *m_levels[level];
        const int n = static_cast<int>(w.menu->items.size());
        if (n == 0)
            return;
        // With nothing hot, the start lies just outside the list, so that the first step lands on
        // item 0 going down or on the last item going up.
        int i = w.hot < 0 ? (step > 0 ? -1 : n) : w.hot;
        for (int k = 0; k < n; ++k) {
            // Adding n before the second remainder handles negatives: from 0 with step -1 and n =
            // 5, -1 becomes 4. The loop tries each item at most once, so a menu of separators
            // alone changes nothing.
            i = ((i + step) % n + n) % n;
            if (Selectable(w.menu->items[static_cast<size_t>(i)])) {
                SetHot(level, i);
                return;
            }
        }
    }

    // The level and item under a screen point; level -1 when outside every popup.
    int LevelAt(POINT screen, int* item)
    {
        // Deepest first, because a submenu overlaps the edge of its parent and lies on top.
        for (size_t l = m_levels.size(); l-- > 0;) {
            CRect wr;
            m_levels[l]->GetWindowRect(&wr);
            if (wr.PtInRect(screen)) {
                // The popup has no frame or caption, so offsets from the window corner are the
                // client coordinates rects uses.
                CPoint p(screen.x - wr.left, screen.y - wr.top);
                *item = m_levels[l]->ItemAt(p);
                return static_cast<int>(l);
            }
        }
        *item = -1;
        return -1;
    }

    // Chooses the item; 0 for a popup or a disabled item (the loop goes on).
    UINT_PTR Choose(size_t level, int index)
    {
        const auto& item = m_levels[level]->menu->items[static_cast<size_t>(index)];
        if (item.flags & MF_POPUP) {
            SetHot(level, index);
            OpenSub(level);
            if (m_levels.size() > level + 1)
                Move(level + 1, 1);
            return 0;
        }
        // Since 0 means "nothing chosen", an item with id 0 cannot end the loop.
        return Enabled(item) ? item.id : 0;
    }

    // The modal loop: returns the chosen id, or 0 when dismissed. Open must have succeeded before,
    // as the first level is used at once.
    UINT_PTR Run()
    {
        const HWND capture = m_levels.front()->m_hWnd;
        // With the capture on the first popup, clicks outside the menu arrive here too and can
        // dismiss it.
        m_levels.front()->SetCapture();
        const UINT up = (m_flags & TPM_RIGHTBUTTON) ? WM_RBUTTONUP : WM_LBUTTONUP;
        // Stays false until a button goes down, or is held while moving over an item. Otherwise
        // the release of the click that opened the menu could choose whatever lies under the
        // pointer.
        bool armed = false;
        for (;;) {
            // Tested before each wait, because the message handled last may have destroyed a
            // window or moved the capture elsewhere.
            if (!IsWindow(capture) || ::GetCapture() != capture || (m_owner && !IsWindow(m_owner)))
                return 0;
            MSG msg;
            if (!::GetMessage(&msg, nullptr, 0, 0)) {
                // GetMessage has consumed WM_QUIT, so it is posted again for the outer message
                // loop to end on.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return 0;
            }
            const UINT m = msg.message;
            if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
                // Keys act on the deepest open popup.
                size_t level = m_levels.size() - 1;
                switch (msg.wParam & 0xFFFF) {
                case VK_DOWN:
                    Move(level, 1);
                    break;
                case VK_UP:
                    Move(level, -1);
                    break;
                case VK_RIGHT:
                    OpenSub(level);
                    if (m_levels.size() > level + 1)
                        Move(level + 1, 1);
                    break;
                case VK_LEFT:
                    // Closes just the deepest popup; the first one stays, unlike with Escape.
                    if (level > 0)
                        CloseFrom(level);
                    break;
                case VK_ESCAPE:
                    if (level == 0)
                        return 0;
                    CloseFrom(level);
                    break;
                case VK_RETURN:
                    if (m_levels[level]->hot >= 0) {
                        if (const UINT_PTR id = Choose(level, m_levels[level]->hot))
                            return id;
                    }
                    break;
                case VK_MENU:
                case VK_F10:
                    return 0;
                default:
                    TranslateMessage(&msg);  // a letter may be a mnemonic
                    break;
                }
                continue;
            }
            if (m == WM_CHAR || m == WM_SYSCHAR) {
                // The item whose mnemonic is this letter.
                const size_t level = m_levels.size() - 1;
                const auto& items = m_levels[level]->menu->items;
                // Folds A to Z only, so "E&xit" answers to both x and X.
                const auto lower = [](UINT c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
                for (size_t i = 0; i < items.size(); ++i) {
                    const int amp = items[i].text.Find('&');
                    if (amp >= 0 && amp + 1 < items[i].text.GetLength() &&
                        lower(static_cast<unsigned char>(items[i].text.GetString()[amp + 1])) == lower(static_cast<UINT>(msg.wParam))) {
                        if (const UINT_PTR id = Choose(level, static_cast<int>(i)))
                            return id;
                        // The first item with this mnemonic takes the letter, even when it is
                        // disabled; later ones are not tried.
                        break;
                    }
                }
                continue;
            }
            if (m >= WM_KEYFIRST && m <= WM_KEYLAST)
                continue;  // other keys belong to the menu while it is open
            if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) {
                POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
                // Mouse messages carry coordinates relative to their own window, while LevelAt
                // compares against screen rectangles of several popups.
                if (CWnd* target = CWnd::FromHandlePermanent(msg.hwnd))
                    target->ClientToScreen(&screen);
                int item = -1;
                const int level = LevelAt(screen, &item);
                if (m == WM_MOUSEMOVE) {
                    if (level >= 0) {
                        if (item >= 0) {
                            SetHot(static_cast<size_t>(level), item);
                            OpenSub(static_cast<size_t>(level));
                            if (msg.wParam & (MK_LBUTTON | MK_RBUTTON))
                                armed = true;
                        }
                    }
                    continue;
                }
                if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
                    m == WM_RBUTTONDBLCLK) {
                    if (level < 0)
                        return 0;  // a click outside dismisses the menu
                    armed = true;
                    continue;
                }
                // Releasing the left button chooses in any case; TPM_RIGHTBUTTON makes the right
                // button work as well.
                if ((m == up || m == WM_LBUTTONUP) && armed && level >= 0 && item >= 0) {
                    if (const UINT_PTR id = Choose(static_cast<size_t>(level), item))
                        return id;
                }
                continue;
            }
            if (m == WM_CANCELMODE)
                return 0;
            // Everything else, such as painting and timers, is dispatched, so the program's
            // windows stay alive behind the menu.
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

private:
    HWND m_owner;
    UINT m_flags;
    // Index 0 is the popup first opened; each further one hangs from the hot item of the one
    // before. The windows are held by pointer, so references to them survive growth of the vector.
    std::vector<std::unique_ptr<CMenuWnd>> m_levels;
};

}  // namespace

// ---------------------------------------------------------------- CMenu

void SetMenuLoader(MenuLoader loader)
{
    g_menuLoader = loader;
}

// A CMenu owns its handle unless FromHandle made it; Detach is the way to keep the menu alive
// beyond it.
CMenu::~CMenu()
{
    if (!m_temp)
        DestroyMenu();
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = NewMenu(false);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    m_hMenu = NewMenu(true);
    return TRUE;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const MenuLoader loader = g_menuLoader.load();
    if (m_hMenu || !loader)
        return FALSE;
    CreateMenu();
    // On failure the partly filled menu is thrown away, so the object is empty again and can be
    // reused.
    if (!loader(nIDResource, *this)) {
        DestroyMenu();
        return FALSE;
    }
    return TRUE;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    // Only integer resource ids packed into the pointer are supported; a real string name fails.
    if (!IS_INTRESOURCE(lpszResourceName))
        return FALSE;
    return LoadMenu(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszResourceName)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detached first, because FreeMenu deletes the menu's temporary wrapper, which may be this
    // very object. No member may be touched after that call.
    HMENU h = Detach();
    FreeMenu(h);
    return TRUE;
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Refuses while a menu is held, which would otherwise lose its owner.
    if (m_hMenu || !IsLive(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!IsLive(hMenu))
        return nullptr;
    if (!hMenu->temp) {
        hMenu->temp = new CMenu;
        hMenu->temp->m_hMenu = hMenu;
        // Marks the wrapper as not owning, so deleting it leaves the menu alone.
        hMenu->temp->m_temp = true;
    }
    return hMenu->temp;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (!IsLive(m_hMenu))
        return FALSE;
    m_hMenu->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

// Inserts before the named item. A position past the end appends: 7 in a menu of three becomes 3.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (!IsLive(m_hMenu))
        return FALSE;
    size_t at = m_hMenu->items.size();
    if (nFlags & MF_BYPOSITION) {
        if (nPosition < at)
            at = nPosition;
    } else {
        HMENU owner = nullptr;
        size_t index = 0;
        // The id may be found inside a popup, and the new item then goes into that popup. An
        // unknown id appends to this menu.
        if (!Find(m_hMenu, nPosition, MF_BYCOMMAND, &owner, &index))
            return AppendMenu(nFlags, nIDNewItem, lpszNewItem);
        owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), MakeItem(nFlags, nIDNewItem, lpszNewItem));
        return TRUE;
    }
    m_hMenu->items.insert(m_hMenu->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    auto* item = Find(m_hMenu, nPosition, nFlags);
    if (!item)
        return FALSE;
    // The old popup is freed only if the new item does not take over the same handle. Check and
    // grey state are not carried over; nFlags has to give them again.
    HMENU oldSub = item->sub;
    *item = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    if (oldSub && oldSub != item->sub)
        FreeMenu(oldSub);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    HMENU owner = nullptr;
    size_t index = 0;
    if (!Find(m_hMenu, nPosition, nFlags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));  // a popup stays alive
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    HMENU owner = nullptr;
    size_t index = 0;
    auto* item = Find(m_hMenu, nPosition, nFlags, &owner, &index);
    if (!item)
        return FALSE;
    // Copied before the erase, which destroys the item.
    HMENU sub = item->sub;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    FreeMenu(sub);
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    auto* item = Find(m_hMenu, nIDCheckItem, nCheck);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT old = item->flags & MF_CHECKED;
    // nCheck carries both the lookup mode and the new state. MF_RADIOCHECK is left as it is, so an
    // item once set as a radio item is still drawn with a dot.
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    auto* item = Find(m_hMenu, nIDEnableItem, nEnable);
    if (!item)
        return static_cast<UINT>(-1);
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Checks one item of a range and unchecks the rest: for 10 to 12 with item 11, 10 and 12 lose
// their mark. Only this menu's own items are looked at. If nIDItem is not among them, the others
// are unchecked all the same and FALSE is returned.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    if (!IsLive(m_hMenu))
        return FALSE;
    BOOL found = FALSE;
    for (size_t i = 0; i < m_hMenu->items.size(); ++i) {
        auto& item = m_hMenu->items[i];
        const UINT key = (nFlags & MF_BYPOSITION) ? static_cast<UINT>(i) : static_cast<UINT>(item.id);
        if (key < nIDFirst || key > nIDLast || (item.flags & (MF_SEPARATOR | MF_POPUP)))
            continue;
        if (key == nIDItem) {
            item.flags |= MF_CHECKED | MF_RADIOCHECK;
            found = TRUE;
        } else {
            item.flags &= ~MF_CHECKED;
        }
    }
    return found;
}

UINT CMenu::GetMenuItemCount() const
{
    return IsLive(m_hMenu) ? static_cast<UINT>(m_hMenu->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    if (!IsLive(m_hMenu) || nPos < 0 || static_cast<size_t>(nPos) >= m_hMenu->items.size())
        return static_cast<UINT>(-1);
    const auto& item = m_hMenu->items[static_cast<size_t>(nPos)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    if (item.flags & MF_SEPARATOR)
        return 0;
    return static_cast<UINT>(item.id);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    const auto* item = Find(m_hMenu, nID, nFlags);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->flags & ~MF_POPUP;
    // For a popup the number of its items goes above the low byte: three items add 0x300.
    if (item->sub)
        state |= MF_POPUP | (static_cast<UINT>(item->sub->items.size()) << 8);
    return state;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    const auto* item = Find(m_hMenu, nIDItem, nFlags);
    // The raw text, with the mnemonic mark and accelerator part still in it; a missing item gives
    // an empty string and 0.
    rString = item ? item->text : CString();
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (!IsLive(m_hMenu) || nPos < 0 || static_cast<size_t>(nPos) >= m_hMenu->items.size())
        return nullptr;
    // An item without a popup has a null handle, for which FromHandle returns null.
    return FromHandle(m_hMenu->items[static_cast<size_t>(nPos)].sub);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    if (!IsLive(m_hMenu) || !pWnd || !pWnd->m_hWnd)
        return FALSE;
    // Copied because handlers run during tracking may destroy pWnd; from here on only the handle
    // is used, after IsWindow.
    const HWND owner = pWnd->m_hWnd;
    UINT_PTR chosen = 0;
    {
        if (!(nFlags & TPM_NONOTIFY))
            ::SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        // The inner scope destroys the tracker, and with it the popups, before the owner hears
        // that the menu loop has ended.
        CMenuTracker tracker(pWnd, nFlags);
        if (tracker.Open(m_hMenu, x, y, nFlags, -1))
            chosen = tracker.Run();
    }
    if (IsWindow(owner) && !(nFlags & TPM_NONOTIFY))
        ::SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted, not sent, so the command runs after this call has returned. Only the low 16 bits of
    // the id fit into the message.
    if (chosen && IsWindow(owner) && !(nFlags & TPM_NONOTIFY))
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

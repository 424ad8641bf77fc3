/*
 * Implements windows as objects in a tree the layer keeps itself. Each CWnd holds its data in an
 * SWndState: CreateEx fills it and links the window to its parent's children or the thread's
 * top-level list, DestroyWindow unlinks and clears it, and subclassing moves it to another object.
 * A message enters at OnMessage, which serves internal messages and filters, then passes
 * WindowProc and OnWndMsg, and ends in DefWindowProc if nobody takes it. Sibling lists run from
 * the bottom of the z-order to the top. Focus, capture and activation live in CUiThread; handlers
 * may destroy windows, so handles are often tested again after a send.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/Runtime.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WndGeometry.h"
#include "platform/ui/WndState.h"

using namespace ui_detail;

// An owner thread of 0 means none is recorded, and then the calling thread may go ahead.
bool ui_detail::OnOwnerThread(const CWnd* w)
{
    return w->State().ownerThread == 0 || w->State().ownerThread == GetCurrentThreadId();
}

// ---------------------------------------------------------------- classes

namespace {

// The program lost the activation to another program: an open drop-down
// list closes, and a window of top that holds the pointer (a drag) lets it
// go, as on a desktop.
void CancelCaptureOnDeactivation(CWnd* top)
{
    CUiThread& ui = CUiThread::Current();
    if (ui.dropDown.list)
        ui.CloseDropDown(false);
    CWnd* capture = CWnd::GetCapture();
    if (capture && capture->GetTopLevelParent() == top)
        capture->SendMessage(WM_CANCELMODE);
}

// What a registered class gives its windows. CreateEx copies it into the window's state, so
// registering the name again does not change windows that exist.
struct SClassInfo {
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// Must be held around each use of the map that Classes returns, as windows can be created on
// several threads.
std::mutex g_classMutex;
std::map<CString, SClassInfo>& Classes()
{
    // Built on the first call, so a class registered while other static objects are being
    // constructed finds a ready map.
    static std::map<CString, SClassInfo> classes;
    return classes;
}

// The message being handled on this thread, for Default() and reflection.
struct SCurrentMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
// One per thread, set by OnMessage; outside a dispatch it holds no message that Default could pass
// on.
thread_local SCurrentMsg t_current;

// Gives the key of a class in the map: empty for null, "#5" for the integer name 5, and upper case
// for text, so "Button" and "BUTTON" share one entry.
CString ClassKey(LPCTSTR name)
{
    if (!name)
        return CString();
    if (IS_INTRESOURCE(name)) {
        CString s;
        s.Format("#%u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)));
        return s;
    }
    // Class names compare without regard to case, as the platform's do.
    CString key(name);
    key.MakeUpper();
    return key;
}

}  // namespace

BOOL AfxRegisterClass(const WNDCLASS* lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpszClassName)
        return FALSE;
    std::lock_guard lock(g_classMutex);
    // Registering a name again replaces its entry and still succeeds.
    Classes()[ClassKey(lpWndClass->lpszClassName)] =
        SClassInfo{lpWndClass->style, lpWndClass->hCursor, lpWndClass->hbrBackground};
    return TRUE;
}

// Builds the name from the style and the three handles in hex, so equal arguments give the same
// name and a repeated call just stores the same entry. Style 3 with null handles gives
// "Afx:3:0:0:0". The icon takes part in the name only.
CString AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    CString name;
    name.Format("Afx:%x:%llx:%llx:%llx", nClassStyle, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hCursor)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hbrBackground)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hIcon)));
    WNDCLASS wc{nClassStyle, hCursor, hbrBackground, name.GetString()};
    AfxRegisterClass(&wc);
    return name;
}

// With a null lpWndClass it just tells whether the class exists. The name handed back is the
// caller's own pointer, so it lives as long as the caller keeps it.
BOOL GetClassInfo(LPCTSTR lpszClassName, WNDCLASS* lpWndClass)
{
    std::lock_guard lock(g_classMutex);
    const auto it = Classes().find(ClassKey(lpszClassName));
    if (it == Classes().end())
        return FALSE;
    if (lpWndClass) {
        lpWndClass->style = it->second.style;
        lpWndClass->hCursor = it->second.cursor;
        lpWndClass->hbrBackground = it->second.background;
        lpWndClass->lpszClassName = lpszClassName;
    }
    return TRUE;
}

// ---------------------------------------------------------------- helpers

LRESULT ui_detail::CallOnWindowThread(HWND hwnd, DWORD ownerThread, const std::function<LRESULT()>& fn)
{
    if (ownerThread == 0 || ownerThread == GetCurrentThreadId())
        return fn();
    // SendMessage does not return before the owner thread has run the function in OnMessage, so
    // the address of this local copy stays valid, and so do references captured by fn.
    std::function<LRESULT()> copy = fn;
    return ::SendMessage(hwnd, kUiCall, 0, reinterpret_cast<LPARAM>(&copy));
}

namespace {

// The list that holds w and gives its z-order: the parent's children, or the current thread's
// top-level windows. For a top-level window the call must therefore come from its own thread.
std::vector<CWnd*>& SiblingList(CWnd* w)
{
    SWndState& st = w->State();
    if (st.parent)
        return st.parent->State().children;
    return CUiThread::Current().topLevels;
}

// Puts now in from's place in a list that holds from once at most; at
// hint first (where the caller found it), else wherever it is.
void ReplaceOnce(std::vector<CWnd*>& list, const CWnd* from, CWnd* now, std::size_t hint = SIZE_MAX)
{
    // The hint is tested before it is used, so a stale one, or SIZE_MAX for none, costs no more
    // than the search below.
    if (hint < list.size() && list[hint] == from) {
        list[hint] = now;
        return;
    }
    const auto it = std::find(list.begin(), list.end(), from);
    if (it != list.end())
        *it = now;
}

}  // namespace

// ---------------------------------------------------------------- object

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_pState(std::make_unique<SWndState>()) {}

// A placeholder carries a handle value and no window; the flag keeps the destructor from
// destroying anything through it.
CWnd::CWnd(HWND placeholder) : m_hWnd(placeholder), m_pState(std::make_unique<SWndState>()), m_placeholder(true) {}

// Arguments for SetWindowPos, which tells them apart by the handle's value: 0 top, 1 bottom, -1
// topmost, -2 no longer topmost.
const CWnd CWnd::wndTop(nullptr);
const CWnd CWnd::wndBottom(reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)));
const CWnd CWnd::wndTopMost(reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)));
const CWnd CWnd::wndNoTopMost(reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)));

CWnd::~CWnd()
{
    // The derived part is already gone here, so handlers overridden there do not run. A class that
    // needs its own OnDestroy must have its window destroyed earlier.
    if (m_hWnd && !m_placeholder && IsWindow(m_hWnd))
        DestroyWindow();
}

// Asks the handle table on each call. That is how code holding only a handle learns that the
// window is gone or now belongs to another object.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    IMessageTarget* target = GetWindowHandleTarget(hWnd);
    return target ? target->AsWindow() : nullptr;
}

// Makes no temporary object: a handle without an object of this layer gives null here too.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return FromHandlePermanent(hWnd);
}

// ---------------------------------------------------------------- creation

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    (void)cs;
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::TakeClassData(CWnd&) {}

void CWnd::PostNcDestroy()
{
    // Other objects are left to whoever made them. A derived class may override this to delete
    // itself, as it is the last call made for a window.
    if (m_bAutoDelete)
        delete this;
}

namespace {

// A window's place with CW_USEDEFAULT in any of its four numbers replaced
// by the desktop's default (the top left corner, 400 x 300).
CRect PlacedRect(int x, int y, int cx, int cy)
{
    // Negative sizes become 0. For x default, y 20, width default and height 50 the result is (0,
    // 20, 400, 70).
    const int w = cx == CW_USEDEFAULT ? 400 : std::max(cx, 0);
    const int h = cy == CW_USEDEFAULT ? 300 : std::max(cy, 0);
    const int px = x == CW_USEDEFAULT ? 0 : x;
    const int py = y == CW_USEDEFAULT ? 0 : y;
    return CRect(px, py, px + w, py + h);
}

} // namespace

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    // WS_CHILD is added here, so creation without a parent fails unless dwStyle also carries
    // WS_POPUP.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT nIDorMenu, LPVOID lpParam)
{
    // The desktop's defaults are settled here: a default width added to a
    // default position is no rectangle.
    const CRect rect = PlacedRect(x, y, nWidth, nHeight);
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, FromHandlePermanent(hWndParent),
                    nIDorMenu, lpParam);
}

// Creates the window in a fixed order: PreCreateWindow may change the wish, the state is filled,
// the handle is made and linked into the tree, then WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE
// are sent, and showing comes last. Handlers of WM_CREATE can thus already use the handle and the
// parent. An object that has a window is refused.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID));
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs)) {
        // Runs though there never was a window, so that an object which deletes itself is not
        // leaked. The caller must not touch such an object after the refusal.
        PostNcDestroy();
        return FALSE;
    }
    // From here on cs counts and not the arguments, since PreCreateWindow may have changed parent,
    // style or place.
    CWnd* parent = FromHandlePermanent(cs.hwndParent);
    DWORD style = static_cast<DWORD>(cs.style);
    // With WS_POPUP beside WS_CHILD the window is a popup owned by the parent.
    const bool child = (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
    if (child && !parent)
        return FALSE;  // a child needs a parent

    CUiThread& ui = CUiThread::Current();
    SWndState& st = *m_pState;
    // Whatever was put into the state before creation is dropped here, message filters included;
    // add those afterwards.
    st = SWndState{};
    st.ownerThread = GetCurrentThreadId();
    st.style = style & ~WS_VISIBLE;  // shown below, after creation
    st.exStyle = cs.dwExStyle;
    // For a child hMenu carries the control's id; other windows get 0.
    st.id = child ? static_cast<UINT>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    st.text = cs.lpszName ? CString(cs.lpszName) : CString();
    // PreCreateWindow may have written CW_USEDEFAULT into cs, so the defaults are settled once
    // more.
    st.rect = PlacedRect(cs.x, cs.y, cs.cx, cs.cy);
    // A text name keeps its case for GetClassName; only the lookup below uses the upper-case key.
    st.className = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? CString(cs.lpszClass) : ClassKey(cs.lpszClass);
    {
        std::lock_guard lock(g_classMutex);
        const auto it = Classes().find(ClassKey(cs.lpszClass));
        // An unregistered class is no error: the window then goes without class style, cursor and
        // background.
        if (it != Classes().end()) {
            st.classStyle = it->second.style;
            st.classCursor = it->second.cursor;
            st.classBackground = it->second.background;
        }
    }
    if (child) {
        st.parent = parent;
    } else {
        // Owners are top-level windows. A dialog created with a button as its parent is owned by
        // the outermost window around that button.
        st.owner = parent ? parent->GetTopLevelParent() : nullptr;
        // The surface is at least 1 x 1 even when the window's rectangle is empty.
        st.top = std::make_unique<STopLevel>(std::max(st.rect.Width(), 1), std::max(st.rect.Height(), 1));
    }

    m_hWnd = CreateWindowHandle(this);
    if (!m_hWnd)
        return FALSE;
    if (child) {
        // Appended at the end, so a new child lies above its siblings.
        parent->State().children.push_back(this);
    } else {
        ui.AddTopLevel(this);
        if (st.owner)
            st.owner->State().owned.push_back(this);
        // Without a host the window has its surface but nothing on the desktop, which is why each
        // use of top->host is tested first.
        if (ui.host) {
            IHostWindow* ownerHost = st.owner && st.owner->State().top ? st.owner->State().top->host.get() : nullptr;
            st.top->host.reset(ui.host->CreateHostWindow(this, st.top->surface, ownerHost));
            if (st.top->host) {
                st.top->host->SetGeometry(st.rect);
                st.top->host->SetTitle(st.text);
                if (st.exStyle & WS_EX_TOPMOST)
                    st.top->host->SetTopmost(true);
            }
        }
    }

    // Kept outside the object: a handler may destroy the window or even delete this object, and
    // the handle can still be tested then.
    const HWND self = m_hWnd;
    // As for a subclassed window: the class may add the styles it needs.
    PreSubclassWindow();
    if (!IsWindow(self))
        return FALSE;
    // A handler refuses the window by answering 0 here or -1 to WM_CREATE. The window is then
    // destroyed, unless the handler has done that itself.
    if (!::SendMessage(self, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (IsWindow(self))
            DestroyWindow();
        return FALSE;
    }
    if (::SendMessage(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(self))
            DestroyWindow();
        return FALSE;
    }
    if (!IsWindow(self))
        return FALSE;
    st.created = true;
    // Each new window is told its size and place once, so layout code in OnSize runs without a
    // later resize.
    const CSize client = ClientSize(this);
    ::SendMessage(self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.cx), static_cast<WORD>(client.cy)));
    const CPoint org = st.rect.TopLeft();
    ::SendMessage(self, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(org.x), static_cast<WORD>(org.y)));
    if (child && !(st.exStyle & WS_EX_NOPARENTNOTIFY))
        parent->SendMessage(WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(st.id)), reinterpret_cast<LPARAM>(self));
    // Asks the local style, as WS_VISIBLE was kept out of the state above.
    if (IsWindow(self) && (style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return IsWindow(self) ? TRUE : FALSE;
}

// Order matters: owned windows go first, then this window gets WM_DESTROY, then its children are
// destroyed, then it gets WM_NCDESTROY, and only after that are the links and the handle removed.
// So OnDestroy still finds the children, and both handlers still have a valid handle.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd || !IsWindow(m_hWnd))
        return FALSE;
    // The tree and its lists have no lock, so the owner thread does the work. There this test
    // passes and the call runs on, while the caller waits for its result.
    if (!OnOwnerThread(this)) {
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread,
                                                    [this] { return static_cast<LRESULT>(DestroyWindow()); }));
    }
    SWndState& st = *m_pState;
    // A handler that calls DestroyWindow again gets TRUE and does not start a second round.
    if (st.destroying)
        return TRUE;
    st.destroying = true;
    const HWND self = m_hWnd;
    CUiThread& ui = CUiThread::Current();

    // Owned windows go first.
    // A window destroyed on the way (one whose object another one owned and
    // deleted) has left the live list: skip it rather than touch it.
    const auto stillListed = [](const std::vector<CWnd*>& live, CWnd* w) {
        return std::find(live.begin(), live.end(), w) != live.end();
    };
    // A copy is walked because each window that goes removes itself from st.owned.
    const std::vector<CWnd*> owned = st.owned;
    for (CWnd* o : owned) {
        if (stillListed(st.owned, o) && o->m_hWnd)
            o->DestroyWindow();
    }
    // A parent that is being destroyed as well needs no repaint of the place the child leaves.
    if ((st.style & WS_VISIBLE) && st.parent && !st.parent->State().destroying)
        InvalidateUnder(this, st.rect);
    if (st.top && st.top->host)
        st.top->host->Show(false, false);
    ui.WindowDestroying(this);

    ::SendMessage(self, WM_DESTROY, 0, 0);
    RevokeDropTargetOf(self);
    const std::vector<CWnd*> children = st.children;
    for (CWnd* c : children) {
        if (stillListed(st.children, c) && c->m_hWnd)
            c->DestroyWindow();
    }
    ::SendMessage(self, WM_NCDESTROY, 0, 0);

    // Unlink.
    if (st.parent) {
        auto& list = st.parent->State().children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    } else {
        ui.RemoveTopLevel(this);
        if (st.owner) {
            auto& list = st.owner->State().owned;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    DestroyWindowHandle(self);
    m_hWnd = nullptr;
    std::unique_ptr<STopLevel> top = std::move(st.top);
    top.reset();  // the host window goes before its surface
    *m_pState = SWndState{};
    PostNcDestroy();  // may delete this
    return TRUE;
}

// Attaching takes an existing window of this layer over from its present object; a handle without
// an object is refused.
BOOL CWnd::Attach(HWND hWndNew)
{
    return SubclassWindow(hWndNew);
}

HWND CWnd::Detach()
{
    return UnsubclassWindow();
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // SIZE_MAX says that the place among the siblings is not known, which leads to a search.
    return SubclassWindowAt(hWnd, SIZE_MAX);
}

// Takes the window behind hWnd away from its present object: the state changes hands, pointers to
// the old object are redirected, and the handle gets this object as its target. Creation messages
// are not sent again. The old object is deleted if it is marked m_bAutoDelete, so pointers to it
// must not be kept.
BOOL CWnd::SubclassWindowAt(HWND hWnd, std::size_t siblingIndex)
{
    if (m_hWnd || !hWnd)
        return FALSE;
    CWnd* old = FromHandlePermanent(hWnd);
    if (!old || old == this)
        return FALSE;
    // The window's state moves to this object.
    std::swap(m_pState, old->m_pState);
    *old->m_pState = SWndState{};
    // Bound after the swap, so st is the state of the window just taken over.
    SWndState& st = *m_pState;
    // A window is in its sibling list once: a page binding its controls one
    // by one finds each where the caller did, not by a walk over hundreds.
    ReplaceOnce(SiblingList(this), old, this, siblingIndex);
    // Children and owned windows refer to the object and not to the handle, so each has to learn
    // the new address.
    for (CWnd* c : st.children)
        c->State().parent = this;
    for (CWnd* o : st.owned)
        o->State().owner = this;
    if (st.owner)
        ReplaceOnce(st.owner->State().owned, old, this);
    m_hWnd = hWnd;
    old->m_hWnd = nullptr;
    SetWindowHandleTarget(hWnd, this);
    // Must come before the old object is deleted, as an override may read the old object's own
    // members.
    TakeClassData(*old);
    // The old object's handle is null by now, so its destructor leaves the window alone.
    if (old->m_bAutoDelete)
        delete old;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    // GetDlgItem's search, keeping where the item is.
    const std::vector<CWnd*>& kids = pParent->m_pState->children;
    // The first child with the id is taken if several share it. Passing its index on saves
    // SubclassWindowAt a second search.
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (static_cast<int>(kids[i]->m_pState->id) == static_cast<int>(nID))
            return SubclassWindowAt(kids[i]->m_hWnd, i);
    }
    return FALSE;
}

// The reverse of SubclassWindowAt: state, links and handle go to a new plain CWnd, which deletes
// itself when the window is destroyed. Message filters are part of the state and go along. This
// object stays behind with an empty state and may take another window.
HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    // The window goes on with a plain object of the layer's.
    CWnd* plain = new CWnd;
    plain->m_bAutoDelete = TRUE;
    const HWND h = m_hWnd;
    std::swap(m_pState, plain->m_pState);
    *m_pState = SWndState{};
    SWndState& st = plain->State();
    ReplaceOnce(SiblingList(plain), this, plain);
    for (CWnd* c : st.children)
        c->State().parent = plain;
    for (CWnd* o : st.owned)
        o->State().owner = plain;
    if (st.owner)
        ReplaceOnce(st.owner->State().owned, this, plain);
    plain->m_hWnd = h;
    m_hWnd = nullptr;
    SetWindowHandleTarget(h, plain);
    return h;
}

// ---------------------------------------------------------------- dispatch

LRESULT CWnd::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The kUi messages are the layer's own and end in this switch; neither filters nor message
    // maps see them.
    switch (message) {
    case kUiCall:
        return lParam ? (*reinterpret_cast<std::function<LRESULT()>*>(lParam))() : 0;
    case kUiPostedCall: {
        // Nobody waits for a posted call, so its function lives on the heap and is owned and freed
        // here.
        const std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lParam));
        if (fn)
            (*fn)();
        return 0;
    }
    case kUiInvalidate:
    case kUiInvalidateErase: {
        // Four signed 16-bit numbers travel in the two parameters: left and top in wParam, right
        // and bottom in lParam. The casts to SHORT keep a left of -3 from being read as 65533.
        const CRect r(static_cast<SHORT>(LOWORD(wParam)), static_cast<SHORT>(HIWORD(wParam)),
                      static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam))),
                      static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam))));
        InvalidateRect(&r, message == kUiInvalidateErase);
        return 0;
    }
    case kUiInvalidateAll:
        Invalidate(wParam ? TRUE : FALSE);
        return 0;
    case kUiHostActivate:
        // The desktop's activation is passed on only to a window that can take it; hidden,
        // disabled and no-activate windows and a drop-down's popup are left out.
        if (wParam && (m_pState->style & WS_VISIBLE) && IsWindowEnabled() && !(m_pState->exStyle & WS_EX_NOACTIVATE) &&
            hwnd != CUiThread::Current().dropDown.popup)
            SetActiveWindow();
        else if (!wParam)
            CancelCaptureOnDeactivation(this);
        return 0;
    case kUiDropDownFocus: {
        // The focus went with a drop-down's popup (or was in it): back here.
        CWnd* popup = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        CWnd* focus = FromHandlePermanent(CUiThread::Current().focus);
        // The focus counts as lost when nobody has it, or when the popup or a window inside it
        // does. A focus that has moved elsewhere is left there.
        const bool lost = !focus || (popup && (focus == popup || popup->IsChild(focus)));
        if (lost && !(popup && popup->IsWindowVisible()) && IsWindowVisible() && IsWindowEnabled())
            SetFocus();
        return 0;
    }
    case kUiHostMoved:
        if (!m_pState->parent) {
            // The parameters hold the new top left corner and the size stays. An equal place is
            // dropped, as when SetWindowPos has already stored it.
            const CRect r(CPoint(static_cast<int>(wParam), static_cast<int>(lParam)), m_pState->rect.Size());
            if (r != m_pState->rect) {
                m_pState->rect = r;
                ::SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
            }
        }
        return 0;
    case kUiHostState:
        // Acts only if the host's state differs from the style, so a change that began in this
        // layer is not made twice.
        if (!m_pState->parent && (wParam != 0) != ((m_pState->style & WS_MINIMIZE) != 0))
            ChangeWindowState(this, wParam ? SW_MINIMIZE : SW_RESTORE, true);
        return 0;
    case kUiHostClose:
        // A close may be held back here; EnableWindow calls UiResumeHeldClose later. Otherwise it
        // goes the way of the system menu's close, and a disabled window, such as one behind a
        // modal box, ignores it.
        if (UiHoldHostClose(hwnd))
            return 0;
        if (IsWindowEnabled())
            ::SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    default:
        break;
    }
    if (!m_pState->filters.empty()) {
        // A copy: a filter may add or remove filters.
        const auto filters = m_pState->filters;
        for (const auto& f : filters) {
            LRESULT r = 0;
            // The first filter that returns true settles the message: its r is the result, and
            // neither later filters nor WindowProc run.
            if (f.second(message, wParam, lParam, &r))
                return r;
        }
    }
    // Handlers send further messages, which pass through here as well. Putting the old value back
    // lets Default and reflection find the outer message again.
    const SCurrentMsg saved = t_current;
    t_current = SCurrentMsg{hwnd, message, wParam, lParam};
    // Only a paint keeps the area it was to paint (no region made for the
    // thousands of other messages).
    std::optional<QRegion> before;
    bool eraseBefore = false;
    const bool paint = message == WM_PAINT;
    if (paint) {
        // Copied before the handler runs, since painting changes the state; below, the copy tells
        // which area this paint was responsible for.
        before = m_pState->update;
        eraseBefore = m_pState->erasePending;
        m_pState->painting = false;
        m_pState->paintDC = nullptr;
    }
    const LRESULT result = WindowProc(message, wParam, lParam);  // may delete this
    if (paint) {
        // A handler that never began painting: that area counts as painted.
        if (CWnd* w = FromHandlePermanent(hwnd)) {
            // From here on w is used in place of this, which the handler may have deleted or
            // parted from the window.
            SWndState& st = w->State();
            if (!st.painting) {
                // Removes just the area known before the handler ran, so anything invalidated
                // during it is still painted later.
                st.update -= *before;
                st.ncPaintPending = false;
                if (st.update.isEmpty())
                    st.erasePending = false;
            }
            st.painting = false;
            // Painted without clipping its children, it drew over them: a
            // child that painted before it (UpdateWindow) paints again.
            if (!(st.style & WS_CLIPCHILDREN))
                InvalidateChildrenUnder(w, *before, eraseBefore);
        }
    }
    t_current = saved;
    return result;
}

// A derived class that overrides this sees messages before maps and handlers do. What OnWndMsg
// declines gets the default treatment.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

const MSG* CWnd::GetCurrentMessage()
{
    // The result points into a per-thread buffer that the next call overwrites, so copy it if it
    // must last.
    thread_local MSG msg;
    msg = MSG{};
    msg.hwnd = t_current.hwnd;
    msg.message = t_current.message;
    msg.wParam = t_current.wParam;
    msg.lParam = t_current.lParam;
    return &msg;
}

// Passes on the parameters as they were dispatched; values a handler changed in its own arguments
// do not count.
LRESULT CWnd::Default()
{
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

// The control that sent the command gets the first chance through reflection; if it declines, id
// and code travel along OnCmdMsg. A null lParam means a menu or accelerator command, which has no
// control to ask.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl) {
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;  // the control handled it itself
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// Goes the same way as OnCommand, with id and code read from the header. A null header counts as
// unhandled, and a null hwndFrom skips the reflection.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    (void)wParam;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    if (hdr->hwndFrom && ReflectLastMsg(hdr->hwndFrom, pResult))
        return TRUE;
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(hdr->code), hdr, pResult);
}

// Takes the message from t_current, so it must be called while the parent is still handling that
// message. A control of another thread is not asked, as its handlers belong on its own thread.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child || child->m_pState->ownerThread != GetCurrentThreadId())
        return FALSE;
    return child->OnChildNotify(t_current.message, t_current.wParam, t_current.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map under the message number raised by WM_REFLECT_BASE, so one map
// can hold a message and its reflected form side by side. FALSE, when no entry takes it, lets the
// parent go on with its own handling.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT local = 0;
    // Without a pResult the handler still gets a place to write to, and its result is dropped.
    LRESULT* out = pResult ? pResult : &local;
    switch (message) {
    case WM_COMMAND: {
        const auto* e = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        return e ? CallEntry(e, WM_REFLECT_BASE + WM_COMMAND, wParam, lParam, 0, out) : FALSE;
    }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr)
            return FALSE;
        const auto* e = FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, hdr->code, 0);
        return e ? CallEntry(e, WM_REFLECT_BASE + WM_NOTIFY, wParam, lParam, 0, out) : FALSE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The seven colour messages share one reflected number. The handler tells them apart by
        // the difference passed below, which is 0 for WM_CTLCOLORMSGBOX.
        const auto* e = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e)
            return FALSE;
        return CallEntry(e, WM_REFLECT_BASE + WM_CTLCOLOR, wParam, lParam, message - WM_CTLCOLORMSGBOX, out);
    }
    default: {
        const auto* e = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
        return e ? CallEntry(e, WM_REFLECT_BASE + message, wParam, lParam, 0, out) : FALSE;
    }
    }
}

namespace {
// Both coordinates keep their sign, as a captured pointer can be left of the window or above it.
CPoint PointFrom(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}
}  // namespace

// Finds the handler for a message: WM_COMMAND and WM_NOTIFY go to their own routes, other messages
// first to the map and then to the virtual handler. A map entry that declines falls through to
// that handler. FALSE leaves the message to DefWindowProc, so a new case here also takes its
// default treatment away unless the handler calls Default.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r))
            return FALSE;
        *pResult = r;
        return TRUE;
    }
    // Numbered and raw messages of the map come before the handlers.
    if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0)) {
        if (CallEntry(e, message, wParam, lParam, 0, &r)) {
            *pResult = r;
            return TRUE;
        }
    }
    // The same shortened wParam serves as key flags for the mouse, as the kind of WM_SIZE or as a
    // key code, depending on the message.
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE:
        r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCDESTROY:
        OnNcDestroy();
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_PAINT:
        OnPaint();
        break;
    case WM_NCPAINT:
        OnNcPaint();
        break;
    case WM_ERASEBKGND:
        r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case WM_SIZE:
        // A size has no sign, so its words are read as they are; WM_MOVE casts to SHORT for places
        // left of or above the origin.
        OnSize(flags, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_MOVE:
        OnMove(static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam))), static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam))));
        break;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        break;
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_SETFOCUS:
        OnSetFocus(FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_KILLFOCUS:
        OnKillFocus(FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        break;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandlePermanent(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0);
        break;
    case WM_ACTIVATEAPP:
        OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam));
        break;
    case WM_MOUSEACTIVATE:
        r = OnMouseActivate(FromHandlePermanent(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<WPARAM>(lParam)),
                            HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, PointFrom(lParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, PointFrom(lParam));
        break;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, PointFrom(lParam));
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, PointFrom(lParam));
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(flags, PointFrom(lParam));
        break;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(flags, PointFrom(lParam));
        break;
    case WM_MBUTTONDOWN:
        OnMButtonDown(flags, PointFrom(lParam));
        break;
    case WM_MBUTTONUP:
        OnMButtonUp(flags, PointFrom(lParam));
        break;
    case WM_MBUTTONDBLCLK:
        OnMButtonDblClk(flags, PointFrom(lParam));
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, PointFrom(lParam));
        break;
    case WM_MOUSEWHEEL:
        // The distance is signed: turning the wheel towards the user gives a negative number.
        r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointFrom(lParam));
        break;
    case WM_MOUSEHOVER:
        OnMouseHover(flags, PointFrom(lParam));
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_NCHITTEST:
        r = OnNcHitTest(PointFrom(lParam));
        break;
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(flags, PointFrom(lParam));
        break;
    case WM_SETCURSOR:
        r = OnSetCursor(FromHandlePermanent(reinterpret_cast<HWND>(wParam)), LOWORD(static_cast<WPARAM>(lParam)),
                        HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_KEYDOWN:
        // lParam's low word is the repeat count and its high word holds the key flags; the other
        // key messages below are split the same way.
        OnKeyDown(flags & 0xFFFF, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_KEYUP:
        OnKeyUp(flags & 0xFFFF, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_CHAR:
        OnChar(flags, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(flags & 0xFFFF, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_SYSKEYUP:
        OnSysKeyUp(flags & 0xFFFF, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_SYSCHAR:
        OnSysChar(flags, LOWORD(static_cast<WPARAM>(lParam)), HIWORD(static_cast<WPARAM>(lParam)));
        break;
    case WM_GETDLGCODE:
        r = OnGetDlgCode();
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
        break;
    case WM_CANCELMODE:
        OnCancelMode();
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                 FromHandlePermanent(reinterpret_cast<HWND>(lParam)),
                                                 message - WM_CTLCOLORMSGBOX));
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandlePermanent(reinterpret_cast<HWND>(lParam))));
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam),
                  reinterpret_cast<CScrollBar*>(FromHandlePermanent(reinterpret_cast<HWND>(lParam))));
        break;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // The handler returns nothing, so TRUE is set here to mark the message as processed.
        r = TRUE;
        break;
    case WM_MEASUREITEM: {
        // A control asks its parent, which hands the question back to it.
        const auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // A menu item has no control behind it. For the rest the message names the control only by
        // id, so it is looked up among the children; if none has the id, the structure stays as
        // the sender filled it.
        if (mis && mis->CtlType != ODT_MENU)
            if (CWnd* child = GetDlgItem(static_cast<int>(mis->CtlID)))
                ReflectLastMsg(child->m_hWnd);
        r = TRUE;
        break;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(FromHandlePermanent(reinterpret_cast<HWND>(wParam)), PointFrom(lParam));
        break;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        break;
    case WM_DEVICECHANGE:
        r = OnDeviceChange(static_cast<UINT>(wParam), static_cast<DWORD_PTR>(lParam));
        break;
    case WM_PARENTNOTIFY:
        OnParentNotify(static_cast<UINT>(wParam), lParam);
        break;
    case WM_SETTINGCHANGE:
        OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam));
        break;
    default:
        return FALSE;
    }
    *pResult = r;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    (void)pMsg;
    return FALSE;
}

// Offers a queued message to its target window first and then to one parent after another, up to
// and including hWndStop. The first window that answers TRUE takes the message and ends the walk.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    for (HWND h = pMsg->hwnd; h;) {
        CWnd* w = FromHandlePermanent(h);
        if (!w)
            break;
        if (w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
        // Looked up again because PreTranslateMessage may have destroyed the window. GetParent
        // leads from a top-level window to its owner, so without hWndStop the walk goes on into
        // the owner's window.
        CWnd* next = FromHandlePermanent(h) ? FromHandlePermanent(h)->GetParent() : nullptr;
        h = next ? next->m_hWnd : nullptr;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    if (!m_hWnd)
        return;
    // Handles are gathered first, since a handler may add or destroy children while the loop runs
    // and a stored pointer could then be dead.
    std::vector<HWND> kids;
    for (CWnd* c : m_pState->children)
        kids.push_back(c->m_hWnd);
    for (HWND h : kids) {
        ::SendMessage(h, message, wParam, lParam);
        if (bDeep) {
            if (CWnd* c = FromHandlePermanent(h))
                c->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

// ---------------------------------------------------------------- tree

CWnd* CWnd::GetParent() const
{
    // For a top-level window this is the owner, so callers that mean the real parent have to check
    // IsTopLevel.
    return m_pState->parent ? m_pState->parent : m_pState->owner;
}

CWnd* CWnd::GetOwner() const
{
    // A child given an owner of its own answers with it while it lives.
    if (m_pState->parent && m_pState->childOwner)
        return FromHandlePermanent(m_pState->childOwner);
    return m_pState->owner ? m_pState->owner : m_pState->parent;
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    SWndState& st = *m_pState;
    if (st.parent) {
        // Kept as a handle, so GetOwner gives null and no dangling pointer once that window is
        // gone.
        st.childOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
        return;
    }
    if (st.owner) {
        auto& list = st.owner->State().owned;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    st.owner = pOwnerWnd ? pOwnerWnd->GetTopLevelParent() : nullptr;
    // Giving a window itself or one of its own descendants as owner leaves it without one, so that
    // it never owns itself.
    if (st.owner == this)
        st.owner = nullptr;
    if (st.owner)
        st.owner->State().owned.push_back(this);
}

// Returns the parent from before the call whether or not the window moved, so the result does not
// tell success. A move below one of its own descendants is refused, as it would close the tree
// into a loop.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    SWndState& st = *m_pState;
    CWnd* old = st.parent;
    if (!m_hWnd || !st.parent || !pWndNewParent || pWndNewParent == old || pWndNewParent == this ||
        IsChild(pWndNewParent))
        return old;  // only children move between parents here
    // The old place is invalidated while the window is still linked to the old parent, which has
    // to repaint it.
    if (st.style & WS_VISIBLE)
        InvalidateUnder(this, st.rect);
    auto& list = old->State().children;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    st.parent = pWndNewParent;
    // The window lands on top of its new siblings. Its rectangle keeps its numbers, which now
    // count from the new parent.
    pWndNewParent->State().children.push_back(this);
    if (st.style & WS_VISIBLE)
        InvalidateAll(this);
    return old;
}

CWnd* CWnd::GetTopLevelParent() const
{
    const CWnd* w = this;
    while (w->m_pState->parent)
        w = w->m_pState->parent;
    return const_cast<CWnd*>(w);
}

BOOL CWnd::IsTopLevel() const
{
    return m_hWnd && !m_pState->parent;
}

// Lists are stored from bottom to top, so "first" is the last element and "next" the one before.
// In {A, B, C} the first window is C, next from B is A, and next from A is null.
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_hWnd)
        return nullptr;
    const SWndState& st = *m_pState;
    if (nCmd == GW_CHILD)
        return st.children.empty() ? nullptr : st.children.back();
    if (nCmd == GW_OWNER)
        return st.owner;
    const std::vector<CWnd*>& list = st.parent ? st.parent->State().children : CUiThread::Current().topLevels;
    if (list.empty())
        return nullptr;
    // GW_ order runs from the top of the z-order down.
    const auto it = std::find(list.begin(), list.end(), this);
    switch (nCmd) {
    case GW_HWNDFIRST:
        return list.back();
    case GW_HWNDLAST:
        return list.front();
    case GW_HWNDNEXT:
        return it != list.end() && it != list.begin() ? *(it - 1) : nullptr;
    case GW_HWNDPREV:
        return it != list.end() && it + 1 != list.end() ? *(it + 1) : nullptr;
    default:
        return nullptr;
    }
}

// Searches direct children only. Of several with the same id, the one lowest in the z-order is
// found.
CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_hWnd)
        return nullptr;
    for (CWnd* c : m_pState->children) {
        if (static_cast<int>(c->m_pState->id) == nID)
            return c;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return static_cast<int>(m_pState->id);
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = static_cast<int>(m_pState->id);
    // Only a child carries an id; for a top-level window nothing changes.
    if (m_pState->parent)
        m_pState->id = static_cast<UINT>(nID);
    return old;
}

// Follows parents and not owners, so a dialog is no child of the window that owns it. A window is
// not its own child either, and null gives FALSE.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    for (const CWnd* w = pWnd ? pWnd->m_pState->parent : nullptr; w; w = w->m_pState->parent) {
        if (w == this)
            return TRUE;
    }
    return FALSE;
}

// Looks through the direct children from the top down; grandchildren are not searched. A point
// that hits no child gives this window if it lies in the client area, and null otherwise.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    const SWndState& st = *m_pState;
    for (auto it = st.children.rbegin(); it != st.children.rend(); ++it) {
        CWnd* c = *it;
        if (!(c->m_pState->style & WS_VISIBLE))
            continue;
        const CRect& r = c->m_pState->rect;
        if (!r.PtInRect(point))
            continue;
        // The region counts from the child's own corner, hence the shift: point (50, 30) over a
        // child at (40, 20) is tested as (10, 10). A point in a hole of the region falls through
        // to the sibling below.
        if (c->m_pState->region && !c->m_pState->region->contains(QPoint(point.x - r.left, point.y - r.top)))
            continue;
        return c;
    }
    const CSize cs = ClientSize(this);
    return CRect(0, 0, cs.cx, cs.cy).PtInRect(point) ? const_cast<CWnd*>(this) : nullptr;
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    CUiThread& ui = CUiThread::Current();
    // Runs from the top window down. A window in which HitTest finds nothing lets the search go on
    // to the one beneath it. Only windows of the current thread are in this list.
    for (auto it = ui.topLevels.rbegin(); it != ui.topLevels.rend(); ++it) {
        CWnd* top = *it;
        const SWndState& st = top->State();
        if (!(st.style & WS_VISIBLE) || !st.rect.PtInRect(point))
            continue;
        int hit = HTNOWHERE;
        POINT sp{point.x - st.rect.left, point.y - st.rect.top};
        if (CWnd* w = HitTest(top, sp, &hit))
            return w;
    }
    return nullptr;
}

// ---------------------------------------------------------------- styles and state

DWORD CWnd::GetStyle() const
{
    return m_pState->style;
}

DWORD CWnd::GetExStyle() const
{
    return m_pState->exStyle;
}

namespace {
// Removal comes before adding, so a bit named in both ends up set. Returns TRUE only if a bit
// really changed, and without a change nothing is repainted even if nFlags asks for it.
BOOL ModifyStyleImpl(CWnd* w, bool ex, DWORD remove, DWORD add, UINT nFlags)
{
    SWndState& st = w->State();
    DWORD& target = ex ? st.exStyle : st.style;
    const DWORD old = target;
    DWORD now = (old & ~remove) | add;
    if (!ex) {
        // Visibility and enabling go through their own calls.
        now = (now & ~(WS_VISIBLE | WS_DISABLED)) | (old & (WS_VISIBLE | WS_DISABLED));
    }
    if (now == old)
        return FALSE;
    target = now;
    if (ex && st.top && st.top->host && ((old ^ now) & WS_EX_TOPMOST))
        st.top->host->SetTopmost((now & WS_EX_TOPMOST) != 0);
    // With nFlags 0 only the bits change. SWP_FRAMECHANGED has SetWindowPos repaint a visible
    // window.
    if (nFlags)
        w->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [&] {
            return static_cast<LRESULT>(ModifyStyle(dwRemove, dwAdd, nFlags));
        }));
    // If both arguments name WS_VISIBLE, showing wins; if both name WS_DISABLED, enabling wins.
    // SW_SHOWNA shows the window without activating it.
    if ((dwAdd & WS_VISIBLE) || (dwRemove & WS_VISIBLE))
        ShowWindow((dwAdd & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    if ((dwAdd & WS_DISABLED) || (dwRemove & WS_DISABLED))
        EnableWindow((dwRemove & WS_DISABLED) ? TRUE : FALSE);
    return ModifyStyleImpl(this, false, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [&] {
            return static_cast<LRESULT>(ModifyStyleEx(dwRemove, dwAdd, nFlags));
        }));
    return ModifyStyleImpl(this, true, dwRemove, dwAdd, nFlags);
}

LONG_PTR CWnd::GetWindowLongPtr(int nIndex) const
{
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(m_pState->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(m_pState->exStyle);
    case GWL_ID:
        return static_cast<LONG_PTR>(m_pState->id);
    case GWL_USERDATA:
        return m_pState->userData;
    default:
        return 0;
    }
}

LONG_PTR CWnd::SetWindowLongPtr(int nIndex, LONG_PTR value)
{
    const LONG_PTR old = GetWindowLongPtr(nIndex);
    switch (nIndex) {
    case GWL_STYLE: {
        const DWORD now = static_cast<DWORD>(value);
        // The new value is split into bits to clear and bits to set: going from 0110 to 0011
        // clears 0100 and sets 0001. This way visibility and enabling still pass through their own
        // calls.
        ModifyStyle(m_pState->style & ~now, now & ~m_pState->style, 0);
        break;
    }
    case GWL_EXSTYLE: {
        const DWORD now = static_cast<DWORD>(value);
        ModifyStyleEx(m_pState->exStyle & ~now, now & ~m_pState->exStyle, 0);
        break;
    }
    case GWL_ID:
        SetDlgCtrlID(static_cast<int>(value));
        break;
    case GWL_USERDATA:
        m_pState->userData = value;
        break;
    default:
        break;
    }
    return old;
}

// Returns whether the window was visible before, not whether the call worked. A change to
// minimised, maximised or restored is made first, visibility after it. If visibility already fits,
// a shown top-level window may still be activated.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_hWnd)
        return FALSE;
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [this, nCmdShow] {
            return static_cast<LRESULT>(ShowWindow(nCmdShow));
        }));
    SWndState& st = *m_pState;
    const bool was = (st.style & WS_VISIBLE) != 0;
    const bool toMin = nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE;
    const bool toMax = nCmdShow == SW_SHOWMAXIMIZED;
    // On a window that is neither minimised nor maximised, SW_RESTORE and SW_SHOWNORMAL only show
    // it.
    const bool toNormal = (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL) && (st.style & (WS_MINIMIZE | WS_MAXIMIZE));
    if (toMin || toMax || toNormal) {
        const HWND self = m_hWnd;
        ChangeWindowState(this, toMin ? SW_MINIMIZE : toMax ? SW_SHOWMAXIMIZED : SW_RESTORE, false);
        if (!IsWindow(self))
            return was;
        // A minimised window is shown without being activated.
        if (toMin)
            nCmdShow = SW_SHOWNA;
    }
    const bool show = nCmdShow != SW_HIDE;
    if (show == was) {
        if (show && st.top && st.top->host && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
            SetActiveWindow();
        return was;
    }
    const HWND self = m_hWnd;
    ::SendMessage(self, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!IsWindow(self))
        return was;
    CUiThread& ui = CUiThread::Current();
    if (show) {
        st.style |= WS_VISIBLE;
        InvalidateAll(this);
        if (st.top) {
            // The host window is only marked for showing here. The window becomes active in this
            // layer at once, while SetActiveWindow leaves the host alone until hostShown is set.
            st.top->hostShowPending = true;
            if (nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE)
                SetActiveWindow();
        }
    } else {
        if (st.parent)
            InvalidateUnder(this, st.rect);
        // Focus and capture do not stay in a hidden window.
        CWnd* focus = FromHandlePermanent(ui.focus);
        if (focus && (focus == this || IsChild(focus)))
            ::SendMessage(ui.focus, WM_KILLFOCUS, 0, 0), ui.focus = nullptr;
        CWnd* capture = FromHandlePermanent(ui.capture);
        if (capture && (capture == this || IsChild(capture))) {
            ui.capture = nullptr;
            ::SendMessage(capture->m_hWnd, WM_CAPTURECHANGED, 0, 0);
        }
        st.style &= ~WS_VISIBLE;
        if (st.top) {
            st.top->hostShowPending = false;
            if (st.top->host && st.top->hostShown)
                st.top->host->Show(false, false);
            st.top->hostShown = false;
            // Hiding the active window hands the activation to its owner if that one is visible
            // and enabled, so leaving a dialog leads back to the window it belongs to.
            if (ui.active == self) {
                ui.active = nullptr;
                ::SendMessage(self, WM_NCACTIVATE, FALSE, 0);
                ::SendMessage(self, WM_ACTIVATE, WA_INACTIVE, 0);
                if (st.owner && (st.owner->State().style & WS_VISIBLE) && st.owner->IsWindowEnabled())
                    st.owner->SetActiveWindow();
            }
        }
        // A drop-down list whose popup went is up.
        if (ui.dropDown.popup == self)
            ui.EndDropDown(true);
    }
    return was;
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd && (m_pState->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const
{
    return m_hWnd && (m_pState->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    if (!m_hWnd)
        return nullptr;
    HICON& slot = bBigIcon ? m_pState->iconBig : m_pState->iconSmall;
    const HICON old = slot;
    slot = hIcon;
    if (m_pState->top && m_pState->top->host)
        m_pState->top->host->SetIcon(hIcon, bBigIcon != FALSE);
    return old;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    if (!m_hWnd || !pWndCtl || pWndCtl->GetParent() != this)
        return nullptr;
    // In creation order, as a dialog's controls follow their template.
    const std::vector<CWnd*> order = m_pState->children;
    const auto at = std::find(order.begin(), order.end(), pWndCtl);
    if (at == order.end())
        return nullptr;
    // The group reaches from the nearest control with WS_GROUP at or before pWndCtl to just before
    // the next one that has it. Without such a control the ends of the list are the limits.
    size_t first = static_cast<size_t>(at - order.begin());
    while (first > 0 && !(order[first]->GetStyle() & WS_GROUP))
        --first;
    size_t end = static_cast<size_t>(at - order.begin()) + 1;
    while (end < order.size() && !(order[end]->GetStyle() & WS_GROUP))
        ++end;
    const size_t n = end - first;
    const size_t self = static_cast<size_t>(at - order.begin()) - first;
    for (size_t step = 1; step < n; ++step) {
        // Goes round the group and wraps at its ends. With n = 3 and self = 0, the first step
        // forward gives 1 and the first step back (0 + 3 - 1) % 3 = 2. Adding n first keeps the
        // unsigned value from dropping below zero.
        const size_t i = bPrevious ? (self + n - step) % n : (self + step) % n;
        CWnd* c = order[first + i];
        const DWORD style = c->GetStyle();
        if ((style & WS_VISIBLE) && !(style & WS_DISABLED))
            return c;
    }
    // No other control of the group is visible and enabled, so the choice stays where it is.
    return pWndCtl;
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    if (!m_hWnd)
        return FALSE;
    m_pState->menu = pMenu ? pMenu->GetSafeHmenu() : nullptr;
    return TRUE;
}

CMenu* CWnd::GetMenu() const
{
    return m_hWnd && m_pState->menu ? CMenu::FromHandle(m_pState->menu) : nullptr;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return m_hWnd ? (bBigIcon ? m_pState->iconBig : m_pState->iconSmall) : nullptr;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && IsVisibleDeep(this);
}

// Returns whether the window was disabled before, not success. Children keep their own WS_DISABLED
// bit, but focus and capture held by one of them are taken away too.
BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_hWnd)
        return FALSE;
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [this, bEnable] {
            return static_cast<LRESULT>(EnableWindow(bEnable));
        }));
    SWndState& st = *m_pState;
    const BOOL wasDisabled = (st.style & WS_DISABLED) ? TRUE : FALSE;
    // bEnable may be any nonzero number, so truth values are compared. Without a change no
    // WM_ENABLE is sent.
    if ((bEnable != FALSE) == !wasDisabled)
        return wasDisabled;
    CUiThread& ui = CUiThread::Current();
    if (!bEnable) {
        st.style |= WS_DISABLED;
        CWnd* focus = FromHandlePermanent(ui.focus);
        if (focus && (focus == this || IsChild(focus))) {
            const HWND f = ui.focus;
            // Cleared before the message goes out, so a handler that asks GetFocus no longer gets
            // the disabled window.
            ui.focus = nullptr;
            ::SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
        CWnd* capture = FromHandlePermanent(ui.capture);
        if (capture && (capture == this || IsChild(capture))) {
            ui.capture = nullptr;
            ::SendMessage(capture->m_hWnd, WM_CAPTURECHANGED, 0, 0);
        }
    } else {
        st.style &= ~WS_DISABLED;
    }
    ::SendMessage(m_hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    // Gives a close that UiHoldHostClose kept back a chance to go on.
    if (bEnable)
        UiResumeHeldClose();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    // Looks at this window's own bit only; a disabled parent does not show in the answer.
    return m_hWnd && !(m_pState->style & WS_DISABLED);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // Sent as a message so that a control can handle the text in its own way; null counts as
    // empty.
    if (m_hWnd)
        ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (!m_hWnd || !lpszStringBuf || nMaxCount <= 0)
        return 0;
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                          reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    rString.Empty();
    if (!m_hWnd)
        return;
    const int len = GetWindowTextLength();
    // One byte more than the length for the closing zero: a text of 5 characters needs 6. The
    // buffer is then cut to what was really copied, as the text may have become shorter since the
    // length was asked.
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    const int got = GetWindowText(buf.data(), len + 1);
    buf.resize(static_cast<size_t>(std::max(got, 0)));
    rString = CString(buf.c_str());
}

int CWnd::GetWindowTextLength() const
{
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (m_hWnd)
        ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetHandle() : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    if (!m_hWnd)
        return nullptr;
    // SetFont hands the font over by message, so it is also asked for by message; where it is kept
    // is up to the control.
    const HFONT h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

UINT CWnd::GetClassStyle() const
{
    return m_pState->classStyle;
}

CString CWnd::GetClassName() const
{
    return m_pState->className;
}

HCURSOR CWnd::GetClassCursor() const
{
    return m_pState->classCursor;
}

HBRUSH CWnd::GetClassBackground() const
{
    return m_pState->classBackground;
}

// ---------------------------------------------------------------- geometry

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const CPoint o = ScreenOrigin(this);
    const CSize s = WindowSize(this);
    *lpRect = CRect(o, s);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // The client area counts from its own corner, so right and bottom are its width and height.
    const CSize s = ClientSize(this);
    *lpRect = CRect(0, 0, s.cx, s.cy);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Works in steps: WM_WINDOWPOSCHANGING lets a handler alter the request, then z-order, rectangle,
// frame and visibility are applied, and WM_WINDOWPOSCHANGED reports the outcome if the rectangle
// or the frame changed. x and y count from the parent for a child and from the screen for a
// top-level window.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    if (!OnOwnerThread(this))
        return static_cast<BOOL>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [=, this] {
            return static_cast<LRESULT>(SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags));
        }));
    SWndState& st = *m_pState;
    const HWND self = m_hWnd;
    WINDOWPOS wp{self, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags};
    // The caller's numbers mean nothing under SWP_NOMOVE and SWP_NOSIZE, so the present ones are
    // filled in. Handlers then see real values, and newRect can be built the same way in each
    // case.
    if (nFlags & SWP_NOMOVE) {
        wp.x = st.rect.left;
        wp.y = st.rect.top;
    }
    if (nFlags & SWP_NOSIZE) {
        wp.cx = st.rect.Width();
        wp.cy = st.rect.Height();
    }
    if (!(nFlags & SWP_NOSENDCHANGING)) {
        ::SendMessage(self, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!IsWindow(self))
            return FALSE;
    }
    const CRect oldRect = st.rect;
    // Taken from wp and not from the arguments, as the handler may have changed it. Negative sizes
    // become 0.
    CRect newRect(wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0));
    const bool redraw = !(wp.flags & SWP_NOREDRAW);
    const bool visible = (st.style & WS_VISIBLE) != 0;
    bool changed = false;

    if (!(wp.flags & SWP_NOZORDER)) {
        std::vector<CWnd*>& list = SiblingList(this);
        const auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            const size_t oldIndex = static_cast<size_t>(it - list.begin());
            // Removed before the new place is looked for, so the position found fits the list as
            // it is at the insertion.
            list.erase(it);
            // The values of wndTop (0), wndBottom (1), wndTopMost (-1) and wndNoTopMost (-2) are
            // told apart from real handles here.
            const auto h = reinterpret_cast<std::intptr_t>(wp.hwndInsertAfter);
            if (h == -1)
                st.exStyle |= WS_EX_TOPMOST;
            else if (h == -2)
                st.exStyle &= ~WS_EX_TOPMOST;
            if (st.top && st.top->host && (h == -1 || h == -2))
                st.top->host->SetTopmost(h == -1);
            if (h == 1) {
                list.insert(list.begin(), this);
            } else if (h == 0 || h == -1 || h == -2) {
                list.push_back(this);
            } else {
                CWnd* after = FromHandlePermanent(wp.hwndInsertAfter);
                const auto at = std::find(list.begin(), list.end(), after);
                // Inserting before the neighbour puts the window directly below it: with {A, B, C}
                // left and C as the neighbour the list becomes {A, B, this, C}. A neighbour that
                // is not in the list sends the window to the top.
                list.insert(at == list.end() ? list.end() : at, this);
            }
            const size_t newIndex = static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
            // Only a child is repainted for a new order, as it shares a surface with its siblings;
            // each top-level window has its own.
            if (newIndex != oldIndex && visible && redraw && st.parent)
                InvalidateAll(this);
        }
    }

    if (newRect != oldRect) {
        changed = true;
        const bool sized = newRect.Size() != oldRect.Size();
        if (st.parent) {
            // Two areas need paint: the old place, where what lies beneath shows again, and the
            // new one after st.rect is set.
            if (visible && redraw)
                InvalidateUnder(this, oldRect);
            st.rect = newRect;
            if (visible && redraw)
                InvalidateAll(this);
        } else {
            st.rect = newRect;
            // The surface is resized before the host window, so it already fits when the host
            // takes its new geometry.
            if (sized && st.top)
                st.top->surface.Resize(std::max(newRect.Width(), 1), std::max(newRect.Height(), 1));
            if (st.top && st.top->host)
                st.top->host->SetGeometry(newRect);
            if (sized && visible)
                InvalidateAll(this);
        }
    }
    if (wp.flags & SWP_FRAMECHANGED) {
        changed = true;
        if (visible && redraw)
            InvalidateAll(this);
    }
    if (wp.flags & SWP_SHOWWINDOW)
        ShowWindow((wp.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (wp.flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    // ShowWindow sends messages whose handlers may have destroyed the window, and st must not be
    // read in that case.
    if (!IsWindow(self))
        return TRUE;
    if (changed) {
        WINDOWPOS done = wp;
        done.x = st.rect.left;
        done.y = st.rect.top;
        done.cx = st.rect.Width();
        done.cy = st.rect.Height();
        // A part that stayed the same is marked as unchanged even if the caller asked for a move
        // or a new size, so handlers can rely on the flags to skip work.
        if (newRect.TopLeft() == oldRect.TopLeft())
            done.flags |= SWP_NOMOVE;
        if (newRect.Size() == oldRect.Size())
            done.flags |= SWP_NOSIZE;
        ::SendMessage(self, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    }
    return TRUE;
}

BOOL CWnd::BringWindowToTop()
{
    // Null reads as 0, the value of wndTop, so the window goes to the top of its siblings. It is
    // not activated by this.
    return SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!lpPoint)
        return;
    // This is the origin of the client area and not the window's corner, so a border or title bar
    // is already counted in.
    const CPoint o = ClientScreenOrigin(this);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const CPoint o = ClientScreenOrigin(this);
    lpRect->left += o.x;
    lpRect->top += o.y;
    lpRect->right += o.x;
    lpRect->bottom += o.y;
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!lpPoint)
        return;
    const CPoint o = ClientScreenOrigin(this);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const CPoint o = ClientScreenOrigin(this);
    lpRect->left -= o.x;
    lpRect->top -= o.y;
    lpRect->right -= o.x;
    lpRect->bottom -= o.y;
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    if (!lpPoint || nCount == 0)
        return;
    // One shift for all the points: from this client area to the screen,
    // then to pwndTo's.
    CPoint shift = ClientScreenOrigin(this);
    // With this client area at (100, 50) on the screen and pwndTo's at (30, 20), each point moves
    // by (70, 30). A null pwndTo leaves the points in screen coordinates.
    if (pwndTo)
        shift -= ClientScreenOrigin(pwndTo);
    for (UINT i = 0; i < nCount; ++i) {
        lpPoint[i].x += shift.x;
        lpPoint[i].y += shift.y;
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    // A RECT is laid out as two points, left and top followed by right and bottom, so both corners
    // get the same shift.
    if (lpRect)
        MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A child is centred in its parent's client area, whatever pAlternateOwner says. A top-level
// window is centred over the given window or its owner if that is visible, and on the screen
// otherwise.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect area;
    CWnd* around = pAlternateOwner ? pAlternateOwner : GetParent();
    if (m_pState->parent) {
        m_pState->parent->GetClientRect(&area);
    } else if (around && around->IsWindowVisible()) {
        around->GetWindowRect(&area);
    } else {
        area = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    const CSize s = WindowSize(this);
    // A window 400 wide in an area that starts at 100 and is 800 wide gets x = 100 + (800 - 400) /
    // 2 = 300. The difference is negative for a window larger than the area.
    int x = area.left + (area.Width() - s.cx) / 2;
    int y = area.top + (area.Height() - s.cy) / 2;
    if (!m_pState->parent) {
        // Keeps a top-level window on the screen. The lower limit is applied last, so a window
        // 1200 wide on a screen of 1000 gets -200 first and then 0, and its left edge stays
        // reachable.
        x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - s.cx));
        y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - s.cy));
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    if (!m_hWnd)
        return 0;
    SWndState& st = *m_pState;
    // The region is copied: the caller's region object may go on living.
    if (hRgn)
        st.region = CRgn::FromHandle(hRgn)->Region();
    else
        st.region.reset();
    if (st.top && st.top->host)
        st.top->host->SetMask(st.region ? &*st.region : nullptr);
    if (bRedraw && (st.style & WS_VISIBLE)) {
        // Where the new region is smaller than the old one, the parent shows again and has to be
        // painted too.
        if (st.parent)
            InvalidateUnder(this, st.rect);
        InvalidateAll(this);
    }
    return 1;
}

int CWnd::GetWindowRgn(HRGN hRgn) const
{
    // A window without a region answers ERROR and leaves hRgn as it was.
    if (!hRgn || !m_pState->region)
        return ERROR;
    CRgn* r = CRgn::FromHandle(hRgn);
    r->CreateFromRegion(*m_pState->region);
    return CRgn::Complexity(*m_pState->region);
}

// ---------------------------------------------------------------- focus, capture, activation

CWnd* CWnd::SetFocus()
{
    if (!m_hWnd)
        return nullptr;
    if (!OnOwnerThread(this))
        return reinterpret_cast<CWnd*>(CallOnWindowThread(m_hWnd, m_pState->ownerThread, [this] {
            return reinterpret_cast<LRESULT>(SetFocus());
        }));
    // The steps are: close an open drop-down, activate the top-level window, tell the old focus
    // window, then set the new focus and tell this window. Each step sends messages whose handlers
    // may move the focus or destroy this window, so handle and focus are tested again after each
    // one.
    CUiThread& ui = CUiThread::Current();
    const HWND self = m_hWnd;
    const HWND old = ui.focus;
    if (old == self)
        return this;
    // The focus leaving an open drop-down list's control and popup closes it.
    if (ui.dropDown.list && !ui.DropDownHolds(self)) {
        ui.CloseDropDown(false);
        if (!IsWindow(self))
            return nullptr;
        // A handler has given this window the focus on the way, so its messages have been sent
        // already.
        if (ui.focus == self)
            return FromHandlePermanent(old);
    }
    CWnd* top = GetTopLevelParent();
    // A drop-down's popup takes the focus without the activation.
    if (top->m_hWnd != ui.active && top != this && top->m_hWnd != ui.dropDown.popup)
        top->SetActiveWindow();
    else if (top == this && ui.active != self)
        SetActiveWindow();
    if (!IsWindow(self))
        return nullptr;
    if (ui.focus == self)
        return FromHandlePermanent(old);
    // Read afresh, as the activation above may have moved the focus since old was taken.
    const HWND before = ui.focus;
    // A window already being told of its loss is not told twice when its
    // handler moves the focus on itself.
    if (before && IsWindow(before) && before != ui.focusLosing) {
        const HWND outer = ui.focusLosing;
        ui.focusLosing = before;
        ::SendMessage(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
        // Put back and not cleared, because a focus change inside a WM_KILLFOCUS handler nests
        // within an outer one that still needs its mark.
        ui.focusLosing = outer;
    }
    if (!IsWindow(self))
        return nullptr;
    // The losing window's handler gave the focus elsewhere: that stands.
    if (ui.focus != before)
        return FromHandlePermanent(before);
    // Set before the message, so GetFocus in the WM_SETFOCUS handler gives this window; during
    // WM_KILLFOCUS it still gave the losing one.
    ui.focus = self;
    ::SendMessage(self, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
    if (CWnd* t = FromHandlePermanent(self)) {
        CWnd* tp = t->GetTopLevelParent();
        if (tp->State().top && tp->State().top->host)
            tp->State().top->host->InputMethodChanged();
    }
    return FromHandlePermanent(before);
}

CWnd* CWnd::GetFocus()
{
    // Find may give null for a thread that has no window data; such a thread simply has no focus.
    CUiThread* ui = CUiThread::Find();
    return ui ? FromHandlePermanent(ui->focus) : nullptr;
}

CWnd* CWnd::SetCapture()
{
    if (!m_hWnd)
        return nullptr;
    CUiThread& ui = CUiThread::Current();
    const HWND old = ui.capture;
    // Stored before the former holder is told, so its WM_CAPTURECHANGED handler already finds the
    // new one through GetCapture.
    ui.capture = m_hWnd;
    if (old && old != m_hWnd && IsWindow(old))
        ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    CWnd* top = GetTopLevelParent();
    if (top->State().top && top->State().top->host)
        top->State().top->host->GrabMouse(true);
    return FromHandlePermanent(old);
}

CWnd* CWnd::GetCapture()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? FromHandlePermanent(ui->capture) : nullptr;
}

// Activates the top-level window around this one: it becomes ui.active and rises in the list, then
// the old window is told of its loss, and the new one of its gain. Returns the window that was
// active before, or the same window when nothing changes; null means that there was none.
CWnd* CWnd::SetActiveWindow()
{
    if (!m_hWnd)
        return nullptr;
    CUiThread& ui = CUiThread::Current();
    CWnd* top = GetTopLevelParent();
    const HWND self = top->m_hWnd;
    const HWND old = ui.active;
    if (old == self)
        return top;
    // Another window taking the activation closes an open drop-down list.
    if (ui.dropDown.list && self != ui.dropDown.popup) {
        CWnd* from = FromHandlePermanent(ui.dropDown.from);
        // The list stays open if the window taking the activation is the one the drop-down belongs
        // to.
        if (!from || from->GetTopLevelParent()->m_hWnd != self) {
            ui.CloseDropDown(false);
            // Closing the list sends messages, and a handler may have destroyed this window or
            // activated it already.
            if (!IsWindow(self) || ui.active == self)
                return FromHandlePermanent(old);
        }
    }
    ui.active = self;
    {
        // Above the other top-level windows (topmost ones stay above it).
        auto& list = ui.topLevels;
        list.erase(std::remove(list.begin(), list.end(), top), list.end());
        auto at = list.end();
        if (!(top->State().exStyle & WS_EX_TOPMOST)) {
            // Topmost windows form the end of the list, and others are inserted just before them.
            // With {A, B, T} and T topmost, activating A gives {B, A, T}.
            while (at != list.begin() && ((*(at - 1))->State().exStyle & WS_EX_TOPMOST))
                --at;
        }
        list.insert(at, top);
    }
    if (old && IsWindow(old)) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(self));
    }
    if (IsWindow(self)) {
        ::SendMessage(self, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(self, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
        if (CWnd* t = FromHandlePermanent(self)) {
            if (t->State().top && t->State().top->host && t->State().top->hostShown)
                t->State().top->host->Activate();
        }
    }
    return FromHandlePermanent(old);
}

CWnd* CWnd::GetActiveWindow()
{
    CUiThread* ui = CUiThread::Find();
    return ui ? FromHandlePermanent(ui->active) : nullptr;
}

BOOL CWnd::SetForegroundWindow()
{
    // SetActiveWindow also gives null when nothing was active before, so the second test decides
    // in that case.
    return SetActiveWindow() != nullptr || GetActiveWindow() == GetTopLevelParent();
}

CWnd* CWnd::GetForegroundWindow()
{
    return GetActiveWindow();
}

// ---------------------------------------------------------------- timers and modal loops

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return m_hWnd ? ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return m_hWnd ? ::KillTimer(m_hWnd, nIDEvent) : FALSE;
}

BOOL CWnd::QuietTimer(UINT_PTR nIDEvent, UINT how)
{
    return m_hWnd ? ::QuietTimer(m_hWnd, nIDEvent, how) : FALSE;
}

// Handles messages until EndModalLoop is called, the window goes or passes to another object, or
// WM_QUIT arrives. Returns the stored result, or -1 if the window was lost first. The window is
// neither shown nor destroyed here.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    (void)dwFlags;
    if (!m_hWnd)
        return -1;
    const HWND self = m_hWnd;
    m_pState->modalRunning = true;
    m_pState->modalEnd = false;
    UiModalLoopEntered(self);
    int result = -1;
    for (;;) {
        // The last message may have deleted this object, so the handle is checked in each round
        // before a member is read.
        CWnd* w = FromHandlePermanent(self);
        if (!w || w != this)
            break;
        if (ContinueModal() && UiModalLoopMustEnd(self)) {
            // The program is ending: the answer Escape gives, and IDCANCEL
            // if the window does not take it.
            ::SendMessage(self, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            if (FromHandlePermanent(self) != this)
                break;
            if (ContinueModal())
                EndModalLoop(IDCANCEL);
        }
        if (!ContinueModal())
            break;
        if (!AfxPumpMessage())
            break;  // WM_QUIT, left queued for the program's own loop
    }
    if (FromHandlePermanent(self) == this) {
        result = m_pState->modalResult;
        m_pState->modalRunning = false;
    }
    // Reached on each way out of the loop, even with the window gone, to balance
    // UiModalLoopEntered. It needs only the handle for that.
    UiModalLoopLeft(self);
    return result;
}

BOOL CWnd::ContinueModal()
{
    return m_pState->modalRunning && !m_pState->modalEnd;
}

// Only marks the loop as finished; RunModalLoop returns nResult on its next round, and the window
// lives on until its owner destroys it. Without the posted message the loop could go on waiting in
// AfxPumpMessage.
void CWnd::EndModalLoop(int nResult)
{
    m_pState->modalResult = nResult;
    m_pState->modalEnd = true;
    if (m_hWnd)
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
}

void CWnd::CreateSolidCaret(int nWidth, int nHeight)
{
    ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight);
}

void CWnd::CreateCaret(CBitmap* pBitmap)
{
    // A bitmap caret shows as an inverted block of the bitmap's size.
    BITMAP bm{};
    // Without a bitmap, or if its size cannot be read, the caret is 1 wide and 16 high.
    if (pBitmap && pBitmap->GetBitmap(&bm))
        ::CreateCaret(m_hWnd, nullptr, bm.bmWidth, bm.bmHeight);
    else
        ::CreateCaret(m_hWnd, nullptr, 1, 16);
}

void CWnd::ShowCaret()
{
    ::ShowCaret(m_hWnd);
}

void CWnd::HideCaret()
{
    ::HideCaret(m_hWnd);
}

void CWnd::SetCaretPos(POINT point)
{
    ::SetCaretPos(point.x, point.y);
}

CPoint CWnd::GetCaretPos()
{
    POINT p{0, 0};
    ::GetCaretPos(&p);
    return CPoint(p);
}

BOOL CWnd::IsOnOwnThread() const
{
    return OnOwnerThread(this) ? TRUE : FALSE;
}

// Runs fn at once on the owner thread, and from another thread waits until it has run there.
// Without a window fn is not run and the result is 0.
LRESULT CWnd::CallOnOwnThread(const std::function<LRESULT()>& fn)
{
    if (!m_hWnd)
        return 0;
    return CallOnWindowThread(m_hWnd, m_pState->ownerThread, fn);
}

// Only a top-level window has a surface of its own; a child gives null.
CSurface* CWnd::GetSurface() const
{
    return m_pState->top ? &m_pState->top->surface : nullptr;
}

// The host moves the window itself if it can. Otherwise the layer's own drag is started, and grab
// keeps the pointer's distance from the window's corner: pointer (130, 90) over a window at (100,
// 50) gives (30, 40).
void CWnd::BeginWindowDrag()
{
    CWnd* top = GetTopLevelParent();
    SWndState& st = top->State();
    if (st.top && st.top->host && st.top->host->StartSystemMove())
        return;
    CUiThread& ui = CUiThread::Current();
    ui.drag.hwnd = top->m_hWnd;
    ui.drag.grab = POINT{ui.lastMouseScreen.x - st.rect.left, ui.lastMouseScreen.y - st.rect.top};
    ui.drag.active = true;
    if (st.top && st.top->host)
        st.top->host->GrabMouse(true);
}

void CWnd::AddMessageFilter(const void* owner, MessageFilter filter)
{
    // Each owner has at most one filter. A new one replaces the old and goes to the end, so it
    // runs after the filters of other owners.
    RemoveMessageFilter(owner);
    m_pState->filters.emplace_back(owner, std::move(filter));
}

void CWnd::RemoveMessageFilter(const void* owner)
{
    auto& filters = m_pState->filters;
    // erase already gives the next element, so the iterator is advanced only when nothing was
    // removed.
    for (auto it = filters.begin(); it != filters.end();) {
        if (it->first == owner)
            it = filters.erase(it);
        else
            ++it;
    }
}

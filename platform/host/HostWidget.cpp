/*
 * Shows one top-level window as a frameless Qt widget: painting copies pixels from the window's
 * surface, and Qt's events are posted to its HWND as Windows-style messages. Calls from the window
 * layer change the Qt window directly, while the event overrides report back through the Ui
 * functions. Place ties the two sides together: it works out m_offset, which converts between
 * widget coordinates and those of the window and its surface, and m_placed, by which moveEvent
 * tells a move of the platform's from one made here.
 */
#include "platform/host/HostWidget.h"

#include <atomic>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <QWindow>

#include "platform/base/CheckedCast.h"
#include "platform/gdi/Surface.h"
#include "platform/host/QtDragDrop.h"
#include "platform/host/QtHost.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Icon.h"
#include "platform/ui/UiApi.h"

namespace {

// Buttons and modifiers without a branch here, such as Alt or the side buttons, leave no bit. Left
// button with Shift gives MK_LBUTTON | MK_SHIFT, that is 1 | 4 = 5.
WPARAM KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// A link action is left out, so a drag that offers nothing but a link comes out as
// DROPEFFECT_NONE.
DROPEFFECT Allowed(Qt::DropActions actions)
{
    DROPEFFECT allowed = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        allowed |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        allowed |= DROPEFFECT_MOVE;
    return allowed;
}

// Gives 0 for a button that has no message, which PostMouse takes as nothing to post.
UINT ButtonMessage(Qt::MouseButton b, bool down)
{
    switch (b) {
    case Qt::LeftButton:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return 0;
    }
}

}  // namespace

// The owner becomes the Qt parent and so deletes this widget with itself; Qt::Window keeps it a
// window of its own instead of a child drawn inside the owner.
CHostWidget::CHostWidget(HWND hwnd, CSurface& surface, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_hwnd(hwnd), m_surface(surface)
{
    // paintEvent fills the exposed area from the surface, so Qt need not clear it first. Whatever
    // paintEvent left out would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // A change of the screen's size reaches the window as WM_DISPLAYCHANGE.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Passing this as the context ends the connection with the widget, so the lambda cannot
        // run on a destroyed one.
        connect(primary, &QScreen::geometryChanged, this, [this, primary](const QRect& r) {
            UiPostDisplayChange(m_hwnd, r.width(), r.height(), primary->depth());
        });
        // A change of its work area (a panel moved) as WM_SETTINGCHANGE.
        connect(primary, &QScreen::availableGeometryChanged, this, [this](const QRect& a) {
            // RECT's right and bottom lie one past the last pixel, hence left plus width: an area
            // 1920 wide from 0 ends at 1920, where QRect::right() would say 1919.
            UiPostWorkAreaChange(m_hwnd, RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
        });
    }
}

CHostWidget::~CHostWidget() = default;

// Letters, digits and function keys go by distance within Qt's consecutive codes: Key_C is two
// past Key_A and gives 'C'. Punctuation lists two Qt keys per code because Qt names a key by the
// character it yields, which Shift changes, while the virtual key stays the same. An unmapped key
// gives 0, and PostKey drops it.
UINT CHostWidget::VirtualKey(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<UINT>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Plus: case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

// Starts from the window layer's own rectangle, then adds m_offset because local counts from the
// visible part. With the window at left 100, an offset of 20 and a local x of 5, the screen x is
// 125.
POINT CHostWidget::ScreenPoint(const QPointF& local) const
{
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(m_hwnd, &r);
    return POINT{r.left + m_offset.x() + CheckedRound<int>(local.x()), r.top + m_offset.y() + CheckedRound<int>(local.y())};
}

// Derives position, size, offset and mask from m_window and m_region together, so a change to
// either must end here. A 200 by 100 window at (50, 40) whose region is bounded by a 100 by 60 box
// at (20, 10) gets the offset (20, 10) and a Qt window of 100 by 60 at (70, 50).
void CHostWidget::Place()
{
    const QRect whole(0, 0, m_window.Width(), m_window.Height());
    QRect shown = whole;
    if (m_region)
        shown = m_region->boundingRect() & whole;
    if (shown.isEmpty())
        shown = whole;  // nothing to show: the mask hides it all
    m_offset = shown.topLeft();
    // Must be set before setGeometry: the move event that call brings is compared with m_placed,
    // and an old value would make it look like a move by the platform.
    m_placed = QPoint(m_window.left, m_window.top) + m_offset;
    setGeometry(QRect(m_placed, shown.size()));
    // A region that fills its bounds needs no mask, as the Qt window already has that shape. Masks
    // count from the widget's origin, hence the shift by -m_offset.
    if (m_region && (m_region->isEmpty() || *m_region != QRegion(shown)))
        setMask(m_region->translated(-m_offset));
    else
        clearMask();
}

// ---- IHostWindow ----

void CHostWidget::SetGeometry(const CRect& r)
{
    m_window = r;
    Place();
}

void CHostWidget::Show(bool show, bool activate)
{
    if (!show) {
        hide();
        return;
    }
    // Set before the show, since Qt looks at it while showing.
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    QWidget::show();
    if (activate)
        Activate();
    else if (parentWidget() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();  // an owned window shows above its owner, active or not
}

// Takes surface coordinates, the reverse of the shift in paintEvent. This schedules a repaint, and
// Qt clips what falls outside the visible part.
void CHostWidget::Update(const CRect& r)
{
    update(QRect(r.left, r.top, r.Width(), r.Height()).translated(-m_offset));
}

void CHostWidget::SetMask(const QRegion* region)
{
    // Keeps a copy, so the caller's region need not outlive the call. Null makes the window
    // rectangular again.
    if (region)
        m_region = *region;
    else
        m_region.reset();
    Place();
}

void CHostWidget::SetTopmost(bool topmost)
{
    // Read before the flag changes; afterwards even a window that was up would count as hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        QWidget::show();  // changing the flags hides the window
}

void CHostWidget::SetTitle(const CString& title)
{
    setWindowTitle(QString::fromUtf8(title.GetString()));
}

// A shape of 0 or more is a Qt::CursorShape value; a negative one selects the cursor's own image
// and hot spot. Null goes back to the inherited cursor.
void CHostWidget::SetCursor(HCURSOR cursor)
{
    if (!cursor) {
        unsetCursor();
    } else if (cursor->shape >= 0) {
        setCursor(QCursor(static_cast<Qt::CursorShape>(cursor->shape)));
    } else {
        setCursor(QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x, cursor->hotSpot.y));
    }
}

// Takes the mouse only when no widget of the program holds it, and releases only its own grab, so
// a late release here cannot end another window's.
void CHostWidget::GrabMouse(bool grab)
{
    if (grab && !QWidget::mouseGrabber())
        grabMouse();
    else if (!grab && QWidget::mouseGrabber() == this)
        releaseMouse();
}

bool CHostWidget::StartSystemMove()
{
    // There is no window handle until the native window has been created; the answer is then
    // false, as when the platform declines the move.
    QWindow* w = windowHandle();
    return w && w->startSystemMove();
}

void CHostWidget::Minimize()
{
    showMinimized();
}

void CHostWidget::Restore()
{
    if (isMinimized())
        showNormal();
}

void CHostWidget::SetIcon(HICON icon, bool big)
{
    // The desktop picks the size it needs from one icon: the big picture wins.
    if (!icon) {
        // Removing the small icon must not take away a big one already set.
        if (big || !m_bigIcon)
            setWindowIcon(QIcon());
        return;
    }
    // Makes the order of the two calls irrelevant: small then big, or big then small, both end
    // with the big picture.
    if (big)
        m_bigIcon = true;
    else if (m_bigIcon)
        return;
    setWindowIcon(QIcon(QPixmap::fromImage(icon->image)));
}

void CHostWidget::Activate()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The offscreen platform has no stacking. The windows this one owns
        // (the transfer window, open dialogs) stay above it, also where no
        // window manager keeps them so.
        raise();
        // Runs after this window's own raise, which would otherwise cover them again. The children
        // also include plain objects and embedded widgets, which the tests skip.
        for (QObject* o : children()) {
            auto* owned = qobject_cast<QWidget*>(o);
            if (owned && owned->isWindow() && owned->isVisible())
                owned->raise();
        }
    }
    activateWindow();
}

// Makes the input method ask again, which leads back to inputMethodQuery for the present caret and
// text state.
void CHostWidget::InputMethodChanged()
{
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

// ---- Qt events: they only queue input ----

namespace {
std::atomic<CQtHost::FirstBlitHook> g_firstBlitHook{nullptr};
}  // namespace

void CQtHost::SetFirstBlitHook(FirstBlitHook hook)
{
    g_firstBlitHook = hook;
}

void CHostWidget::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        const QImage& image = m_surface.Image();
        // Copies just the exposed rectangles. With an offset of (20, 10), the widget's point (0,
        // 0) is read from the surface at (20, 10).
        for (const QRect& r : e->region())
            p.drawImage(r, image, r.translated(m_offset));
    }
    // The exchange reads and clears the hook in one step, so it runs once per setting, for
    // whichever host widget paints first. The painter has already ended with the block above.
    if (CQtHost::FirstBlitHook hook = g_firstBlitHook.exchange(nullptr))
        hook(m_hwnd);
}

// Qt's buttons() includes the button on its press and no longer on its release, as the flags of
// Windows messages do.
void CHostWidget::PostMouse(UINT message, QMouseEvent* e)
{
    if (message)
        UiPostMouse(m_hwnd, message, KeyFlags(e->buttons(), e->modifiers()), ScreenPoint(e->position()));
}

void CHostWidget::mousePressEvent(QMouseEvent* e)
{
    PostMouse(ButtonMessage(e->button(), true), e);
}

void CHostWidget::mouseReleaseEvent(QMouseEvent* e)
{
    PostMouse(ButtonMessage(e->button(), false), e);
}

void CHostWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Double clicks are told apart by the window layer, on its own clock.
    PostMouse(ButtonMessage(e->button(), true), e);
}

void CHostWidget::mouseMoveEvent(QMouseEvent* e)
{
    PostMouse(WM_MOUSEMOVE, e);
}

void CHostWidget::wheelEvent(QWheelEvent* e)
{
    // Windows get whole notches of 120, one message each, as a wheel mouse
    // gives them: handlers step once per message of exactly 120. Touchpads'
    // fine movement is gathered into notches; a turn back starts afresh.
    constexpr int kNotch = 120;
    const int delta = e->angleDelta().y();
    // Must return before the direction test, which would take 0 for a downward turn and drop a
    // gathered upward rest.
    if (delta == 0)
        return;
    if ((delta > 0) != (m_wheelRest > 0))
        m_wheelRest = 0;
    // With 80 gathered, a delta of 50 makes 130: one notch goes out and 10 stays. A following -30
    // clears that 10 and leaves -30.
    m_wheelRest += delta;
    const WPARAM flags = KeyFlags(e->buttons(), e->modifiers());
    const POINT at = ScreenPoint(e->position());
    for (; m_wheelRest >= kNotch; m_wheelRest -= kNotch)
        UiPostWheel(m_hwnd, kNotch, flags, at);
    for (; m_wheelRest <= -kNotch; m_wheelRest += kNotch)
        UiPostWheel(m_hwnd, -kNotch, flags, at);
}

void CHostWidget::leaveEvent(QEvent*)
{
    UiPostPointerLeft(m_hwnd);
}

void CHostWidget::PostKey(QKeyEvent* e, bool down)
{
    const UINT vk = VirtualKey(e->key());
    if (!vk)
        return;
    // Alt held, or F10 alone, makes a system key message, as on Windows.
    const bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_F10;
    const UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Text goes with presses only: the first code point, or 0 for a key that types nothing.
    char32_t text = 0;
    if (down) {
        const QString t = e->text();
        if (!t.isEmpty())
            text = t.toUcs4().value(0);
    }
    UiPostKey(m_hwnd, message, vk, text, 1, down && e->isAutoRepeat());
}

void CHostWidget::keyPressEvent(QKeyEvent* e)
{
    PostKey(e, true);
}

void CHostWidget::keyReleaseEvent(QKeyEvent* e)
{
    // Qt reports a held key as pairs of release and press, while Windows repeats the press alone,
    // so the releases in between are dropped.
    if (!e->isAutoRepeat())
        PostKey(e, false);
}

void CHostWidget::inputMethodEvent(QInputMethodEvent* e)
{
    // The committed text only; the pre-edit stays with the input method.
    const QString commit = e->commitString();
    if (!commit.isEmpty())
        UiPostText(m_hwnd, commit.toUtf8().constData());
    e->accept();
}

QVariant CHostWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return UiFocusTakesText() ? true : false;
    case Qt::ImCursorRectangle: {
        RECT caret{0, 0, 0, 0};
        RECT me{0, 0, 0, 0};
        if (!UiCaretRect(&caret) || !::GetWindowRect(m_hwnd, &me))
            return QRect();
        // Undoes ScreenPoint: a caret at screen x 130, in a window at 100 with an offset of 20,
        // lies at widget x 10.
        return QRect(caret.left - me.left - m_offset.x(), caret.top - me.top - m_offset.y(), caret.right - caret.left,
                     caret.bottom - caret.top);
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void CHostWidget::focusInEvent(QFocusEvent*)
{
    // changeEvent can post the same activation too, so the receiver must bear a repeated TRUE.
    UiPostHostActivated(m_hwnd, TRUE);
}

namespace {
// Whether the keys went to a window of the layer's.
bool KeysStayWithTheLayer()
{
    // Null when the focus is in another program; no window then matches and the answer is false.
    QWindow* to = QGuiApplication::focusWindow();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (to && w->windowHandle() == to && dynamic_cast<CHostWidget*>(w))
            return true;
    return false;
}
}  // namespace

void CHostWidget::focusOutEvent(QFocusEvent*)
{
    // Only the layer's windows losing the keys is told: to another program,
    // or to a Qt window that is none of the layer's (a file dialog). A move
    // between its own windows is the layer's activation already.
    if (!KeysStayWithTheLayer())
        UiPostHostActivated(m_hwnd, FALSE);
}

void CHostWidget::moveEvent(QMoveEvent* e)
{
    // Moves we did not ask for come from the platform (a window manager drag).
    if (e->pos() != m_placed && isVisible()) {
        // Remembering the new place keeps it from being reported twice. m_window is shifted
        // directly, since SetGeometry would place the Qt window again in the middle of the user's
        // drag. With an offset of (20, 10), a widget at (90, 60) puts the window at (70, 50).
        m_placed = e->pos();
        const QPoint window = e->pos() - m_offset;
        m_window.OffsetRect(window.x() - m_window.left, window.y() - m_window.top);
        UiPostHostMoved(m_hwnd, POINT{window.x(), window.y()});
    }
}

void CHostWidget::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the widget up; the close goes on as a request to the window layer.
    e->ignore();
    UiPostHostClose(m_hwnd);
}

void CHostWidget::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange)
        UiPostHostMinimized(m_hwnd, isMinimized() ? TRUE : FALSE);
    // The platform activating a window is told even when no widget takes the
    // keyboard focus with it (Qt gives none to a second window while another
    // had it), and so is its deactivation.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            UiPostHostActivated(m_hwnd, TRUE);
        else if (!KeysStayWithTheLayer())
            UiPostHostActivated(m_hwnd, FALSE);
    }
    QWidget::changeEvent(e);
}

// False tells Qt that the focus did not move, so it passes Tab on to keyPressEvent.
bool CHostWidget::focusNextPrevChild(bool)
{
    return false;  // Tab is a key like any other
}

// ---- drag and drop ----

void CHostWidget::Answer(QDropEvent* e, DROPEFFECT effect)
{
    // Move is tested first, so an effect with both bits is answered as a move.
    if (effect & DROPEFFECT_MOVE) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else if (effect & DROPEFFECT_COPY) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
    }
}

// Entering counts as the first move, so the drag gets an answer before the pointer moves again.
void CHostWidget::dragEnterEvent(QDragEnterEvent* e)
{
    dragMoveEvent(e);
}

void CHostWidget::dragMoveEvent(QDragMoveEvent* e)
{
    // Read anew for each event; what lasts from one event to the next is kept in m_drag.
    COleDataObject data;
    CQtDragDrop::ReadMimeData(e->mimeData(), data);
    const DWORD keys = static_cast<DWORD>(KeyFlags(e->buttons(), e->modifiers()));
    Answer(e, m_drag.Move(ScreenPoint(e->position()), &data, keys, Allowed(e->possibleActions())));
}

void CHostWidget::dragLeaveEvent(QDragLeaveEvent* e)
{
    m_drag.Leave();
    e->accept();
}

void CHostWidget::dropEvent(QDropEvent* e)
{
    COleDataObject data;
    CQtDragDrop::ReadMimeData(e->mimeData(), data);
    const DWORD keys = static_cast<DWORD>(KeyFlags(e->buttons(), e->modifiers()));
    // The action set on the event is how the drag's source learns whether its data was copied or
    // moved.
    Answer(e, m_drag.Drop(ScreenPoint(e->position()), &data, keys, Allowed(e->possibleActions())));
}

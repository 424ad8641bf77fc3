#pragma once
// The Qt window of one top-level window. It only blits the window's surface
// and turns Qt's input into raw input on the window's queue; everything
// else happens in the window layer, so the widget may go at any time.
#include <optional>

#include <QRegion>
#include <QWidget>

#include "platform/ui/HostWindow.h"
#include "platform/ui/OleDropTarget.h"

class CSurface;

class CHostWidget : public QWidget, public IHostWindow {
public:
    CHostWidget(HWND hwnd, CSurface& surface, QWidget* owner);
    ~CHostWidget() override;

    // IHostWindow
    void SetGeometry(const CRect& screenRect) override;
    void Show(bool show, bool activate) override;
    void Update(const CRect& surfaceRect) override;
    void SetMask(const QRegion* region) override;
    void SetTopmost(bool topmost) override;
    void SetTitle(const CString& title) override;
    void SetCursor(HCURSOR cursor) override;
    void GrabMouse(bool grab) override;
    bool StartSystemMove() override;
    void Minimize() override;
    void Restore() override;
    void SetIcon(HICON icon, bool big) override;
    void Activate() override;
    void InputMethodChanged() override;

    // Qt's virtual-key mapping, for tests.
    static UINT VirtualKey(int qtKey);
    // The top-level window it shows.
    HWND Window() const { return m_hwnd; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    // Drags over the window go to the drop targets of its windows.
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    POINT ScreenPoint(const QPointF& local) const;
    // Puts the Qt window over the part of the window its region shows.
    void Place();
    void PostMouse(UINT message, QMouseEvent* e);
    void PostKey(QKeyEvent* e, bool down);
    // The target's effect as Qt's answer to a drag event.
    static void Answer(QDropEvent* e, DROPEFFECT effect);

    HWND m_hwnd;
    CSurface& m_surface;
    QPoint m_placed;  // where we put the window last
    // The window's rectangle and region (window coordinates, none:
    // rectangular). The Qt window covers only the region's bounds: a shape
    // the desktop does not honour (an off-screen grab, a compositor that
    // takes the mask for input only) shows nothing the window leaves out.
    CRect m_window;
    std::optional<QRegion> m_region;
    QPoint m_offset;  // the window point at the Qt window's origin
    bool m_bigIcon = false;
    int m_wheelRest = 0;  // fine wheel movement short of a notch
    CDragOverWindows m_drag;  // the drag now over this window
};

#pragma once
// The Qt host of the window layer on the user-interface thread: one Qt
// window per top-level window, showing its surface and feeding its input,
// and the pump that joins the thread's message queue to Qt's event loop.
// Headless under QT_QPA_PLATFORM=offscreen.
#include <memory>

#include "platform/ui/HostWindow.h"

class QObject;

class CUiPump;

class CQtHost : public IHost {
public:
    // Before the application object: whole-number scale factors on
    // high-density screens, so the 96-dpi surface blits without uneven pixels.
    static void PrepareApplication();
    // On the user-interface thread, once the application object exists.
    static CQtHost& Install();
    static void Uninstall();
    static CQtHost* Instance();

    ~CQtHost() override;

    // Runs Qt's event loop until WM_QUIT; its exit code.
    int Run();

    IHostWindow* CreateHostWindow(CWnd* pWnd, CSurface& surface, IHostWindow* ownerHost) override;
    void Ring() override;
    bool WaitForWork(LONGLONG deadlineNs) override;
    void ProcessEvents() override;
    void EndModalDialogs() override;
    bool ModalDialogUp() const override;

    CUiPump& Pump() { return *m_pump; }

    // Called once, after a host window first puts its surface on the screen
    // (null: nothing). For measuring start-up.
    using FirstBlitHook = void (*)(HWND hwnd);
    static void SetFirstBlitHook(FirstBlitHook hook);

private:
    CQtHost();
    std::unique_ptr<CUiPump> m_pump;
    std::unique_ptr<QObject> m_dialogEnder;  // while ending: cancels the dialogs shown
};

#pragma once
// A captionless pop-up showing a bitmap file centred over its owner for a
// given time, gone at the first key or mouse press. At most one exists; the
// start-up records whether one is wanted (EnableSplashScreen) and nothing
// shows one unless it is enabled.
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Wnd.h"

class CSplashWnd : public CWnd {
public:
    static void EnableSplashScreen(BOOL bEnable = TRUE);
    // TRUE when shown: enabled, none up, a time and a readable bitmap file.
    static BOOL ShowSplashScreen(UINT nMilliseconds, LPCTSTR lpszFileName, CWnd* pParentWnd = nullptr);
    // Loads the file into the splash being shown; FALSE when none is, or the
    // file is missing or not a bitmap file.
    static BOOL LoadBitmapFile(const CString& fileName);
    // For the application's pre-translation: TRUE when the message (a key
    // or button press) closed the splash and is to be dropped.
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The splash being shown, or null.
    static CSplashWnd* Current() { return c_pSplashWnd; }

    // Destroys the window (which frees the object) and repaints the main
    // window at once when there is one.
    void HideSplashScreen();

protected:
    CSplashWnd() = default;
    ~CSplashWnd() override;

    void PostNcDestroy() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    CBitmap m_bitmap;

private:
    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
};

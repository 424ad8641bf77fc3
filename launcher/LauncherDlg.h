#pragma once
// The launcher's only window: five picture keys, one per editor of the
// family, over a background picture. A click starts that editor as a
// process of its own, after the bar has filled, unless six or more copies
// of it run already or it is found nowhere. Editors are looked for in the
// current directory first, then in the launcher's own folder; the editor
// starts in the current directory.
#include <array>

#include "controls/BitButton.h"
#include "controls/BitmapProgressCtrl.h"
#include "platform/base/String.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class IProcessStarter;
class IProcessTable;

// What the launcher reaches outside itself; nulls and an empty folder are
// the system's own.
struct SLauncherServices {
    IProcessTable* processes = nullptr;
    IProcessStarter* starter = nullptr;
    // Where the launcher's executable lies.
    CString ownFolder;
};

// One key: its id, the editor's executable name and its pictures.
struct SLauncherButton {
    UINT id;
    const char* exeName;
    UINT normal, hover, pressed;
};

class CLauncherDlg : public CDialog {
public:
    static constexpr UINT IDD = 102;
    static constexpr int kButtons = 5;
    static constexpr UINT kProgressId = 1004;
    static constexpr UINT kStatusId = 1005;
    static constexpr UINT kBackChinese = 131;
    static constexpr UINT kBackOther = 132;
    static constexpr UINT kTile = 141;
    static constexpr UINT kHandCursor = 130;
    static constexpr COLORREF kBarColour = RGB(74, 73, 73);
    // An editor refuses to start once this many copies run.
    static constexpr int kMaxCopies = 6;
    // The bar's steps (positions 1..101, 101 showing as full), each this long,
    // and the pause after the start before the bar goes.
    static constexpr int kLaunchSteps = 101;
    static constexpr UINT kStepMs = 10;
    static constexpr UINT kSettleMs = 500;
    static constexpr UINT_PTR kStepTimer = 1;
    static constexpr UINT_PTR kSettleTimer = 2;

    static const std::array<SLauncherButton, kButtons>& Buttons();

    explicit CLauncherDlg(const SLauncherServices& services = {}, CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // Enter does nothing, whichever control has the focus.
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Escape and the close box end the program (once a start under way is
    // done: the dialog takes no input meanwhile).
    void OnCancel() override;

    // The running processes named name.
    int CountRunningInstances(const CString& name);
    // A click on the key of the editor name.
    void OnLaunchEditor(const CString& name);
    // The editor's file in the current directory, else in the own folder:
    // TRUE with its path; FALSE with the folders looked in, one a line.
    BOOL FindEditor(const CString& name, CString& path, CString& foldersLookedIn) const;
    BOOL IsLaunching() const { return m_bLaunching; }

    std::array<CString, kButtons> m_exeName;  // by key, set at initialisation
    BOOL m_bChinese = FALSE;                  // the system locale is 2052
    CBitmap m_bmpBackChinese;                 // 131
    CBitmap m_bmpBackOther;                   // 132
    std::array<CBitButton, kButtons> m_btnEditor;  // keys in the order of Buttons()
    CBitmapProgressCtrl m_progress;           // 1004
    CStatic m_staticStatus;                   // 1005
    CBrush m_brush;                           // the bar's colour, for the status line
    HICON m_hIcon = nullptr;                  // 128
    int m_nRunningCount = 0;                  // copies found at the last click
    int m_nLaunchCount = 0;                   // the bar's step, 0..101

protected:
    void OnEditorButton(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // The start itself once the bar is full.
    void StartEditor();
    // The bar and the status line go; a close asked for meanwhile happens.
    void EndLaunch();
    void ShowLauncherMessage(const CString& english, const CString& chinese);

    IProcessTable* m_pProcesses;
    IProcessStarter* m_pStarter;
    CString m_strOwnFolder;
    CString m_strLaunchPath;
    CString m_strLaunchFolder;
    BOOL m_bLaunching = FALSE;
    BOOL m_bCloseRequested = FALSE;
};

#pragma once
// The transfer window: a small top-most window with a blinking caption line
// and a gradient bar, shown while a bulk transfer runs; the window that
// started the transfer is disabled meanwhile. The main view makes it once,
// hidden; its own 200-ms timer hides it when the transfer has ended. The
// user cannot close it (close requests and keys are ignored). Each editor
// gives its template, texts, flag, placement and owners as a profile.
#include <atomic>

#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "link/TransferWindow.h"
#include "platform/gdi/Brush.h"
#include "platform/ui/Dialog.h"

// What an editor's transfer window is; the defaults name no flag and no
// owner dialogs.
struct STransferWindowProfile {
    // The template (104 of the editor's own set) has the bar 2777 or not.
    bool hasBar = true;
    SFontStaticRules labelRules;
    const char* labelCn = "数据正在传输中";
    const char* labelEn = "Data transmission";
    const char* captionCn = "数据传输";
    const char* captionEn = "Data transmission";
    const char* endCn = "数据传输结束";
    const char* endEn = "End of data transmission";
    // Shown top-most and centred over the parent (else just at (500, 400)).
    bool topMostCentred = true;
    // Centred over the window it belongs to before it is shown, not
    // top-most (line B's third build).
    bool centredBeforeShown = false;
    // The window blinks while this is set; its clearing ends the transfer.
    // The link's bulk-transfer word, given by whoever makes the window.
    const std::atomic<int>* transferActive = nullptr;
    // Mode 1's window: the open program list (null while there is none).
    CDialog* const* programList = nullptr;
    // Mode 1 with no program list open disables the parent instead.
    bool parentWithoutProgramList = false;
    // Mode 1 in factory-default mode: the open dialog that asked for the
    // defaults (null while there is none).
    CDialog* const* factoryDialog = nullptr;
};

class CDisplayDlg : public CDialog, public ITransferWindow {
public:
    static constexpr UINT IDD = 104;
    static constexpr UINT_PTR kTimerTick = 8;

    CDisplayDlg(CWnd* pParent, const STransferWindowProfile& profile);
    ~CDisplayDlg() override;

    using CDialog::Create;  // the general form stays callable
    // Creates the window, hidden.
    BOOL Create();
    // Shows the window over the parent and starts the timer; disables the
    // parent, or with bModalOwner the open modal dialog (the profile's
    // factory dialog in factory-default mode, else its program list) when
    // there is one, else the parent if the profile says so.
    void ShowProgress(BOOL bModalOwner);
    void SetFactoryMode();
    void HideProgress();
    // The device refused the operation outright: the next tick hides the
    // window without a full bar or a success text.
    void SetRefused() override;
    // The window disabled while shown (null: none).
    HWND GetDisabledOwner() const { return m_hDisabled; }

    CGradientProgressCtrl m_progress;
    STransferWindowProfile m_profile;
    CFontStatic m_caption;
    CBrush m_brush;
    CString m_strCaptionCn;
    CString m_strCaptionEn;
    CWnd* m_pParent = nullptr;
    int m_nBlink = 0;
    int m_bModalOwner = 0;
    int m_bFactoryMode = 0;
    int m_nTickPos = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnClose() override;
    void OnOK() override {}
    void OnCancel() override {}
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    CWnd* OwnerToDisable() const;
    HWND m_hDisabled = nullptr;
    bool m_bRefused = false;
};

// The program's transfer window (null while there is none); SetTransferDlg
// also hands its bar and its refusal notice to the link.
extern CDisplayDlg* g_pTransferDlg;
void SetTransferDlg(CDisplayDlg* pDlg);

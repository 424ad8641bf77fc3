#pragma once
// Line B's main form: a form view on template 101 over line B's document.
// It holds the curve display (of the output chosen), the tab that frames
// the output equaliser page, the transfer window (hidden until a transfer
// runs) and the connect key; it owns line B's link (lineb/LineBLink.h),
// starts its sequences and shows what the link tells it. The channel
// strips, the crossover, the mixing and links, and the delays and listening
// positions are panels of their own (plain objects owning their controls,
// each talking to the form through its host interface); the form binds
// their controls in its template and hands them their commands.
#include <atomic>
#include <functional>
#include <memory>

#include "controls/FStatic.h"
#include "controls/SkinTabCtrl.h"
#include "frame/MainWindowDrag.h"
#include "frame/MsgBox.h"
#include "lineb/DSP827Doc.h"
#include "lineb/LineBLink.h"
#include "lineb/OutputGroups.h"
#include "lineb/ui/BitButton.h"
#include "lineb/ui/BitmapSlider.h"
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/CrossoverPanel.h"
#include "lineb/ui/DataFolder.h"
#include "lineb/ui/DelaysPanel.h"
#include "lineb/ui/DisplayDlg.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/GradientProgressCtrl.h"
#include "lineb/ui/MixingPanel.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/OutputDlg.h"
#include "lineb/ui/OutputPageHost.h"
#include "lineb/ui/ProgramFiles.h"
#include "lineb/ui/ProgramListOwner.h"
#include "lineb/ui/StripsPanel.h"
#include "lineb/ui/SystemItemQueue.h"
#include "lineb/ui/TransparentStatic.h"
#include "lineb/ui/UpgradeFile.h"
#include "lineb/ui/XPButton.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Document.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FormView.h"
#include "platform/ui/Static.h"

namespace lineb {

using CDSP827Document = CDocumentOf<lineb::CDSP827Doc>;

class CDSP827View : public CFormView,
                    public ILineBLinkForm,
                    public IOutputPageHost,
                    public ICrossoverPanelHost,
                    public IMixingPanelHost,
                    public IDelaysPanelHost,
                    public IStripsPanelHost,
                    public ISystemItemQueue,
                    public IProgramListOwner {
    DECLARE_DYNCREATE(CDSP827View)

public:
    static constexpr UINT IDD = 101;
    static constexpr UINT kGraphId = 1000;
    static constexpr UINT kConnectId = 1413;
    static constexpr UINT kTabId = 1368;
    // The delay unit selector's list id.
    static constexpr UINT kDelayUnitList = CDelaysPanel::kDelayUnitList;
    CDSP827View();
    ~CDSP827View() override;

    void OnInitialUpdate() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape only take the focus to the form (nothing closes or
    // activates); Tab moves on from the tab, the last delay edit and the
    // equaliser page's last gain; a press anywhere takes the focus to the
    // form first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The controls' one-time set-up: pictures, ranges, kinds, lists, fonts,
    // the tab's look, the transfer window.
    void InitControls();
    // The output shown; 0..5.
    int GetCurrentOutput() const override { return m_nCurrentOutput; }
    // The form's face takes the dialogs' brush; controls keep their own.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // The background picture of the interface's language, at its own size.
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    CDSP827Doc* GetDSP827Doc() const;

    // ---- the link's face (user-interface thread) ----
    // The connect key: the link opens, or closes a running link.
    void OnConnectButton() override;
    void ShowPromptBox(const CString& text, int code, const CString& caption) override;
    // ILineBLinkForm: the boxes, the key, the first requests of a link and
    // the form emptied when it closes.
    void ShowConnectFailed() override;
    void ShowUpgradeBox(const char* chinese, const char* english) override;
    void ShowLinkState(BOOL connected) override { SetConnectButtonState(connected); }
    void OnLinkOpening() override;
    void OnLinkClosed(int mode) override;
    void OnIdentityAccepted() override;
    void ShowVersionMismatch(BYTE digit) override;
    void SetConnectButtonState(BOOL connected);
    // A removed device goes to the link.
    BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData) override;
    // The engine's warning, as a box.
    void ShowWarning(const CString& text) override;
    // The link's IsConnected.
    BOOL IsConnected() const { return m_pLink->IsConnected(); }
    // TRUE once the initial update has run.
    BOOL IsInitialised() const { return m_initialised; }

    // ---- identity check, language, UI mode, commands, settings, program files ----
    static constexpr UINT kLanguageButton = 8800;
    static constexpr UINT kProgramButton = 8801;
    static constexpr UINT kSystemButton = 8802;
    static constexpr UINT kReportButton = 8803;
    static constexpr UINT kIgnoredNotice = 1324;
    // 1185: the processor's identity text arrived, for the link to judge.
    LRESULT OnDeviceVersion(WPARAM wParam, LPARAM lParam);
    // 1146: the processor's view mode (system item 52).
    LRESULT OnDeviceViewMode(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnoredNotice(WPARAM wParam, LPARAM lParam);
    // Re-labels the form (pictures, lists, texts) in the user's language.
    void ApplyLanguage();
    void OnLanguageButton();
    // The filters and the title of g_viewMode.
    void ApplyUiMode();
    void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) override;
    void OnProgramButton();
    void OnSystemButton();
    void OnReportButton();
    // The item's write frame into the send queue while the link is open.
    void QueueSystemItem(int item, int arg) override;
    // The program files; TRUE when done, FALSE when cancelled or failed
    // (with the message box).
    BOOL SaveProgramFile() override;
    BOOL OpenProgramFile() override;
    BOOL ChooseAllProgramsFile();
    BOOL SaveAllProgramsFile();
    BOOL OpenAllProgramsFile() override;

    // ---- program transfers and the processor's replies (user-interface
    // thread; nothing is queued while the link is closed) ----
    // The caller runs it inside the link's RunQueued. FALSE: the version
    // request alone;
    // TRUE: the whole set of device information, counted for the progress.
    void QueueDeviceInfoRequests(BOOL all);
    // Program n (0..20) read from the processor as the live program; until
    // its last block has arrived no edit is sent. For 0 the caller runs it
    // inside the link's RunQueued and the read continues its transfer. Link closed: the
    // failure box.
    void ReadPresetFromDevice(int n) override;
    // Stored programs 1..10 read into their slots of the image. Link
    // closed: the failure box.
    void ReadAllProgramsToFile() override;
    // The live program sent as program n (0..20): storeFirst, the model is
    // written into the image first; else the outputs are muted around it.
    // Link closed: the failure box.
    void SendProgramToDevice(int n, BOOL storeFirst) override;
    // The live program, the listening positions and stored programs 1..10
    // from the image, the outputs muted around the live part.
    void SendAllProgramsToDevice();
    // The form's reset after a disconnect; TRUE.
    BOOL CloseSerialLink();
    // Name edit 1002: the first 13 characters; label 2284: the prefixed name.
    void ShowFileName(const CString& name);
    // The live program's name from the image, as ShowFileName.
    void ShowLiveProgramName() override;
    // 1134: a whole program arrived as the live one (wParam its number).
    LRESULT OnLiveProgramRead(WPARAM wParam, LPARAM lParam);
    // 1135: stored program 10 of a read of all arrived.
    LRESULT OnProgramsReadDone(WPARAM wParam, LPARAM lParam);
    // 1136: the listening positions (or the crossover cap switch) arrived.
    LRESULT OnPositionsRead(WPARAM wParam, LPARAM lParam);
    // 1137: the output levels arrived.
    LRESULT OnStatusLevels(WPARAM wParam, LPARAM lParam);
    // 1143: an effect program's block arrived in the live effect area.
    LRESULT OnEffectBlockRead(WPARAM wParam, LPARAM lParam);

    // ---- the form's own controls of template 101, for those that look at
    // them (the start-up switches, tests) ----
    CFStatic& Graph() { return m_graph; }
    CEdit& NameEdit() { return m_editName; }
    CSkinTabCtrl& Tab() { return m_tab; }
    CXPButton& ConnectKey() { return m_btnConnect; }
    CGradientProgressCtrl& Progress() { return m_progress; }
    CTransparentStatic& PositionNameLabel() { return m_labelPosName; }
    CFontStatic& VersionLabel() { return m_labelVersion; }
    CStatic& Picture() { return m_picture; }
    CXPButton& ResetEqKey() { return m_btnResetEq; }
    CXPButton& CloseKey() { return m_btnClose; }
    CXPButton& MinimizeKey() { return m_btnMinimize; }
    CTransparentStatic& ModelLabel() { return m_labelModel; }
    CXPButton& EqBypassKey() { return m_btnEqBypass; }
    CXPButton& EqModeKey() { return m_btnEqCommand; }
    CXPButton& LanguageKey() { return m_btnLanguage; }
    CXPButton& ProgramKey() { return m_btnProgram; }
    CXPButton& SystemKey() { return m_btnSystem; }
    CXPButton& ReportKey() { return m_btnReport; }
    CXPButton& HelpKey() { return m_btnHelp; }
    CFont& NameFont() { return m_fontName; }
    // The transfer window (made in the controls' set-up; null before).
    CDisplayDlg* TransferWindow() const { return m_pTransferDlg.get(); }

private:
    // ---- the controls of template 101 ----
    CFStatic m_graph;                                  // 1000
    CEdit m_editName;                                  // 1002
    CSkinTabCtrl m_tab;                                // 1368
    CXPButton m_btnConnect;                            // 1413
    CGradientProgressCtrl m_progress;                  // 1414
    CTransparentStatic m_labelPosName;                 // 1483
    CFontStatic m_labelVersion;                        // 1873
    CStatic m_picture;                                 // 1970
    CXPButton m_btnResetEq;                            // 2228
    CXPButton m_btnClose;                              // 2281
    CXPButton m_btnMinimize;                           // 2282
    CTransparentStatic m_labelModel;                   // 2284
    CXPButton m_btnEqBypass;                           // 2299
    CXPButton m_btnEqCommand;                          // 2306
    CXPButton m_btnLanguage;                           // 8800
    CXPButton m_btnProgram;                            // 8801
    CXPButton m_btnSystem;                             // 8802
    CXPButton m_btnReport;                             // 8803
    CXPButton m_btnHelp;                               // 8804
    // Arial 16 weight 900 (name field, model label), Arial 20 weight 500
    // (position label).
    CFont m_fontName;
    CFont m_fontPosName;

public:
    // Line B's link: its engine, worker, device and sequences.
    std::unique_ptr<CLineBLink> m_pLink;

private:
    CMsgBox m_msgBox;
    std::unique_ptr<CDisplayDlg> m_pTransferDlg;
    CBitmap m_bmpBackCn;  // 285
    CBitmap m_bmpBackEn;  // 284

public:
    // The working folder and the file dialogs' patterns.
    CDataFolder m_folder;

    // ---- the firmware update and the help dialog ----
    static constexpr UINT kHelpCommand = 8804;
    // The help dialog, then on its OK the update dialog; afterwards no
    // update runs and the dialog's bar is gone.
    void OnHelpCommand();
    // 1175 and 1184 go to the link.
    LRESULT OnFirmwareDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirmwareRequired(WPARAM wParam, LPARAM lParam);

    // ---- the output equaliser page, the crossover of the selected output
    // and the equaliser reset (user-interface thread) ----
    // The page inside the tab, fitted to its area and hidden; handed the
    // form, the model and the curve display.
    void CreateOutputPage();
    COutputDlg* GetOutputPage() const { return m_pOutputPage.get(); }
    // The selected output's crossover controls (5500..5503, 5510..5513).
    CCrossoverPanel& Crossover() { return m_crossover; }
    // 1826 from a selector's list: wParam the list, lParam the entry.
    LRESULT OnDropListSelect(WPARAM wParam, LPARAM lParam);
    // "Reset" 2228: asks, then resets the selected output's link group.
    void OnResetEqButton();
    // Output n's bands to their default frequencies, flat and bypassed;
    // with a link open its block is queued (the caller runs it inside
    // RunQueued), the group's last one marked as the transfer's end.
    void ResetOutputEq(int n);
    // 2299 and 2306 hand the page its all-bypass and mode switches.
    void OnBypassAllButton();
    void OnEqModeButton();
    // IOutputPageHost. Nothing is queued while the link is closed.
    void RunQueued(const std::function<void()>& steps) override;
    void MuteLinkGroup(int output, BOOL mute) override;
    void SendOutputBlock(int output) override;
    void ResetGroupEq() override;
    void ResetGroupEqLocked() override;
    void ShowEqModeMirror(BOOL geq) override;
    void ShowBypassAllMirror(BOOL all) override;
    BOOL IsBypassAllMirrorOn() const override;
    CWnd* GetFormWnd() override { return this; }
    // ICrossoverPanelHost (with the two above).
    CKTV_Data* GetFormModel() const override;
    void RedrawCurve(int point) override;

    // ---- listening positions and delays ----
    static constexpr int kDelayWordMax = CDelaysPanel::kDelayWordMax;
    // The delay edits, steps and labels, the positions and the delay unit.
    CDelaysPanel& Delays() { return m_delays; }
    // The current position (0..3): send TRUE makes n current unless it is;
    // FALSE re-shows the current one.
    void SelectListeningPosition(int n, BOOL send);
    // IDelaysPanelHost (with IsLinkOpen, QueueSystemItem and GetFormWnd).
    CDSP827Doc* GetFormDocument() const override;
    const CString& GetModeFilePattern(BOOL open) const override;

    // ---- channel strips and output selection ----
    // The document's model, kept for the strips (null without a document).
    void BindData();
    CKTV_Data* m_pModel = nullptr;
    // The lamps, the polarity, line, on, name and channel keys, the volumes
    // and the master strip.
    CStripsPanel& Strips() { return m_strips; }
    // 10449 while a fader is dragged, 10450 when released (wParam its id),
    // handed to the strips. Both return 1.
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    // IStripsPanelHost (with GetBoundModel, GetCurrentOutput and
    // RedrawCurve): the name and channel keys choose output n unless it is
    // the current one.
    void OnChannelButton(int n) override;
    CFontStatic& ChannelLabel(int n) override;
    // SelectOutput in UI modes 1 and 2 only.
    void SelectOutputForMode(int n);
    // Output n becomes the one whose crossover and equaliser are edited and
    // whose curve is shown; n outside 0..5 changes nothing.
    void SelectOutput(int n);
    // 1124: a curve point was dragged (wParam its index).
    LRESULT OnCurvePointMoved(WPARAM wParam, LPARAM lParam);
    void ApplyCurvePoint(int point);
    // Every strip again from the model.
    void RefreshAllControls();

    // ---- sound mixing, output links, the window's drag and title keys ----
    static constexpr UINT kMixToggleBase = CMixingPanel::kMixToggleBase;
    static constexpr UINT kLinkKeyBase = CMixingPanel::kLinkKeyBase;
    static constexpr UINT kGroupComboBase = CMixingPanel::kGroupComboBase;
    static constexpr UINT kCloseKey = 2281;
    static constexpr UINT kMinimizeKey = 2282;
    // The source-mix toggles, link keys and group selectors.
    CMixingPanel& Mixing() { return m_mixing; }
    // Queues output n's whole-block frame (the caller runs it inside
    // RunQueued); the link group's last one asks for the end notice
    // and shows the transfer window.
    void QueueOutputBlock(int n, CSendData* block);
    // The main window moves with a press dragged on the form's surface.
    BOOL IsDraggingWindow() const { return m_windowDrag.IsDragging(); }
    void OnMinimizeButton();
    // The worker stops, then the program closes.
    void OnCloseButton();
    CMainWindowDrag m_windowDrag;

    // IMixingPanelHost (with MuteLinkGroup, RedrawCurve and GetFormWnd).
    CKTV_Data* GetBoundModel() const override;
    BOOL IsLinkOpen() const override;
    void KeepOwnSwitch(int n) override;
    void QueueCopiedBlock(int n, CSendData* block) override;
    void ShowCopiedOutput(int n) override;
    void ShowOutputSelected(int n, BOOL on) override;

protected:
    // The link groups' mutes (each output's on switch while held off).
    COutputGroups m_outputGroups;
    std::unique_ptr<COutputDlg> m_pOutputPage;

private:
    void ResetGroupEqBatch();
    void ReloadAfterReset();
    // The crossover controls' commands, handed to the panel.
    void OnHighPassDesignChanged();
    void OnHighPassSlopeChanged();
    void OnLowPassDesignChanged();
    void OnLowPassSlopeChanged();
    void OnHighPassFreqChanged();
    void OnLowPassFreqChanged();
    CCrossoverPanel m_crossover{*this};
    // The mixing panel's commands.
    void OnMixToggle(UINT id);
    void OnGroupComboCommand(UINT id);
    void OnLinkPairButton(UINT id);
    void OnLinkAllButton();
    // Whether output n closes its link group (the link keys decide).
    BOOL IsLinkGroupEnd(int n) const;
    CMixingPanel m_mixing{*this};


protected:
    // Tab 1368's selection: entry 3 keeps the output shown.
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    // 1174: the link reports the end of a bulk transfer.
    LRESULT OnTransferEnd(WPARAM wParam, LPARAM lParam);
    // 1178 (the link is lost) and 1179 (its device closed) go to the link.
    LRESULT OnLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnUsbLinkClosed(WPARAM wParam, LPARAM lParam);
    void OnConnectClicked();
    // The delay spins of every build and the source-mix toggles after them.
    static constexpr UINT kDelaySpinIdFirst = 2307;
    static constexpr UINT kDelaySpinIdLast = 2336;
    // The delays panel's commands.
    void OnDelayCommand(UINT id);
    BOOL OnDelaySpinCommand(UINT id);
    void OnStepClicked(UINT id);
    LRESULT OnStepRepeat(WPARAM wParam, LPARAM lParam);
    void OnPositionCommand(UINT id);
    void OnDelayUnitButton(UINT id);
    void OnModeFileOpen();
    void OnModeFileSave();
    void OnDelayManagerButton();

    // The strips' keys, spins and edits by id.
    void OnStripCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_initialised = FALSE;
    int m_nCurrentOutput = 0;
    CDelaysPanel m_delays{*this};
    CStripsPanel m_strips{*this};
};


// The main form while it exists; the frames and dialogs reach it here.
extern std::atomic<CDSP827View*> g_pMainView;

// What the main frame does first when asked to close: the main form's worker
// stops. Nothing without a form.
void StopMainViewWorker();

}  // namespace lineb

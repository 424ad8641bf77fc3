#pragma once
// The main view: the form over template 101 that paints the skin (bitmap
// 285) at its top-left corner and erases nothing, holds the three pages over
// its tab area and the keys of its title band (QE305ViewForm.cpp, the
// language in QE305ViewLanguage.cpp), and owns the link (CEditorLink: the
// engine, the worker, the transports and the firmware upload), the bar 1414
// and the transfer window. Whole presets, whole channels and runs of system
// items are queued only here (QE305ViewTransfers.cpp); single changes travel
// through the model's change scan, the link's change source.
#include <atomic>
#include <functional>
#include <memory>

#include "controls/BitButton.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/Show_Link.h"
#include "controls/SkinTabCtrl.h"
#include "controls/XPButton.h"
#include "editor/EditorProfile.h"
#include "frame/MainWindowDrag.h"
#include "frame/MsgBox.h"
#include "frame/UiLanguageTarget.h"
#include "link/DeviceIdentity.h"
#include "link/EditorLink.h"
#include "model/QE305Doc.h"
#include "model/TransferBuilder.h"
#include "pages/OutputMapLoader.h"
#include "pages/PageHost.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/Document.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FormView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Static.h"

using CQE305Document = CDocumentOf<CQE305Doc>;

class CDisplayDlg;
class CInPutDlg;
class CLevel_Delay_Dlg;
class CKTV_Data;
class CLockDataDlg;
class COutputDlg;

// The help files beside the program, found at start-up (user-interface
// thread).
extern CString g_helpFileCn;
extern CString g_helpFileEn;

class CQE305View : public CFormView,
                   public ILinkForm,
                   public IPageHost,
                   public IOutputMapLoader,
                   public IUiLanguageTarget {
    DECLARE_DYNCREATE(CQE305View)

public:
    static constexpr UINT IDD = 101;
    static constexpr UINT kProgressBarId = 1414;
    static constexpr COLORREF kProgressBackground = 0x808080;

    CQE305View();
    // With the network client's services given (tests fake reachability).
    explicit CQE305View(CNet_Socket::SServices netServices);
    ~CQE305View() override;

    // What a view made by its document template takes as its network
    // client's services (tests: loopback adapters and a fake ping); unset,
    // the system's.
    using NetServicesFactory = std::function<CNet_Socket::SServices()>;
    static void SetNetServicesFactory(NetServicesFactory factory);

    // The document's data, or null.
    CQE305Doc* GetQE305Doc() const;
    BOOL IsInitialised() const { return m_bInitialised; }

    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

    // ---- the form (QE305ViewForm.cpp) ----
    static constexpr UINT kPostInit = WM_USER + 156;       // 1180
    static constexpr UINT kShowLevelPage = WM_USER + 301;  // 1325
    // The network settings' key under the editor's settings root.
    static CString NetworkKey();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData) override;
    // Page 0 music input, 1 output, 2 level; hideCurrent FALSE shows the
    // current page again and ignores page.
    virtual void ShowPage(int page, BOOL hideCurrent);
    void ShowLevelPage() override;
    // Asks whether to save first, then ends the program (or stays).
    void OnExitButton();
    // The advanced settings dialog over the document's model (QE305ViewAdvanced.cpp);
    // menu 113's entry, which this editor never shows.
    static constexpr UINT kCmdAdvanced = 728;
    // The end of a factory default (the link's long command).
    LRESULT OnWifiDefaultDone(WPARAM wParam, LPARAM lParam);
    void ShowNetworkSettings() override;
    // The parameter report over the current preset: modal, without a
    // parent. Nothing in this editor calls it.
    void ShowReport();
    // The address and port the network link starts with: the settings'
    // "Address" and "Port" under NetworkKey() when valid, else the built-in.
    static void LoadNetworkSetting();
    void ResetOutputLinks() override;
    // Copies each used left/right role pair one way (0 left to right, 1
    // right to left) under one master mute; TRUE when the selected output
    // was a target.
    BOOL CopyLinkedPairs(int direction);
    // Makes the music input page redraw its input-source button unless
    // suppressed.
    void RefreshInputSourceButton() override;
    BOOL m_bSuppressSourceRefresh = FALSE;
    BOOL IsDragging() const { return m_drag.IsDragging(); }

    // ---- the language (QE305ViewLanguage.cpp) ----
    void OnLanguageButton();
    void ApplyLanguage();
    // The help dialog switched the language: the form follows while it exists.
    void OnUiLanguageSwitched() override
    {
        if (m_hWnd)
            ApplyLanguage();
    }
    // The text of tools entry 729 in English for a system locale.
    static CString LanguageEntryText(DWORD systemLcid);

    // The form's controls.
    CBitButton m_btnSpare;           // 2857
    CStatic m_staticSourceLabel;     // 2828
    CBitButton m_btnSource1;         // 2826
    CBitButton m_btnSource3;         // 2818
    CBitButton m_btnSource2;         // 2827
    CShow_Link m_linkStatus;         // 2776
    CBitButton m_btnMinimize;        // 2772
    CBitButton m_btnExit;            // 2773
    CBitButton m_btnPresetName;      // 2770
    CBitButton m_btnPageOutput;      // 2561
    CBitButton m_btnPageInput;       // 2562
    CBitButton m_btnPageLevel;       // 2563
    CXPButton m_btnSlot4;            // 2069
    CXPButton m_btnSlot3;            // 2068
    CXPButton m_btnSlot2;            // 2067
    CXPButton m_btnSlot1;            // 2066
    CEdit m_editName;                // 1002
    CXPButton m_btnModeMenu;         // 8801
    CXPButton m_btnSystem;           // 8803
    CXPButton m_btnReport;           // 8804
    CXPButton m_btnHelp;             // 8802
    CXPButton m_btnConnect;          // 1413
    CSkinTabCtrl m_tab;              // 1368
    CBitButton m_btnLanguage;        // 2856
    // The skin under the pages, both languages.
    static constexpr UINT kSkinBitmap = 285;
    CBitmap m_bmpSkinCn, m_bmpSkinEn;
    CBitmap m_bmpSourceLabelCn, m_bmpSourceLabelEn;
    CMenu m_menuPresets, m_menuTools, m_menuLink;
    CString m_szCurrentDir;
    CString m_szMyDocuments;
    CFont m_font16;
    CMsgBox m_msgBox;
    // The pages over the tab area, made at the initial update.
    std::unique_ptr<COutputDlg> m_pageOutput;
    std::unique_ptr<CInPutDlg> m_pageInput;
    std::unique_ptr<CLevel_Delay_Dlg> m_pageLevel;

    // ---- replies and view commands (QE305ViewReplies.cpp) ----
    static constexpr UINT kModeMenuButton = 8801;
    static constexpr UINT kFirstSlotButton = 2066;
    static constexpr UINT kLastSlotButton = 2069;
    static constexpr int kSlotCount = 4;
    // Positions of menu 112's entries that need the link.
    static constexpr int kLinkedModeEntries[5] = {0, 1, 2, 7, 8};
    // The identity this editor expects of its processor.
    SDeviceIdentity m_identity = EditorProfile().identity;
    void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) override;
    void OnModeMenuButton();
    // The mode menu's machine preset entries: the list of the processor's
    // stored presets in mode 0 load, 1 save as, 2 delete.
    static constexpr UINT kCmdLoadMachinePreset = 720;
    static constexpr UINT kCmdSaveMachinePreset = 721;
    static constexpr UINT kCmdDeleteMachinePreset = 722;
    void OnSlotButton(UINT id);
    void OnSourceButton(int mode);

    // ---- preset files and remembered folders (QE305ViewFiles.cpp) ----
    // Each TRUE when done; a cancelled dialog changes nothing but the
    // folder of a confirmed one.
    BOOL SavePresetFile();
    BOOL LoadPresetFile();
    BOOL LoadAllPresetsFile() override;
    BOOL WriteAllPresetsFile();
    BOOL LoadOutputMapFile() override;
    // The output map into a file of the map kind (an editor with a map
    // extension gets it added as for a preset).
    BOOL SaveOutputMapFile();
    // Folder kinds: 1 one preset, 2 all presets, 3 output map, 4 update
    // files; 0 only makes the key with its defaults.
    BOOL LoadFolderSetting(int kind);
    BOOL SaveFolderSetting(int kind);
    BOOL LoadCurveLineSetting();
    BOOL SaveCurveLineSetting() override;
    CString& Folder(int kind);
    // The name a file's title gives the live preset and the name shown.
    void SetPresetNameFromTitle(const CString& text);
    void ShowPresetName(int pending) override;
    void ShowReadBackPresetName();
    void ShowLoadedPresetName();
    void OnSaveAllPresetsCommand();

    // ---- the engine ----
    // Once the window exists: makes this view the target of the link's and
    // the model's notices, creates the hidden bar 1414 and the hidden
    // transfer window, and makes the model the link's change source. The
    // model is the one the change scan and the transfers work on (may be
    // null until a document is bound); it is set while the worker is stopped.
    BOOL SetUpEngine(CKTV_Data* model);
    CKTV_Data* GetModel() const { return m_pModel; }
    BOOL IsLinkRunning() const override { return m_link.IsLinkRunning(); }

    // ---- bulk transfers (user-interface thread) ----
    void SendMasterMute(BOOL restore) override;
    void SendSystemItem(int item, int preset) override;
    // Inside the caller's RunQueued when it continues a transfer.
    void SendAllPresets();
    void SendPreset(int preset, BOOL fromModel) override;
    void SendMusicInput(int channel) override;
    void SendOutput(int channel) override;
    void SendOutputUnlocked(int channel) override;
    void MuteOutputOnDevice(int channel) override;
    BOOL ReadAllPresetsFromDevice() override;
    void ReadPresetFromDevice(int preset) override;
    // Counts on from the caller's transfer (inside its RunQueued).
    void QueueDeviceInfoRequests(BOOL full);
    void SendOutputRouting(int output, int all) override;
    void SendPresetNameAndIndex(int preset);
    void CopyOutput(int from, int to) override;
    void CopyOutputWithRoleLimits(int from, int to) override;
    // Resets the selected output's band frequencies (and its link
    // partners'), then the output page shows the bands again.
    void ResetOutputEqFreqs() override;
    // Ends with the music input page showing the channel again.
    void ResetInputEqFreqs(int channel) override;
    void MarkSystemItem5Changed(BOOL changed) override;
    void MarkSystemItem2Changed(BOOL changed) override;
    // Holds the send queue around work, so its frames leave as one run.
    void RunAsOneTransfer(const std::function<void()>& work) override;
    void AcknowledgeStatusReport() override;

    // ---- firmware update (QE305ViewFirmware.cpp) ----
    // The open-file dialog for an update file: FALSE when cancelled or the
    // extension is not "bin" (the path is taken either way).
    BOOL ChooseFirmwareFile();
    // Reads g_firmwareFilePath into the images and resets the upload; a
    // file that cannot be read or holds no image gets the update-file
    // error box.
    BOOL LoadFirmwareFile();
    // The help dialog (help key 8802); when it ends by its firmware key the
    // update dialog follows (QE305ViewHelp.cpp).
    void OnHelpButton();
    // Menu entry 727: the update dialog.
    void OnFirmwareUpdateCommand();

    // ---- the form's side of connecting (QE305ViewConnect.cpp); connecting,
    // closing and what the link reports are m_link's ----
    static constexpr UINT kConnectMenu = 114;
    static constexpr UINT kCmdConnectUsb = 732;
    static constexpr UINT kCmdConnectNetwork = 733;
    static constexpr UINT kCmdChooseUsbFirst = 6600;
    static constexpr UINT kCmdChooseUsbLast = 6700;
    static constexpr int kPromptConnect = CEditorLink::kPromptConnect;  // closes itself after 2 s
    static constexpr int kPromptUpgrade = CEditorLink::kPromptUpgrade;
    // The connect button: disconnects a running link, else connects the one
    // way there is or offers the ways in a popup below the button.
    void OnConnectButton() override;
    void OnConnectUsbCommand();
    BOOL ShowsConnected() const { return m_bShowsConnected; }
    // One attempt of the update dialog's retries: the transport step, then
    // the rest.
    BOOL ConnectForUpgrade(BOOL moreAttempts);
    // The transport step of an attempt, on the retry thread (the link's).
    BOOL OpenUpgradeTransport() { return m_link.OpenUpgradeTransport(); }
    // The rest of the attempt on the user-interface thread, given the
    // transport step's outcome: TRUE when the upload runs.
    BOOL FinishUpgradeConnect(BOOL opened, BOOL moreAttempts);
    // The music input page the view's reloads reach (none: nothing shown).
    void SetMusicInputPage(CInPutDlg* page) { m_pMusicInputPage = page; }

    // The output page the view shows (null until it is made).
    void SetOutputPage(COutputDlg* page) { m_pOutputPage = page; }
    COutputDlg* GetOutputPage() const { return m_pOutputPage; }

    // ---- what the link asks of the view ----
    void ShowPromptBox(const CString& text, int code, const CString& caption) override;

    // The link: engine, worker, transports, firmware upload, connecting and
    // closing. Its form is this view.
    CEditorLink m_link;
    // The frames of the bulk transfers, and the master switch a mute saved.
    CTransferBuilder m_transfers;
    int m_nSavedChannelSwitch = 0;
    CKTV_Data* m_pModel = nullptr;
    CGradientProgressCtrl m_progress;
    // Folder of the last chosen update file: the file dialog's first folder.
    CString m_szFirmwareDir;

protected:
    DECLARE_MESSAGE_MAP()

    // What an editor's own view changes of this one.
    void OnInitialUpdate() override;
    // Binds the controls every editor's form has (link text, page, slot,
    // preset, menu and connect keys, progress bar, tab area).
    void BindSharedControls(CDataExchange* pDX);
    // Loads the preset, tools and connect menus (112, 113, 114); the tools
    // menu here keeps firmware update, help and about only.
    virtual void LoadMenus();
    // The output page object, created over template 136 in the tab area.
    virtual std::unique_ptr<COutputDlg> NewOutputPage();
    // The form shows the selected music input (a file or the device chose
    // it): here by the work-mode key of that input.
    virtual void ShowInputSelection(int input);
    // A language switch ends by invalidating the whole view.
    virtual BOOL InvalidatesAfterLanguage() const { return TRUE; }
    // The output page's copy of the connect key follows the link state.
    virtual BOOL CopiesLinkStateToOutputPage() const { return TRUE; }
    LRESULT OnOutputMapReceived(WPARAM wParam, LPARAM lParam);
    void ToggleLanguage(BOOL toggle);

private:
    void OnPageOutput();
    void OnPageInput();
    void OnPageLevel();
    LRESULT OnShowLevelPage(WPARAM wParam, LPARAM lParam);
    void OnMinimize();
    void OnSpareButton();
    // The System dialog over the document's model; the form's button 8803
    // is never shown, so only a command reaches it.
    void OnSystemButton();
    void OnAdvancedCommand();
    void OnCommThreadState(BOOL running) override;
    BOOL IsShowingNetworkSettings() override;
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    // The automatic connection once the window is up.
    LRESULT OnPostInit(WPARAM wParam, LPARAM lParam);
    // Stops the worker, releases the USB claim and ends the reachability
    // checks: before the program ends, however it is closed.
    void Teardown();
    // After a file load: the output page's strip lock goes when no output
    // has a role.
    void UnlockOutputStrips();
    // The processor's roles are known: the strip lock ends and the output
    // page enables its strips.
    void EndStripLock();
    void RefreshSpeakerGroups();
    // The device's identity text has arrived: reads the device back when it
    // matches, else closes the link (with a message for another version).
    LRESULT OnDeviceVersion(WPARAM wParam, LPARAM lParam);
    void ShowVersionMismatch();
    LRESULT OnPresetReadDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnAllPresetsReadDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnStatusReport(WPARAM wParam, LPARAM lParam);
    LRESULT OnTransferEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirmwareUpdateDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnNameTooLong(WPARAM wParam, LPARAM lParam);
    LRESULT OnSerialPortError(WPARAM wParam, LPARAM lParam);
    void OnMachinePresetCommand(UINT id);
    void OnMachinePresetDialog(int mode);
    // select FALSE only releases the current slot's button.
    void SelectSlot(int slot, BOOL select);
    void OnSourceButton1();
    void OnSourceButton2();
    void OnSourceButton3();
    // Selects the key of music input mode 1..3; with send, stores and sends
    // it (system item 5 first when its pending byte is set).
    void SetInputSourceMode(int mode, BOOL send);
    // Each output takes its role from the role table.
    void ApplyOutputRoleCodes();
    // The role table again from system item 6 (corrected there, not sent).
    void RebuildOutputRoles(BOOL noRefresh);
    BOOL ChooseAllPresetsFile();
    static BOOL IsMissingFolder(const CString& path);
    BOOL LoadFirmwareFolderSetting();
    BOOL SaveFirmwareFolderSetting();
    LRESULT OnPresetNameReset(WPARAM wParam, LPARAM lParam);
    void OnLoadPresetCommand();
    void OnSavePresetCommand();
    void OnLoadAllPresetsCommand();
    void ResetOutputBandFreqs(int output);
    static BOOL ReadDspMagic(CFile& file) { return CFirmwareUpload::ReadDspMagic(file); }
    static BOOL ReadMcuMagic(CFile& file) { return CFirmwareUpload::ReadMcuMagic(file); }
    // The update dialog, run modally; afterwards its bar and status line are
    // gone and no upgrade counts as running.
    void RunUpgradeDialog();
    void OnConnectNetworkCommand();
    void OnChooseUsbDevice(UINT id);
    LRESULT OnDeviceReachable(WPARAM wParam, LPARAM lParam);
    LRESULT OnNetConnectDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopPing(WPARAM wParam, LPARAM lParam);
    void ConnectDevice();
    void ShowLinkState(BOOL connected) override;
    // What a link opening and closing asks of the form (the link's calls).
    void OnLinkOpening() override;
    void OnLinkClosed(int mode) override;
    LRESULT OnLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirmwareOutdated(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpgradeConnectFailed(WPARAM wParam, LPARAM lParam);
    CInPutDlg* GetMusicInputPage() const { return m_pMusicInputPage; }
    // The form's connect button and link indicator, once it binds them.
    void BindLinkControls(CXPButton* connectButton, CShow_Link* indicator);

    // The role codes of system item 6 into the role table, duplicates and
    // unknown codes made 0; TRUE when something was corrected (and copied
    // back into the item).
    BOOL TakeRoleCodes();
    // The pages show what a read-back or a role change brought.
    void RefreshPagesAfterRead();
    // Queues the crossover group of each output in the mask (bit n: output
    // n) whose tweeter repair changed it on read-back (under the queue lock).
    void SendClampedCrossovers(int outputs);
    CString SettingsKey(const char* leaf) const;
    void ResetAllFolders();
    // A file dialog of a folder kind; the chosen path (a save gets the
    // extension added when it has another) and the name without it.
    BOOL ChooseFile(BOOL open, int kind, const CString& ext, const CString& filter, CString& path, CString& title);
    // Role codes no role table knows, as a file may hold them, become 0.
    void ClampLoadedRoles();
    void ShowNameOnButton(BOOL anyPreset);
    CString m_szFolders[4];

    CInPutDlg* m_pMusicInputPage = nullptr;
    // The form's pages and windows, made once at the initial update.
    void CreatePagesAndWindows();
    // Takes out of the drawing's clip the pages shown that paint all of
    // their windows.
    void LeaveOutCoveringPages(CDC* pDC);
    // The live name's fields and the level lamps, emptied when a link closes.
    void ClearLinkFields();
    CBitButton* PageButton(int page);
    CWnd* PageWindow(int page);

    COutputDlg* m_pOutputPage = nullptr;
    CXPButton* m_pConnectButton = nullptr;
    CShow_Link* m_pLinkIndicator = nullptr;
    BOOL m_bShowsConnected = FALSE;

    void ShowTransferWindow(BOOL modalOwner);
    // What a whole transfer shows once queued: the view's bar over its
    // count and the transfer window (sending: the preset name is not
    // checked meanwhile).
    std::function<void(int)> ShowWholeTransfer(BOOL sending);
    void SendMusicInputLocked(int channel);
    void SendOutputSteps(int channel);
    // A channel written into the live image and its whole block queued.
    template <class Channel>
    void QueueLiveBlock(Channel* ch, int blockType, int channel);
    // A channel's whole block, sent with the channel switched off around it.
    template <class Channel>
    void SendChannelBlock(Channel* ch, int blockType, int channel);
    void QueueOutputLevelOff(int channel);

    BOOL m_bInitialised = FALSE;
    std::unique_ptr<CDisplayDlg> m_pTransferDlg;
    std::unique_ptr<CLockDataDlg> m_pLogDlg;
    CMainWindowDrag m_drag;
    BOOL m_bTornDown = FALSE;
};

// The main view, once its engine is set up; null otherwise.
extern std::atomic<CQE305View*> g_pMainView;

#pragma once
// The main view. It paints the skin (bitmap 285) at its top-left corner and
// erases nothing, and it owns the link engine: the command engine and its
// send queue, the worker thread with its USB, network and serial cycles,
// the network client, the hidden bar 1414 and the transfer window. Whole
// presets, whole channels and runs of system items are queued only here
// (QE305ViewTransfers.cpp); single changes travel through the change scan.
#include <atomic>
#include <memory>

#include "controls/GradientProgressCtrl.h"
#include "link/FirmwareUpload.h"
#include "link/KTVCommand.h"
#include "link/LinkOwner.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "link/ViewLink.h"
#include "model/QE305Doc.h"
#include "pages/SystemItemSender.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

using CQE305Document = CDocumentOf<CQE305Doc>;

class CBitButton;
class CDisplayDlg;
class CInPutDlg;
class CKTV_Data;
class CShow_Link;

class CQE305View : public CView, public ILinkOwner, public ISystemItemSender {
    DECLARE_DYNCREATE(CQE305View)

public:
    static constexpr UINT kProgressBarId = 1414;
    static constexpr COLORREF kProgressBackground = 0x808080;

    CQE305View();
    // With the network client's services given (tests fake reachability).
    explicit CQE305View(CNet_Socket::SServices netServices);
    ~CQE305View() override;

    // The document's data, or null.
    CQE305Doc* GetQE305Doc() const;
    BOOL IsInitialised() const { return m_bInitialised; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

    // ---- the engine ----
    // Once the window exists: makes this view the target of the link's and
    // the model's notices, creates the hidden bar 1414 and the hidden
    // transfer window, and gives the worker its network cycle. The model is
    // the one the change scan and the transfers work on (may be null until a
    // document is bound); it is set while the worker is stopped.
    BOOL SetUpEngine(CKTV_Data* model);
    CKTV_Data* GetModel() const { return m_pModel; }
    BOOL IsLinkRunning() const { return m_link.m_bLinkRunning.load() != 0; }

    // ---- bulk transfers (user-interface thread) ----
    void SendMasterMute(BOOL restore);
    void SendSystemItem(int item, int preset) override;
    // The caller holds g_sendQueueLock.
    void SendAllPresets();
    void SendPreset(int preset, BOOL fromModel);
    void SendMusicInput(int channel);
    void SendOutput(int channel);
    void SendOutputUnlocked(int channel);
    void MuteOutputOnDevice(int channel);
    BOOL ReadAllPresetsFromDevice();
    void ReadPresetFromDevice(int preset);
    // The caller holds g_sendQueueLock.
    void QueueDeviceInfoRequests(BOOL full);
    void ResetTransferBar();
    void SendOutputRouting(int output, int all);
    void SendPresetNameAndIndex(int preset);
    void CopyOutput(int from, int to);
    void CopyOutputWithRoleLimits(int from, int to);
    void ResetOutputEqFreqs();
    void ResetOutputBandFreqs(int output);
    // Ends with the music input page showing the channel again.
    void ResetInputEqFreqs(int channel);
    void MarkSystemItem5Changed(BOOL changed) override;
    void MarkSystemItem2Changed(BOOL changed);

    // ---- firmware update (QE305ViewFirmware.cpp) ----
    // The open-file dialog for an update file: FALSE when cancelled or the
    // extension is not "bin" (the path is taken either way).
    BOOL ChooseFirmwareFile();
    // Reads g_firmwareFilePath into the images and resets the upload; a
    // file that cannot be read or holds no image gets the update-file
    // error box.
    BOOL LoadFirmwareFile();
    static BOOL ReadDspMagic(CFile& file) { return CFirmwareUpload::ReadDspMagic(file); }
    static BOOL ReadMcuMagic(CFile& file) { return CFirmwareUpload::ReadMcuMagic(file); }
    // The producers (link worker, send queue empty).
    void QueueKeepAlive();
    void QueueDspFrames();
    void QueueMcuFrames();

    // ---- connection management (QE305ViewConnect.cpp) ----
    static constexpr UINT kConnectMenu = 114;
    static constexpr UINT kCmdConnectUsb = 732;
    static constexpr UINT kCmdConnectNetwork = 733;
    static constexpr UINT kCmdChooseUsbFirst = 6600;
    static constexpr UINT kCmdChooseUsbLast = 6700;
    static constexpr int kPromptConnect = 2000;  // closes itself after 2 s
    static constexpr int kPromptUpgrade = 2001;
    static constexpr DWORD kDisconnectPauseMs = 500;
    // The connect button: disconnects a running link, else connects the one
    // way there is or offers the ways in a popup below the button.
    void OnConnectButton() override;
    void OnConnectUsbCommand();
    void OnConnectNetworkCommand();
    void OnChooseUsbDevice(UINT id);
    LRESULT OnDeviceReachable(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopPing(WPARAM wParam, LPARAM lParam);
    // Opens a free device of ours; TRUE sets USB mode.
    BOOL ConnectUsbDevice();
    BOOL ConnectUsbPath(const char* path) override;
    BOOL ConnectNetwork();
    void ConnectDevice();
    void DisconnectUsb();
    void DisconnectNetwork();
    BOOL ReopenUsb() override;
    void StopLink();
    void ShowLinkState(BOOL connected);
    BOOL ShowsConnected() const { return m_bShowsConnected; }
    void ShowConnectFailed();
    void ShowUsbConnectFailed() override;
    LRESULT OnLinkLost(WPARAM wParam, LPARAM lParam);
    LRESULT OnFirmwareOutdated(WPARAM wParam, LPARAM lParam);
    void StopLinkAfterUpgradeError() override;
    void AbortUpgrade();
    BOOL ConnectUsbForUpgrade(const char* path);
    BOOL ConnectNetForUpgrade();
    BOOL ConnectForUpgrade(BOOL moreAttempts);
    LRESULT OnUpgradeConnectFailed(WPARAM wParam, LPARAM lParam);
    // The music input page the view's reloads reach (none: nothing shown).
    void SetMusicInputPage(CInPutDlg* page) { m_pMusicInputPage = page; }
    CInPutDlg* GetMusicInputPage() const { return m_pMusicInputPage; }

    // The form's connect button and link indicator, once it binds them.
    void BindLinkControls(CBitButton* connectButton, CShow_Link* indicator);

    // ---- what the link asks of the view ----
    void QueueNextFirmwareFrames() override;
    void ShowPromptBox(const CString& text, int code, const CString& caption) override;

    // The engine and the link's worker state.
    CKTVCommand m_command;
    CKTVCommand* m_pCommand = &m_command;
    CViewLink m_link{&m_command, this};
    CNet_Socket m_netSocket;
    std::unique_ptr<CNetCycle> m_pNetCycle;
    int m_nTransferCount = 0;
    int m_nSavedMasterSwitch = 0;
    int m_nSavedChannelSwitch = 0;
    CKTV_Data* m_pModel = nullptr;
    CGradientProgressCtrl m_progress;
    CFirmwareUpload m_firmware;
    // Folder of the last chosen update file: the file dialog's first folder.
    CString m_szFirmwareDir;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The USB connect sequence once a device is open.
    void StartUsbLink();
    // Takes a free path as the device's and opens it.
    BOOL OpenFreeUsbPath(const char* path);
    // Closes the link of the current mode.
    void CloseByMode();
    void EmptyQueue();
    void ShowPrompt(const CString& chinese, const CString& english, int code);
    void SetUpgradeStatus(const CString& chinese, const CString& english);

    CInPutDlg* m_pMusicInputPage = nullptr;
    CBitButton* m_pConnectButton = nullptr;
    CShow_Link* m_pLinkIndicator = nullptr;
    BOOL m_bShowsConnected = FALSE;

    // Queues a frame with the next progress position and the bulk mark; a
    // refused (null) frame is neither queued nor counted.
    void QueueCounted(CSendData* frame);
    void Queue(CSendData* frame);
    void ShowTransferWindow(BOOL modalOwner);
    void SetViewBarRange();
    void StartCount();
    void SendMusicInputLocked(int channel);
    void SendOutputSteps(int channel);
    // A channel written into the live image and its whole block queued.
    template <class Channel>
    void QueueLiveBlock(Channel* ch, int blockType, int channel);
    // A channel's whole block, sent with the channel switched off around it.
    template <class Channel>
    void SendChannelBlock(Channel* ch, int blockType, int channel);
    void QueueOutputLevelOff(int channel);

    CBitmap m_bmpSkin;
    BOOL m_bInitialised = FALSE;
    std::unique_ptr<CDisplayDlg> m_pTransferDlg;
};

// The main view, once its engine is set up; null otherwise.
extern std::atomic<CQE305View*> g_pMainView;

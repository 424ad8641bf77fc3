#pragma once
// One editor's link to its processor, owned by its form: the command engine
// and its send queue, the worker thread with its USB cycles, the network
// client and cycle, the serial port and cycle, the firmware upload and its
// producers, the frame count of a bulk transfer, and the transport steps of
// connecting. What the form shows of it (the connect key, prompts, the
// network settings window) goes through ILinkForm; the worker's notices go
// to g_pMainViewWnd as before.
//
// The change source is what the worker sends whenever its queue runs empty:
// line A's or line B's model, each through the same one-method interface.
#include <memory>

#include "link/FirmwareUpload.h"
#include "link/KTVCommand.h"
#include "link/LinkOwner.h"
#include "link/LinkProfile.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "link/SerialCycle.h"
#include "link/SerialPort.h"
#include "link/ViewLink.h"
#include "platform/io/TcpSocket.h"

class IChangeSource;

class CEditorLink : public ILinkOwner {
public:
    // Codes of the prompt box: a prompt that closes itself after 2 s, and a
    // warning.
    static constexpr int kPromptConnect = 2000;
    static constexpr int kPromptUpgrade = 2001;

    // engine: the line's engine the worker feeds; null: line A's m_command.
    CEditorLink(ILinkForm* form, CNet_Socket::SServices netServices, const SLinkProfile& profile = SLinkProfile(),
                CReplyEngine* engine = nullptr);
    // The worker and the serial monitor go before the engine they feed.
    ~CEditorLink() override;
    CEditorLink(const CEditorLink&) = delete;
    CEditorLink& operator=(const CEditorLink&) = delete;

    // What the worker and the cycles send when the queue runs empty (may be
    // null). The network and serial cycles are made anew here while the
    // worker is stopped; with the worker running only the USB step follows.
    void SetChangeSource(IChangeSource* source);

    // The engine the worker feeds and the queue transfers fill.
    CReplyEngine& Engine() { return *m_pEngine; }

    BOOL IsLinkRunning() const { return m_worker.m_bLinkRunning.load() != 0; }
    // Stops the worker for good and shuts the serial port (its monitor).
    void StopWorker();
    // Drops every queued frame.
    void EmptyQueue();
    // Stops the worker, the serial monitor and the reachability checks and
    // releases the USB claim: before the program ends, however it is closed.
    void Teardown();

    // ---- connecting and closing (user-interface thread) ----
    // The USB link once a device is open: the queue emptied, the form's
    // first requests queued, the link shown up and the worker started.
    void StartUsbLink();
    // Connects over the network when no mode is set and the device answers
    // (the engine's notices to notifyWnd); else the failure prompt and no
    // mode. TRUE when the link runs.
    BOOL ConnectNetwork(HWND notifyWnd);
    // Close the link of their mode; the form empties its fields.
    void DisconnectUsb();
    void DisconnectNetwork();
    // FALSE, and nothing changed, when the port does not shut down.
    BOOL CloseSerialLink();
    // Closes the link of the current mode.
    void CloseByMode();
    // Stops a running worker and closes its link.
    void StopLink();
    // The link failed or went away (the worker's notice): the worker stops,
    // a running upgrade is reported failed, the failure is shown and the
    // link closed.
    void OnLinkLost();
    // The processor's firmware is too old: the link closes (a network
    // link's serial port too) and the warning is shown.
    void OnFirmwareOutdated();
    // The user ended an upgrade: the link closes and the notice is shown.
    void AbortUpgrade();
    // The failure prompt of the current mode.
    void ShowConnectFailed();
    // The update dialog's status line, in the user's language.
    static void SetUpgradeStatus(const CString& chinese, const CString& english);
    // The prompt box through the form, its caption by code (a warning for
    // kPromptUpgrade), the text in the user's language.
    void ShowPrompt(const CString& chinese, const CString& english, int code);

    // ---- the transport steps of connecting (user-interface thread) ----
    // Opens a free device of ours (looking again when the remembered path
    // is gone); TRUE sets USB mode.
    BOOL ConnectUsbDevice();
    // Takes a free path as the device's and opens it.
    BOOL OpenFreeUsbPath(const char* path);
    // The USB link through a free path, started. TRUE when it runs.
    BOOL ConnectUsbPath(const char* path) override;
    // The transport step of an upgrade's connection attempt, on the retry
    // thread: opens a device of ours (USB mode, under the USB path lock) or
    // the connection (network mode) and touches no window, box, queue or
    // worker. TRUE when open.
    BOOL OpenUpgradeTransport();
    // The upgrade's link once its transport is open: the queue emptied, the
    // upgrade marked running (over the network, the connection too) and the
    // worker started.
    void StartUpgradeLink(BOOL network);
    // A free device's path opened, or the network connected, for an upgrade,
    // which then starts. TRUE when it runs.
    BOOL ConnectUsbForUpgrade(const char* path);
    BOOL ConnectNetForUpgrade();
    // The rest of an update dialog's connection attempt on the
    // user-interface thread, given the transport step's outcome (formWnd:
    // the serial port's notices, and the notice that the network attempts
    // failed): TRUE when the upload runs.
    BOOL FinishUpgradeConnect(BOOL opened, BOOL moreAttempts, HWND formWnd);
    // The network attempts gave up (WM_UPGRADE_CONNECT_FAILED): the failure
    // is shown and, with no link running, no mode remains.
    void OnUpgradeConnectFailed();
    // An upgrade connection given up with no link running: what an attempt
    // opened is closed (its claim released) and no mode remains, so arrivals
    // and the reachability notice connect again.
    void AbandonUpgradeConnect();
    // The serial link on g_comPortName (57600 8N1) with its monitor thread,
    // which reports to notifyWnd.
    BOOL OpenSerialLink(HWND notifyWnd);

    // ---- bulk transfers' frames (the caller holds g_sendQueueLock) ----
    // A refused (null) frame is neither queued nor counted.
    void Queue(CSendData* frame);
    // Queued with the next progress position and the bulk mark.
    void QueueCounted(CSendData* frame);
    void StartCount() { m_nTransferCount = 0; }

    // ---- what the worker asks (ILinkOwner) ----
    BOOL ReopenUsb() override;
    // Closes the link; reports a failed upgrade when one was running.
    void StopLinkAfterUpgradeError() override;
    // The USB failure prompt, unless an upgrade runs.
    void ShowUsbConnectFailed() override;
    // The upload's next frames, one producer call's frames together (link
    // worker, send queue empty).
    void QueueNextFirmwareFrames() override;
    // The rest is the form's.
    void OnConnectButton() override { m_pForm->OnConnectButton(); }
    void ShowPromptBox(const CString& text, int code, const CString& caption) override
    {
        m_pForm->ShowPromptBox(text, code, caption);
    }
    void OnLinkOpening() override { m_pForm->OnLinkOpening(); }
    void ShowLinkState(BOOL connected) override { m_pForm->ShowLinkState(connected); }
    void OnLinkClosed(int mode) override { m_pForm->OnLinkClosed(mode); }
    void OnCommThreadState(BOOL running) override { m_pForm->OnCommThreadState(running); }
    BOOL IsShowingNetworkSettings() override { return m_pForm->IsShowingNetworkSettings(); }
    void ShowNetworkSettings() override { m_pForm->ShowNetworkSettings(); }

    CKTVCommand m_command;
    CViewLink m_worker;
    CNet_Socket m_netSocket;
    CSerialPort m_serialPort;
    std::unique_ptr<CNetCycle> m_pNetCycle;
    std::unique_ptr<CSerialCycle> m_pSerialCycle;
    CFirmwareUpload m_firmware;
    // Frames counted for the transfer bar since StartCount.
    int m_nTransferCount = 0;

private:
    CReplyEngine* m_pEngine;
    ILinkForm* m_pForm;
    IChangeSource* m_pChangeSource = nullptr;
};

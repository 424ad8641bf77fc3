#pragma once
// A line-A editor's link to its processor, owned by its form: the link core
// (worker, USB, firmware upload, transfers' frames) with line A's command
// engine and its send queue, the network client and cycle, and the serial
// port and cycle. What the form shows of it (the connect key, prompts, the
// network settings window) goes through ILinkForm; the worker's notices go
// to g_pMainViewWnd as before.
//
// The change source is what the worker sends whenever its queue runs empty:
// line A's or line B's model, each through the same one-method interface.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkCore.h"
#include "link/NetCycle.h"
#include "link/Net_Socket.h"
#include "link/SerialCycle.h"
#include "link/SerialPort.h"
#include "platform/io/TcpSocket.h"

class IChangeSource;

class CEditorLink : public CLinkCore {
public:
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
    void SetChangeSource(IChangeSource* source) override;

    // Stops the worker for good and shuts the serial port (its monitor).
    void StopWorker() override;
    // Stops the worker, the serial monitor and the reachability checks and
    // releases the USB claim: before the program ends, however it is closed.
    void Teardown();

    // ---- connecting and closing (user-interface thread) ----
    // Between stopping the worker and closing the link, the connect key
    // leaves the device this long.
    static constexpr DWORD kDisconnectPauseMs = 500;
    // The connect key while the link runs: the worker stops (at once) and
    // the link of the current mode closes kDisconnectPauseMs later, the
    // window going on meanwhile. Nothing is shown.
    void Disconnect();
    // A close Disconnect left waiting is made now (a new link, an update or
    // the program's end does not wait for its pause); nothing otherwise.
    void FinishPendingClose() override;
    BOOL IsClosePending() const { return m_nCloseTimer != 0; }
    // The connect key: a running link is closed (Disconnect) and a connect
    // under way stopped; TRUE then. FALSE when neither was: the form offers
    // the ways to connect.
    BOOL CloseOnConnectKey();
    // The devices of ours that no editor has claimed, looked for anew.
    std::vector<CString> FreeUsbPaths();
    BOOL IsNetworkReachable() const { return m_netSocket.m_bReachable.load() != 0; }
    // USB mode on the first free device of ours that opens, the link
    // started; else the USB failure prompt and no mode.
    void ConnectUsb();
    // The link through the given free path; else the USB failure prompt.
    void ConnectUsbChoice(const char* path);
    // Connects again by the mode a view left set when it was made anew
    // (firstRequests queues what the processor is asked first over USB).
    // Over the network nothing starts while that mode is set, only the
    // worker.
    void ConnectByMode(HWND notifyWnd, const std::function<void()>& firstRequests);
    // Connects over the network when no mode is set: the mode becomes 2 at
    // once and a thread of the link's pings the device and connects (up to
    // seconds), the window going on meanwhile. The outcome comes to
    // notifyWnd as WM_NET_CONNECT_DONE, handed to FinishNetworkConnect.
    // FALSE, and nothing started, while a mode is set (a link runs or a
    // connect is under way); with no thread to be had, the failure prompt
    // and no mode. stopChecks: once the link runs, WM_STOP_PING goes to
    // notifyWnd too (the reachability notice's connect).
    BOOL ConnectNetwork(HWND notifyWnd, BOOL stopChecks = FALSE);
    BOOL IsConnectPending() const { return m_pConnectThread != nullptr; }
    // A network connect's outcome (WM_NET_CONNECT_DONE's parameters): the
    // link starts, the engine's notices to the window given to
    // ConnectNetwork (TRUE), or the failure prompt and no mode. The notice
    // of a connect stopped meanwhile changes nothing.
    BOOL FinishNetworkConnect(WPARAM attempt, LPARAM opened);
    // A connect under way ends now, its ping or connect cut short: no
    // prompt, no mode, its notice ignored.
    void StopPendingConnect();
    // Close the link of their mode; the form empties its fields.
    void DisconnectNetwork();
    // FALSE, and nothing changed, when the port does not shut down.
    BOOL CloseSerialLink();
    // Closes the link of the current mode.
    void CloseByMode() override;
    // The link failed or went away (the worker's notice): the worker stops,
    // a running upgrade is reported failed, the failure is shown and the
    // link closed.
    void OnLinkLost();
    // The processor's firmware is too old: the link closes (a network
    // link's serial port too) and the warning is shown.
    void OnFirmwareOutdated();
    // The user ended an upgrade: the link closes and the notice is shown;
    // meanwhile the upload writes no status or bar.
    void AbortUpgrade();
    // The upload's last step was answered (its end notice): the link
    // closes and success is shown. An upload already reported failed or
    // stopped is left alone.
    void OnUpgradeDone();
    // The failure prompt of the current mode.
    void ShowConnectFailed();

    // ---- the transport steps of connecting (user-interface thread) ----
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
    // An update dialog's first connection attempt: the link stopped, the
    // mode set (1 USB through path, 2 network) and, with open, the
    // transport opened. TRUE when the upgrade runs; else the mode stays for
    // the retries.
    BOOL StartUpgradeConnect(int mode, const char* path, BOOL open);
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

    CKTVCommand m_command;
    CNet_Socket m_netSocket;
    CSerialPort m_serialPort;
    std::unique_ptr<CNetCycle> m_pNetCycle;
    std::unique_ptr<CSerialCycle> m_pSerialCycle;

protected:
    void StopConnecting() override { StopPendingConnect(); }

private:
    static void CALLBACK OnCloseTimer(HWND, UINT, UINT_PTR id, DWORD);
    void ForgetCloseTimer();
    static UINT ConnectThreadProc(LPVOID param);

    // The thread of a network connect under way (null: none), the event
    // that cuts it short, and what its notice is checked and sent by.
    CWinThread* m_pConnectThread = nullptr;
    HANDLE m_hConnectStop = nullptr;
    HWND m_connectNotify = nullptr;
    WPARAM m_nConnectAttempt = 0;
    BOOL m_bConnectStopsChecks = FALSE;

    // The thread timer of a close Disconnect left waiting (0: none).
    UINT_PTR m_nCloseTimer = 0;
};

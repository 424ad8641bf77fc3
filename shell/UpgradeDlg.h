#pragma once
// The firmware update dialog: the update file, the choice of device (a
// popup below Update when there is a choice), the upload's bar and status
// line, which the link writes while it is open. A connection that cannot be
// made at once is retried by its retry thread, which lives exactly as long
// as the dialog's window: whenever the dialog closes the thread is ended
// and joined, and whatever a last attempt opened meanwhile is closed.
#include <memory>

#include "controls/FramedGroupBox.h"
#include "frame/FirmwareDlgBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Static.h"
#include "shell/UpData_Thread.h"

class CQE305View;
class ISerialPortSource;

class CUpgradeDlg : public CFirmwareDlgBase {
public:
    static constexpr UINT IDD = 270;
    static constexpr UINT kPortList = 1898;
    static constexpr UINT kChooseMenu = 114;
    static constexpr UINT kCmdUsb = 732;
    static constexpr UINT kCmdNetwork = 733;
    static constexpr UINT kCmdUsbFirst = 6600;
    static constexpr UINT kCmdUsbLast = 6700;
    static constexpr int kWidth = 397;
    static constexpr int kHeight = 160;

    CUpgradeDlg(CQE305View* view, CWnd* pParent = nullptr);
    ~CUpgradeDlg() override;

    // Where the port list's ports come from (tests); null: the system's.
    static void SetPortSource(ISerialPortSource* source);

    CEdit m_editPath;                  // 1882
    CButton m_btnBrowse;               // 1883
    CStatusStatic m_staticStatus;      // 1886
    CGradientProgressCtrl m_progress;  // 1414
    CButton m_btnUpdate;               // 1881
    CButton m_btnQuit;                 // 1891
    CFramedGroupBox m_groupFile;       // 1889
    CStatic m_staticHexFile;           // 1878
    CStatic m_staticTool;              // 1887
    CFramedGroupBox m_groupInterface;  // 1890
    CButton m_radioUsb, m_radioWifi, m_radioCom;  // 1798, 1880, 1888
    CComboBox m_comboPorts;            // 1898
    int m_nConnectResult = 0;
    // Started with the dialog, ended and joined when it closes.
    std::unique_ptr<CUpData_Thread> m_pUpdateThread;
    CMenu m_menuChoose;
    // Filled from the port list; no upgrade uses it.
    CString m_strComPort;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnClose() override;
    void OnDestroy() override;

    void OnUpdate();
    void OnBrowse();
    void OnQuit();
    void OnChooseUsb();
    void OnChooseUsbN(UINT id);
    void OnChooseNetwork();
    void StartUsbUpgrade(const CString& path);
    void StartNetUpgrade();
    LRESULT OnConnectResult(WPARAM wParam, LPARAM lParam);
    void FillComPortList();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Takes the path field's file, loads it, connects by mode (1 USB with
    // path, 2 network); not connected, the retries start.
    void StartUpgrade(int mode, const CString& path);
    // Ends the retry thread and takes back what it left open; the bar and
    // status line are no longer the link's.
    void EndRetries();
    void TrackChoice(CMenu& popup);

    CQE305View* m_pView;
    BOOL m_bClosing = FALSE;
};

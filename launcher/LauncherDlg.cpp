/*
 * Shows the editor keys and starts the chosen editor after a short progress display. A click goes
 * through OnEditorButton to OnLaunchEditor, which checks the copies already running, finds the
 * file and starts the step timer. OnTimer fills the bar and calls StartEditor; after a good start
 * a second timer leads to EndLaunch, after a failed one EndLaunch follows at once. m_bLaunching is
 * set for that whole time: it turns further clicks away and puts off closing.
 */
#include "launcher/LauncherDlg.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "apps/EditorList.h"
#include "platform/base/Locale.h"
#include "platform/gdi/PaintDC.h"
#include "platform/io/ProcessStarter.h"
#include "platform/io/ProcessTable.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Icon.h"

namespace {

constexpr DWORD kChineseLocale = 0x0804;

const CBitButton::SRules kLauncherKeyRules{true, CLauncherDlg::kHandCursor};

// Made on first use and kept until the program ends, so the dialog can hold a plain pointer to it.
IProcessTable& SystemProcessTable()
{
    static CProcProcessTable table;
    return table;
}

IProcessStarter& SystemProcessStarter()
{
    static CDetachedProcessStarter starter;
    return starter;
}

// The whole path of the current directory; "" when it cannot be read.
CString LauncherCurrentFolder()
{
    // The error_code form does not throw. Callers treat the empty result as no folder.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? CString() : CString(here.string().c_str());
}

BOOL LauncherIsFile(const CString& path)
{
    struct stat st {};
    // A directory of the right name, or a path that cannot be read, counts as not found.
    return ::stat(path.GetString(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLauncherDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1000, 1006, &CLauncherDlg::OnEditorButton)
END_MESSAGE_MAP()

const std::array<SLauncherButton, CLauncherDlg::kButtons>& CLauncherDlg::Buttons()
{
    // The position in this table ties a key to its control in m_btnEditor and its name in
    // m_exeName, so the order matters and the ids need not ascend.
    static const std::array<SLauncherButton, kButtons> buttons = {{
        {1001, editor_list::dsp827.fileName, 135, 136, 136},
        {1006, editor_list::dsp827a.fileName, 142, 143, 143},
        {1000, editor_list::dsp827a2.fileName, 133, 134, 134},
        {1002, editor_list::dsp_qe305.fileName, 137, 138, 138},
        {1003, editor_list::w740_app.fileName, 139, 140, 140},
    }};
    return buttons;
}

// Services passed in are held by pointer and must outlive the dialog.
CLauncherDlg::CLauncherDlg(const SLauncherServices& services, CWnd* pParent)
    : CDialog(IDD, pParent),
      m_btnEditor{CBitButton(kLauncherKeyRules), CBitButton(kLauncherKeyRules), CBitButton(kLauncherKeyRules),
                  CBitButton(kLauncherKeyRules), CBitButton(kLauncherKeyRules)},
      m_pProcesses(services.processes ? services.processes : &SystemProcessTable()),
      m_pStarter(services.starter ? services.starter : &SystemProcessStarter()),
      m_strOwnFolder(services.ownFolder.IsEmpty() ? GetOwnExecutableFolder() : services.ownFolder)
{
}

void CLauncherDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, static_cast<int>(Buttons()[static_cast<size_t>(i)].id), m_btnEditor[static_cast<size_t>(i)]);
    DDX_Control(pDX, kProgressId, m_progress);
    DDX_Control(pDX, kStatusId, m_staticStatus);
}

BOOL CLauncherDlg::OnInitDialog()
{
    // The base call runs the data exchange that binds the controls, so it has to come before they
    // are given pictures and a range.
    CDialog::OnInitDialog();
    m_hIcon = ::LoadIcon(nullptr, 128u);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // Only this exact locale selects the Chinese picture and texts; any other gets the second
    // picture and English.
    m_bChinese = GetSystemDefaultLCID() == kChineseLocale;
    m_bmpBackChinese.LoadBitmap(kBackChinese);
    m_bmpBackOther.LoadBitmap(kBackOther);
    for (size_t i = 0; i < Buttons().size(); ++i) {
        const SLauncherButton& b = Buttons()[i];
        m_btnEditor[i].SetBitmaps(b.normal, b.hover, b.pressed, 0, 0, 0);
        m_exeName[i] = b.exeName;
    }
    m_progress.SetBkColor(kBarColour);
    m_progress.SetBitmap(kTile, TRUE);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_brush.CreateSolidBrush(kBarColour);
    return TRUE;
}

void CLauncherDlg::OnPaint()
{
    // The paint context is made even when there is no picture, since it marks the window as
    // painted; otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    CBitmap& back = m_bChinese ? m_bmpBackChinese : m_bmpBackOther;
    if (back.GetSafeHandle())
        DrawBitmapAt(&dc, back, 0, 0);
}

HBRUSH CLauncherDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kStatusId)) {
        pDC->SetTextColor(RGB(255, 255, 255));
        // The text background matches the returned brush, so no box shows around the letters. The
        // brush stays the dialog's and must outlive the control's painting.
        pDC->SetBkColor(kBarColour);
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The base version would close the dialog.
void CLauncherDlg::OnOK() {}

BOOL CLauncherDlg::PreTranslateMessage(MSG* pMsg)
{
    // A focused key would take Enter as its own click.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Only Enter meant for this dialog or its children is swallowed, so a message box still
        // gets its own.
        CWnd* target = FromHandlePermanent(pMsg->hwnd);
        if (target && (target == this || IsChild(target)))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CLauncherDlg::OnCancel()
{
    if (m_bLaunching) {
        // The wish to close is kept, and EndLaunch carries it out.
        m_bCloseRequested = TRUE;
        return;
    }
    CDialog::OnCancel();
}

void CLauncherDlg::OnEditorButton(UINT nID)
{
    for (size_t i = 0; i < Buttons().size(); ++i) {
        if (Buttons()[i].id == nID)
            OnLaunchEditor(m_exeName[i]);
    }
}

int CLauncherDlg::CountRunningInstances(const CString& name)
{
    return static_cast<int>(ProcessesNamed(*m_pProcesses, name.GetString()).size());
}

BOOL CLauncherDlg::FindEditor(const CString& name, CString& path, CString& foldersLookedIn) const
{
    foldersLookedIn.Empty();
    // The same folder twice is looked in once.
    std::vector<CString> folders{LauncherCurrentFolder()};
    // The current directory comes first, so a copy of the editor there wins over the one beside
    // the launcher.
    if (m_strOwnFolder != folders[0])
        folders.push_back(m_strOwnFolder);
    for (const CString& folder : folders) {
        if (folder.IsEmpty())
            continue;
        // A folder such as "/" already ends in a slash and gets no second one.
        const CString candidate = folder + (folder.Right(1) == "/" ? "" : "/") + name;
        if (LauncherIsFile(candidate)) {
            path = candidate;
            return TRUE;
        }
        // A hit in the second folder leaves the first one in this list, so it is meaningful only
        // when FALSE is returned.
        foldersLookedIn += (foldersLookedIn.IsEmpty() ? "" : "\n") + folder;
    }
    return FALSE;
}

void CLauncherDlg::ShowLauncherMessage(const CString& english, const CString& chinese)
{
    AfxMessageBox(m_bChinese ? chinese : english, MB_OK);
}

void CLauncherDlg::OnLaunchEditor(const CString& name)
{
    // Covers the pause after the start as well, so a double click starts one copy.
    if (m_bLaunching)
        return;
    m_nRunningCount = CountRunningInstances(name);
    // With five copies running a sixth may start; with six the click is refused.
    if (m_nRunningCount >= kMaxCopies) {
        ShowLauncherMessage(name + "number of runs too much", name + "打开次数过多");
        return;
    }
    CString folders;
    if (!FindEditor(name, m_strLaunchPath, folders)) {
        ShowLauncherMessage("Cannot find \"" + name + "\" in:\n" + folders,
                            "找不到 \"" + name + "\"，已查找：\n" + folders);
        return;
    }
    // Taken at the click, together with the path, so both belong to the same moment.
    m_strLaunchFolder = LauncherCurrentFolder();
    m_bLaunching = TRUE;
    m_nLaunchCount = 0;
    m_staticStatus.SetWindowText(m_bChinese ? "程序正在启动中...." : "Starting....");
    m_staticStatus.EnableWindow(TRUE);
    m_staticStatus.ShowWindow(SW_SHOW);
    m_progress.SetPos(0);
    m_progress.ShowWindow(SW_SHOW);
    // The bar takes 101 steps of 10 ms, so the editor starts about a second after the click at the
    // earliest.
    SetTimer(kStepTimer, kStepMs, nullptr);
}

void CLauncherDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kStepTimer) {
        if (!m_bLaunching) {
            KillTimer(kStepTimer);
            return;
        }
        ++m_nLaunchCount;
        m_progress.SetPos(m_nLaunchCount);
        if (m_nLaunchCount >= kLaunchSteps) {
            // Stopped before the start, because a failure opens a message box whose own loop would
            // go on delivering ticks.
            KillTimer(kStepTimer);
            StartEditor();
        }
        return;
    }
    if (nIDEvent == kSettleTimer) {
        // Timers repeat until they are killed, and this one is wanted once.
        KillTimer(kSettleTimer);
        EndLaunch();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CLauncherDlg::StartEditor()
{
    CString error;
    // An unreadable current directory is passed as null instead of an empty path.
    if (m_pStarter->StartDetached(m_strLaunchPath.GetString(),
                                  m_strLaunchFolder.IsEmpty() ? nullptr : m_strLaunchFolder.GetString(), error)) {
        SetTimer(kSettleTimer, kSettleMs, nullptr);
        return;
    }
    // The bar and the launching flag are reset before the message box opens, so the dialog behind
    // it is back in its idle state.
    EndLaunch();
    ShowLauncherMessage("Cannot start \"" + m_strLaunchPath + "\": " + error,
                        "无法启动 \"" + m_strLaunchPath + "\"：" + error);
}

void CLauncherDlg::EndLaunch()
{
    m_progress.ShowWindow(SW_HIDE);
    m_staticStatus.SetWindowText("");
    m_staticStatus.ShowWindow(SW_HIDE);
    m_nLaunchCount = 0;
    m_bLaunching = FALSE;
    // The base OnCancel is called directly. The request is cleared first, so it is acted on once.
    if (m_bCloseRequested) {
        m_bCloseRequested = FALSE;
        CDialog::OnCancel();
    }
}

#include "w740/ui/W740View.h"

#include <algorithm>
#include <sys/stat.h>

#include "link/LinkMessages.h"
#include "model/InputSourceTable.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/UiLanguage.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/base/Trace.h"
#include "platform/host/DesktopOpen.h"
#include "platform/ui/DataExchange.h"
#include "w740/ui/OutputDlg.h"
#include "w740/ui/W740VersionDlg.h"

namespace w740 {

namespace {

constexpr UINT kW740PresetMenu = 112;
constexpr UINT kW740ToolsMenu = 113;
// Bytes of system item 2: the selected music input, the input mode, the
// input source.
constexpr int kW740Item2Input = kSysInputBlock + 0;
constexpr int kW740Item2Mode = kSysInputBlock + 1;
constexpr int kW740Item2Source = kSysInputBlock + 4;

}  // namespace

IMPLEMENT_DYNCREATE(CW740View, CQE305View)

BEGIN_MESSAGE_MAP(CW740View, CQE305View)
    ON_BN_CLICKED(CW740View::kSettingsButton, &CW740View::OnSettingsButton)
    ON_COMMAND(CW740View::kCmdLanguage, &CW740View::OnLanguageCommand)
    ON_COMMAND(CW740View::kCmdHelpFile, &CW740View::OnHelpFileCommand)
    ON_COMMAND(CW740View::kCmdAbout, &CW740View::OnAboutCommand)
    ON_MESSAGE(WM_OUTPUT_MAP_RECEIVED, &CW740View::OnRolesReceived)
END_MESSAGE_MAP()

void CW740View::DoDataExchange(CDataExchange* pDX)
{
    // The form has none of line A's language, work-mode and spare keys.
    CFormView::DoDataExchange(pDX);
    BindSharedControls(pDX);
}

void CW740View::OnInitialUpdate()
{
    const BOOL first = !IsInitialised();
    CQE305View::OnInitialUpdate();
    if (!first)
        return;
    // The worker lives from here to the exit, parked between links.
    if (!m_link.m_worker.m_pCommThread)
        m_link.m_worker.StartCommThread();
    // The preset name's field: grey on its disabled face, from the left.
    m_btnPresetName.SetDisabledTextColor(RGB(179, 179, 179));
    m_btnPresetName.SetDisabledTextOffsetX(65);
    m_btnPresetName.SetDisabledTextOffsetY(0);
}

std::unique_ptr<::COutputDlg> CW740View::NewOutputPage()
{
    auto page = std::make_unique<w740::COutputDlg>(&m_tab);
    page->SetMapHost(this);
    return page;
}

void CW740View::LoadMenus()
{
    // The tools menu keeps all five entries, the language first.
    m_menuPresets.LoadMenu(kW740PresetMenu);
    m_menuTools.LoadMenu(kW740ToolsMenu);
    m_menuLink.LoadMenu(kConnectMenu);
}

void CW740View::ShowInputSelection(int)
{
    // No work-mode keys: the pages' selectors show the selection.
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->RefreshSelectors();
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->RefreshChannelSelectors();
}

void CW740View::ShowPage(int page, BOOL hideCurrent)
{
    CQE305View::ShowPage(page, hideCurrent);
    // The output and level pages refresh as line A's; the music input page
    // shows its channel again too.
    if (g_currentPage == 0 && m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->LoadChannel();
}

BOOL CW740View::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const WPARAM key = pMsg->wParam;
        // First, so Enter never reaches the Tab rule.
        if (key == VK_RETURN || key == VK_ESCAPE) {
            SetFocus();
            return FALSE;
        }
        if (key == VK_TAB) {
            if (g_currentPage == 0 && m_pageInput && m_pageInput->m_hWnd)
                m_pageInput->OnTabKey();
            else if (g_currentPage == 1 && m_pageOutput && m_pageOutput->m_hWnd)
                m_pageOutput->FocusFirstField();
            else if (g_currentPage == 2 && m_pageLevel && m_pageLevel->m_hWnd)
                m_pageLevel->OnTabKey();
            return FALSE;
        }
    }
    return CFormView::PreTranslateMessage(pMsg);
}

void CW740View::OnSettingsButton()
{
    CMenu* popup = m_menuTools.GetSubMenu(0);
    if (!popup)
        return;
    CRect button;
    m_btnHelp.GetWindowRect(&button);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, button.left, button.bottom + 2, this);
}

void CW740View::OnLanguageCommand()
{
    ToggleLanguage(TRUE);
}

void CW740View::OnHelpFileCommand()
{
    const CString& file = IsChineseUi() ? g_helpFileCn : g_helpFileEn;
    struct stat st {};
    if (::stat(file.GetString(), &st) != 0 || !S_ISREG(st.st_mode)) {
        TRACE("help file %s not found\n", file.GetString());
        return;
    }
    if (reinterpret_cast<intptr_t>(ShellExecute(m_hWnd, "open", file, nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
        TRACE("help file %s not opened\n", file.GetString());
}

void CW740View::OnAboutCommand()
{
    CVersionDlg about(this);
    about.DoModal();
}

LRESULT CW740View::OnRolesReceived(WPARAM wParam, LPARAM lParam)
{
    int input, mode, source;
    {
        // The reply engine stores the system bytes under the model lock.
        CModelLock lock;
        input = g_systemSettings[kW740Item2Input];
        mode = g_systemSettings[kW740Item2Mode];
        source = g_systemSettings[kW740Item2Source];
    }
    // A row the table lacks selects nothing; any source past the last one
    // (255: none) is none.
    g_inputSources.SelectRow(input, mode);
    g_inputSources.selected = std::min(source, CInputSourceTable::kSources - 1);
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->RefreshSelectors();
    return OnOutputMapReceived(wParam, lParam);
}

}  // namespace w740

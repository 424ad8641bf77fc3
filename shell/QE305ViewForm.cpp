// The main view as a form: its start-up (controls, pages, windows, the
// network setting, the automatic connection), page switching, keys, the
// window drag by the background, minimising and leaving the program, and
// the view operations the file and read-back paths use.
// Before any header that brings Qt's keyword macros.
#include "model/SpeakerGroups.h"

#include <unistd.h>

#include "controls/DialogBrush.h"
#include "link/LinkGlobals.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/base/SettingsStore.h"
#include "platform/gdi/DC.h"
#include "platform/host/DocumentsFolder.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/WinApp.h"
#include "shell/LockDataDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"
#include "shell/SaveData_Dlg.h"

namespace {

// Sets up the main view once, lays three pages over the tab area and switches between them, and
// closes the link when the program is left. OnInitialUpdate builds the engine, the pages and the
// settings in that order, then posts kPostInit, and OnPostInit opens the connection. g_currentPage
// is the shared page index (0 music input, 1 output, 2 level) that PageButton and PageWindow turn
// into a key and a window. The last methods keep output links, strips and speaker groups in step
// with the model when presets are loaded, and most of them work without a page window.
constexpr UINT kSourceLabelCn = 757;
constexpr UINT kSourceLabelEn = 756;
constexpr UINT kPresetMenu = 112;
constexpr UINT kToolsMenu = 113;
// A COLORREF holds blue in the high byte and red in the low one, so this is red 0xE3, green 0xE4,
// blue 0xEE.
constexpr COLORREF kTabBack = 0x00EEE4E3;
constexpr DWORD kClearedStyles = 0x4000 | WS_THICKFRAME | WS_BORDER | 0x0200;

}  // namespace

void CQE305View::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, 2857, m_btnSpare);
    DDX_Control(pDX, 2828, m_staticSourceLabel);
    // The control numbers do not follow the member names: sources 1 and 2 are 2826 and 2827, but
    // source 3 is 2818.
    DDX_Control(pDX, 2826, m_btnSource1);
    DDX_Control(pDX, 2818, m_btnSource3);
    DDX_Control(pDX, 2827, m_btnSource2);
    BindSharedControls(pDX);
    DDX_Control(pDX, 2856, m_btnLanguage);
}

void CQE305View::BindSharedControls(CDataExchange* pDX)
{
    DDX_Control(pDX, 2776, m_linkStatus);
    DDX_Control(pDX, 2772, m_btnMinimize);
    DDX_Control(pDX, 2773, m_btnExit);
    DDX_Control(pDX, 2770, m_btnPresetName);
    DDX_Control(pDX, 2561, m_btnPageOutput);
    DDX_Control(pDX, 2562, m_btnPageInput);
    DDX_Control(pDX, 2563, m_btnPageLevel);
    // Slots 1 to 4 have the numbers 2066 to 2069 in rising order, though they are bound from the
    // last to the first.
    DDX_Control(pDX, 2069, m_btnSlot4);
    DDX_Control(pDX, 2068, m_btnSlot3);
    DDX_Control(pDX, 2067, m_btnSlot2);
    DDX_Control(pDX, 2066, m_btnSlot1);
    DDX_Control(pDX, 1002, m_editName);
    DDX_Control(pDX, 8801, m_btnModeMenu);
    DDX_Control(pDX, 8803, m_btnSystem);
    DDX_Control(pDX, 8804, m_btnReport);
    DDX_Control(pDX, 8802, m_btnHelp);
    DDX_Control(pDX, 1413, m_btnConnect);
    DDX_Control(pDX, kProgressBarId, m_progress);
    DDX_Control(pDX, 1368, m_tab);
}

BOOL CQE305View::PreCreateWindow(CREATESTRUCT& cs)
{
    // The styles are removed before the base class sees the structure, so the window is created
    // without a border or a sizing frame.
    cs.style &= ~kClearedStyles;
    return CFormView::PreCreateWindow(cs);
}

void CQE305View::OnInitialUpdate()
{
    // The framework can call this again for the same view; a second pass must not create the pages
    // and windows anew, so it runs the base class only.
    if (m_bInitialised) {
        CFormView::OnInitialUpdate();
        return;
    }
    CFormView::OnInitialUpdate();
    m_bmpSkinCn.LoadBitmap(kSkinBitmap);
    m_bmpSkinEn.LoadBitmap(kSkinBitmap);
    m_bmpSourceLabelCn.LoadBitmap(kSourceLabelCn);
    m_bmpSourceLabelEn.LoadBitmap(kSourceLabelEn);
    CQE305Doc* doc = GetQE305Doc();
    // Stands before CreatePagesAndWindows, which hands m_pModel to the pages. Without a document
    // the engine is given a null model.
    SetUpEngine(doc ? doc->GetModel() : nullptr);

    m_szCurrentDir = GetWorkingFolder();
    g_currentDirectory = m_szCurrentDir;
    g_helpFileCn = m_szCurrentDir + "/CH_Help.chm";
    g_helpFileEn = m_szCurrentDir + "/EN_Help.chm";
    // Every folder setting falls back to this path, so it has to be known before any of them is
    // loaded or reset.
    m_szMyDocuments = GetDocumentsFolder();
    m_link.m_worker.m_bLinkRunning = 0;

    // The calls after this one work on the pages and controls made here: the language, the slot,
    // the shown page and the input selection.
    CreatePagesAndWindows();
    ToggleLanguage(FALSE);
    SelectSlot(0, FALSE);
    // With FALSE nothing is hidden and g_currentPage stays as it is; the page it names is simply
    // shown for the first time.
    ShowPage(g_currentPage, FALSE);
    ShowInputSelection(g_systemSettings[kSysInputBlock]);
    m_link.m_worker.RegisterHidNotification();
    if (g_viewMode == 1 || g_viewMode == 2) {
        if (CWnd* main = AfxGetMainWnd())
            main->SetWindowText(g_modelName);
    }

    auto log = std::make_unique<CLockDataDlg>(this);
    if (log->Create()) {
        // The view owns the dialog and g_pLogDlg only borrows it, so the global pointer is valid
        // no longer than m_pLogDlg. If Create fails, neither is set here.
        m_pLogDlg = std::move(log);
        g_pLogDlg = m_pLogDlg.get();
    }
    m_msgBox.CreateHostWindow(this);

    // Set first because LoadFirmwareFolderSetting writes Folder(4) into the settings when its key
    // does not exist yet.
    Folder(4) = m_szMyDocuments;
    LoadFirmwareFolderSetting();
    m_link.m_worker.EnsureUsbRegistryKey();
    // Kind 0 stores no folder. The call is made for its side effect: if the folder key is missing,
    // it is created with default values.
    SaveFolderSetting(0);
    LoadCurveLineSetting();
    LoadNetworkSetting();

    CRect client;
    GetClientRect(&client);
    m_drag.Attach(this, client);
    m_bInitialised = TRUE;
    // Posted, not called, so the connection is opened from the message loop after this start-up
    // has returned.
    PostMessage(kPostInit, 0, 0);
}

void CQE305View::CreatePagesAndWindows()
{
    m_progress.SetBkColor(kProgressBackground);

    m_btnPresetName.SetDisabledBitmaps(718, 716);
    m_btnPresetName.SetDisabledTextColor(RGB(255, 255, 255));
    m_btnPresetName.SetDisabledTextAlign(0);
    m_btnPresetName.SetDisabledTextOffsetX(80);
    m_btnPresetName.SetDisabledTextOffsetY(2);
    m_btnPresetName.SetWindowText("");

    m_linkStatus.StartBlink();

    m_btnMinimize.SetBitmaps(4946, 4947, 4947, 0, 0, 0);
    m_btnExit.SetBitmaps(4948, 4949, 4949, 0, 0, 0);
    m_btnSpare.SetBitmaps(4946, 4947, 4947, 0, 0, 0);

    m_tab.SetBackColor(kTabBack);
    m_tab.SetDrawMode(2);
    CSkinTabCtrl::SetLookFlags(TRUE, CSkinTabCtrl::kTabBorders | CSkinTabCtrl::kColouredTabs |
                                         CSkinTabCtrl::kHighlightSelected | CSkinTabCtrl::kGradient |
                                         CSkinTabCtrl::kBordersOnAll);
    m_tab.Invalidate();
    m_tab.SetItemSize(CSize(-1, -20));

    // The pages: children of the tab area, each given the view and the
    // model, hidden and laid over the tab's client area.
    std::unique_ptr<COutputDlg> output = NewOutputPage();
    // A page moves into its member only after Create has succeeded; otherwise the local pointer
    // destroys it and the member stays empty. Later code therefore tests the member before using
    // it.
    if (output && output->Create(COutputDlg::IDD, &m_tab))
        m_pageOutput = std::move(output);
    auto input = std::make_unique<CInPutDlg>(&m_tab);
    if (input->Create(CInPutDlg::IDD, &m_tab)) {
        input->BindData(m_pModel);
        input->SetView(this);
        m_pageInput = std::move(input);
        // The engine side gets a plain pointer; ownership stays with m_pageInput.
        SetMusicInputPage(m_pageInput.get());
    }
    auto level = std::make_unique<CLevel_Delay_Dlg>(&m_tab);
    if (level->Create(CLevel_Delay_Dlg::IDD, &m_tab)) {
        level->SetView(this);
        level->SetModel(m_pModel);
        m_pageLevel = std::move(level);
    }
    CRect area;
    m_tab.GetClientRect(&area);
    // All three pages cover the same rectangle, so they start hidden and ShowPage lets one through
    // at a time. The output page is hidden through its own ShowPage, the others through
    // ShowWindow.
    for (int page = 0; page < 3; ++page) {
        if (CWnd* w = PageWindow(page)) {
            if (w == m_pageOutput.get())
                m_pageOutput->ShowPage(SW_HIDE);
            else
                w->ShowWindow(SW_HIDE);
            w->MoveWindow(&area);
        }
    }
    if (m_pageInput) {
        // Its pictures come from its own language switch; its controls
        // show the input mode once.
        m_pageInput->ApplyLanguage();
        m_pageInput->ApplyInputMode(FALSE);
        m_pageInput->ShowWindow(SW_HIDE);
    }
    if (m_pageLevel)
        m_pageLevel->RefreshLanguage();

    // SetFont does not take over the font, and three controls share it, so it is a member and not
    // a local object.
    m_font16.CreateFont(16, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    m_editName.SetFont(&m_font16);
    m_btnPresetName.SetDisabledFont(&m_font16);
    m_linkStatus.SetFont(&m_font16);

    // The output page works on the model and reaches this view as the
    // main view; it shows the selected output once.
    if (m_pageOutput) {
        m_pageOutput->SetModel(m_pModel);
        m_pageOutput->SetView(this);
        m_pageOutput->SetMapLoader(this);
        m_pageOutput->ShowPage(SW_HIDE);
        SetOutputPage(m_pageOutput.get());
        // Comes last, after the model, the view and the map loader have been set, because the
        // refresh fills the page from them.
        m_pageOutput->RefreshAll();
    }

    LoadMenus();

    m_btnLanguage.SetBitmaps(846, 845, 848, 0, 0, 0);

    // The page keys stand at the top left, the music input page's first;
    // every page is reachable from them.
    for (CBitButton* key : {&m_btnPageInput, &m_btnPageOutput, &m_btnPageLevel}) {
        key->EnableWindow(TRUE);
        key->ShowWindow(SW_SHOW);
    }
    BindLinkControls(&m_btnConnect, &m_linkStatus);
}

void CQE305View::LoadMenus()
{
    m_menuPresets.LoadMenu(kPresetMenu);
    m_menuTools.LoadMenu(kToolsMenu);
    m_menuLink.LoadMenu(kConnectMenu);
    if (CMenu* tools = m_menuTools.GetSubMenu(0)) {
        // Its language and Advanced entries; firmware update, help and
        // about stay.
        tools->DeleteMenu(0, MF_BYPOSITION);
        // The first deletion moves the next entry up to position 0, so the same call repeated
        // removes the first two entries.
        tools->DeleteMenu(0, MF_BYPOSITION);
    }
}

// ---- pages ----

CBitButton* CQE305View::PageButton(int page)
{
    switch (page) {
    case 0: return &m_btnPageInput;
    case 1: return &m_btnPageOutput;
    case 2: return &m_btnPageLevel;
    default: return nullptr;
    }
}

CWnd* CQE305View::PageWindow(int page)
{
    CWnd* w = nullptr;
    switch (page) {
    case 0: w = m_pageInput.get(); break;
    case 1: w = m_pageOutput.get(); break;
    case 2: w = m_pageLevel.get(); break;
    default: break;
    }
    // A page without a window is reported as null, so callers can treat "never created" and "no
    // window" alike.
    return w && w->m_hWnd ? w : nullptr;
}

void CQE305View::ShowPage(int page, BOOL hideCurrent)
{
    // The old key and page are looked up through g_currentPage, so they must be hidden before the
    // index changes. When hideCurrent is FALSE, the page argument has no effect.
    if (hideCurrent) {
        if (CBitButton* key = PageButton(g_currentPage); key && key->m_hWnd)
            key->SetSelected(FALSE);
        if (CWnd* shown = PageWindow(g_currentPage); shown && shown->m_hWnd) {
            if (shown == m_pageOutput.get())
                m_pageOutput->ShowPage(SW_HIDE);
            else
                shown->ShowWindow(SW_HIDE);
        }
        g_currentPage = page;
    }
    // An index outside 0 to 2 has no key, and nothing is shown for it.
    CBitButton* key = PageButton(g_currentPage);
    if (!key)
        return;
    if (key->m_hWnd)
        key->SetSelected(TRUE);
    if (CWnd* shown = PageWindow(g_currentPage); shown && shown->m_hWnd) {
        // The level page shows the model as it is now.
        if (g_currentPage == 2 && m_pageLevel)
            m_pageLevel->Refresh();
        if (shown == m_pageOutput.get()) {
            // The output page is made visible first and then told to show its channel; the other
            // pages need only ShowWindow.
            m_pageOutput->ShowPage(SW_SHOW);
            m_pageOutput->ShowChannel();
        } else {
            shown->ShowWindow(SW_SHOW);
        }
    }
}

void CQE305View::OnPageOutput()
{
    // Pressing the key of the page already shown does nothing, which avoids hiding and showing it
    // again.
    if (g_currentPage != 1)
        ShowPage(1, TRUE);
}

void CQE305View::OnPageInput()
{
    if (g_currentPage != 0)
        ShowPage(0, TRUE);
}

void CQE305View::OnPageLevel()
{
    if (g_currentPage != 2)
        ShowPage(2, TRUE);
}

LRESULT CQE305View::OnShowLevelPage(WPARAM, LPARAM)
{
    // Makes no test for the current page: if the level page is already up, it is hidden, refreshed
    // and shown again.
    ShowPage(2, TRUE);
    return 0;
}

CString CQE305View::NetworkKey()
{
    return EditorSettingsKey("Network");
}

void CQE305View::ShowLevelPage()
{
    // Posted: the page that asks is still inside its own handler.
    if (m_hWnd)
        PostMessage(kShowLevelPage, 0, 0);
}

void CQE305View::OnTabSelChange(NMHDR*, LRESULT* pResult)
{
    // The pages are switched by their keys, never by the tab.
    *pResult = 0;
}

// ---- keys, painting, the drag ----

BOOL CQE305View::PreTranslateMessage(MSG* pMsg)
{
    // Returning FALSE lets the key go on to the focused control, but past the base class and its
    // own key handling.
    if (pMsg->message == WM_KEYDOWN) {
        const WPARAM key = pMsg->wParam;
        if (key == VK_TAB || key == VK_RETURN) {
            // Plain keys on the music input and level pages; the output
            // page moves its focus on to one of its entries.
            if (g_currentPage == 0 || g_currentPage == 2)
                return FALSE;
            if (g_currentPage == 1) {
                if (m_pageOutput && m_pageOutput->m_hWnd)
                    m_pageOutput->FocusFirstField();
                return FALSE;
            }
        }
        // On pages 0 to 2 Return has already been dealt with above, so in practice this catches
        // Escape: the focus leaves the edit field and goes to the view.
        if (key == VK_RETURN || key == VK_ESCAPE) {
            SetFocus();
            return FALSE;
        }
    }
    return CFormView::PreTranslateMessage(pMsg);
}

HBRUSH CQE305View::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CFormView::OnCtlColor(pDC, pWnd, nCtlColor);
    // The base class runs first and its brush is kept for all other control types; only the dialog
    // background is replaced. The brush returned belongs to g_dialogBrush.
    if (nCtlColor == CTLCOLOR_DLG)
        return static_cast<HBRUSH>(g_dialogBrush.GetSafeHandle());
    return brush;
}

BOOL CQE305View::OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
{
    return m_link.m_worker.OnDeviceChange(nEventType, static_cast<LPARAM>(dwData));
}

// ---- the title band's keys ----

void CQE305View::OnMinimize()
{
    PostMainWindowCommand(SC_MINIMIZE);
}

void CQE305View::OnSpareButton()
{
    CRect rect;
    m_btnSpare.GetWindowRect(&rect);
}

void CQE305View::OnSystemButton()
{
    // The model the engine works on: the document's.
    CCurSYSDlg dlg(nullptr);
    // The dialog gets the model before DoModal, since it has no other moment to receive it while
    // it runs.
    dlg.m_pData = GetModel();
    dlg.DoModal();
}

void CQE305View::OnExitButton()
{
    // Cancel stays in the program, Yes leaves only if the file was written, and any other answer
    // leaves without saving.
    CSaveData_Dlg question(this);
    question.m_bCanSave = TRUE;
    question.DoModal();
    if (question.m_nResult == IDCANCEL)
        return;
    // A preset not saved (the dialog cancelled, the file not written) keeps
    // the editor open: nobody is left believing it was.
    if (question.m_nResult == IDYES && !SavePresetFile())
        return;
    // The link is shut down before the close command is posted, so it no longer runs when the main
    // window begins to close.
    Teardown();
    PostMainWindowCommand(SC_CLOSE);
}

void CQE305View::Teardown()
{
    if (m_bTornDown)
        return;
    // Set before the link is torn down, so a further call, even one made during the teardown,
    // returns at once.
    m_bTornDown = TRUE;
    m_link.Teardown();
}

// ---- start-up ----

void CQE305View::LoadNetworkSetting()
{
    CSettingsStore& settings = CSettingsStore::Default();
    CString text, address;
    // The stored text must also parse as a device address; the parsed form, not the raw text, is
    // used. Otherwise the default address applies.
    if (settings.GetString(NetworkKey().GetString(), "Address", text) && CNet_Socket::ParseDeviceAddress(text, address))
        SetDeviceIpAddress(address);
    else
        SetDeviceIpAddress(g_defaultDeviceIpAddress);
    DWORD port = 0;
    // The port is judged apart from the address, so a bad one does not discard a good address. A
    // stored 0 or 70000 gives the default port.
    if (settings.GetNumber(NetworkKey().GetString(), "Port", port) && port >= 1 && port <= 65535)
        g_devicePort = static_cast<int>(port);
    else
        g_devicePort = kDefaultDevicePort;
}

LRESULT CQE305View::OnPostInit(WPARAM, LPARAM)
{
    if (m_link.ConnectUsbDevice())
        m_link.StartUsbLink();
    // Started whether or not a USB device was found, so the network side does not depend on the
    // USB result.
    m_link.m_netSocket.StartPingTimer();
    return 0;
}

void CQE305View::ClearLinkFields()
{
    // Clears what is shown only; the name in g_currentPreset is left as it is.
    if (m_editName.m_hWnd)
        m_editName.SetWindowText("");
    if (m_btnPresetName.m_hWnd) {
        m_btnPresetName.SetWindowText("");
        m_btnPresetName.Invalidate();
    }
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->ClearLevelLamps();
}

// ---- operations for the file and read-back paths ----

void CQE305View::ResetOutputLinks()
{
    const BOOL page = m_pOutputPage && m_pOutputPage->m_hWnd;
    // The marks are taken off while the model still holds the old links; InitOutputLinks comes
    // after. The buttons and the graph follow once the links are gone, and the model part runs
    // even without a page.
    if (page)
        m_pOutputPage->ClearLinkedMarks(g_selectedOutput);
    if (m_pModel)
        m_pModel->InitOutputLinks();
    g_outputLinkOn = 0;
    if (page) {
        m_pOutputPage->ReleasePairLinkButtons();
        if (CFStatic* graph = m_pOutputPage->GetGraph())
            graph->Redraw(-1);
    }
}

void CQE305View::UnlockOutputStrips()
{
    if (m_pOutputPage && m_pOutputPage->m_hWnd)
        m_pOutputPage->UnlockStripsIfNoRoles();
}

void CQE305View::EndStripLock()
{
    // Works once for each wait: the first call ends it, and later ones return until
    // g_firstDataPending is set again.
    if (!g_firstDataPending)
        return;
    g_firstDataPending = 0;
    // The page's own lock goes too where it differs from the wait (W740's map lock).
    if (m_pOutputPage && m_pOutputPage->m_hWnd) {
        m_pOutputPage->EndStripLockFlag();
        m_pOutputPage->UpdateOutputBlocks();
    }
}

void CQE305View::RefreshSpeakerGroups()
{
    // The groups are rebuilt even when the page has no window, and before RefreshAll, so the page
    // does not draw the old ones.
    g_speakerGroups.Build();
    if (m_pageOutput && m_pageOutput->m_hWnd)
        m_pageOutput->RefreshAll();
}

BOOL CQE305View::CopyLinkedPairs(int direction)
{
    BOOL selectedWasTarget = FALSE;
    // All pairs are copied in one queued job, and selectedWasTarget is returned after it, so
    // RunQueued must have finished the job by then.
    m_link.RunQueued([&] {
        SendMasterMute(FALSE);
        for (const SRolePair& pair : g_orderedRolePairs) {
            // Pairs are skipped with continue, never with a return, so the closing
            // SendMasterMute(TRUE) is still reached.
            if (!pair.used)
                continue;
            // Direction 0 copies first to second, any other value the reverse. For the pair 2 and
            // 3, direction 0 gives source 2 and target 3; direction 1 gives source 3 and target 2.
            const int source = direction == 0 ? pair.first : pair.second;
            const int target = direction == 0 ? pair.second : pair.first;
            // Keeps both numbers within outputs 0 to 7 before target is used as an array index.
            if (source < 0 || source > 7 || target < 0 || target > 7)
                continue;
            // The target records its source as its link group: for source 2 and target 3, entry 3
            // becomes 2.
            g_outputLinkGroup[target] = source;
            CopyOutput(source, target);
            // Tells the caller that the output now selected has received new values.
            if (target == g_selectedOutput)
                selectedWasTarget = TRUE;
        }
        SendMasterMute(TRUE);
    });
    return selectedWasTarget;
}

void CQE305View::RefreshInputSourceButton()
{
    // While the flag is set, a refresh is dropped and not made up for later.
    if (!m_bSuppressSourceRefresh && m_pMusicInputPage)
        m_pMusicInputPage->RefreshSourceButton();
}

std::unique_ptr<COutputDlg> CQE305View::NewOutputPage()
{
    // Makes the object only; its window comes from Create in CreatePagesAndWindows, which also
    // copes with a null result.
    return std::make_unique<COutputDlg>(&m_tab);
}

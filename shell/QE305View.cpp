#include "shell/QE305View.h"

#include "frame/AppMessageBox.h"
#include "link/LinkWindows.h"
#include "model/KTV_Data.h"
#include "model/ModelNotices.h"
#include "model/UiLanguage.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/PromptBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Surface.h"
#include "platform/io/TcpSocket.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "shell/LockDataDlg.h"
#include "shell/QE305TransferDlg.h"

IMPLEMENT_DYNCREATE(CQE305View, CFormView)

std::atomic<CQE305View*> g_pMainView{nullptr};
CString g_helpFileCn;
CString g_helpFileEn;

namespace {

CQE305View::NetServicesFactory& NetServicesFactorySlot()
{
    static CQE305View::NetServicesFactory factory;
    return factory;
}

CNet_Socket::SServices DefaultNetServices()
{
    const auto& factory = NetServicesFactorySlot();
    return factory ? factory() : CNet_Socket::SServices();
}

}  // namespace

void CQE305View::SetNetServicesFactory(NetServicesFactory factory)
{
    NetServicesFactorySlot() = std::move(factory);
}

CQE305View::CQE305View() : CQE305View(DefaultNetServices())
{
}

CQE305View::CQE305View(CNet_Socket::SServices netServices)
    : CFormView(IDD), m_link(this, std::move(netServices), EditorLinkProfile())
{
}

CQE305View::~CQE305View()
{
    // The worker and the serial monitor must be gone before the windows
    // they report to.
    m_link.StopWorker();
    if (g_pMainView.load() == this)
        g_pMainView = nullptr;
}

CQE305Doc* CQE305View::GetQE305Doc() const
{
    auto* doc = dynamic_cast<CQE305Document*>(GetDocument());
    return doc ? &doc->Data() : nullptr;
}

BOOL CQE305View::SetUpEngine(CKTV_Data* model)
{
    if (!m_hWnd)
        return FALSE;
    m_pModel = model;
    m_link.SetChangeSource(model);
    g_pMainView = this;
    SetLinkNoticeWindow(m_hWnd);
    g_modelNoticeWnd = m_hWnd;
    g_pLinkCommand = &m_link.m_command;
    m_link.m_command.SetNotifyWnd(m_hWnd);
    if (!m_progress.m_hWnd) {
        // The form's bar when the template made it, else one of our own.
        const BOOL bound = GetDlgItem(kProgressBarId) ? m_progress.SubclassDlgItem(kProgressBarId, this)
                                                      : m_progress.Create(WS_CHILD, CRect(0, 0, 0, 0), this,
                                                                          kProgressBarId);
        if (!bound)
            return FALSE;
        m_progress.SetBkColor(kProgressBackground);
    }
    if (!m_pTransferDlg) {
        auto dlg = std::make_unique<CQE305TransferDlg>(this, m_link.BulkTransferWord());
        if (!dlg->Create())
            return FALSE;
        m_pTransferDlg = std::move(dlg);
        SetTransferDlg(m_pTransferDlg.get());
    }
    return TRUE;
}

void CQE305View::OnDestroy()
{
    // However the program is closed, nothing of the link outlives the view.
    Teardown();
    if (m_pageInput) {
        if (m_pMusicInputPage == m_pageInput.get())
            SetMusicInputPage(nullptr);
        m_pageInput->DestroyWindow();
    }
    if (m_pageLevel)
        m_pageLevel->DestroyWindow();
    if (m_pageOutput) {
        if (m_pOutputPage == m_pageOutput.get())
            SetOutputPage(nullptr);
        m_pageOutput->DestroyWindow();
    }
    if (m_pLogDlg) {
        if (g_pLogDlg == m_pLogDlg.get())
            g_pLogDlg = nullptr;
        m_pLogDlg->DestroyWindow();
        m_pLogDlg.reset();
    }
    if (m_pTransferDlg) {
        if (g_pTransferDlg == m_pTransferDlg.get())
            SetTransferDlg(nullptr);
        m_pTransferDlg->DestroyWindow();
        m_pTransferDlg.reset();
    }
    if (g_pMainView.load() == this) {
        g_pMainView = nullptr;
        SetLinkNoticeWindow(nullptr);
        g_modelNoticeWnd = nullptr;
        g_pLinkCommand = nullptr;
    }
    m_link.m_command.SetNotifyWnd(nullptr);
    CFormView::OnDestroy();
}

void CQE305View::LeaveOutCoveringPages(CDC* pDC)
{
    // A page shown over the tab area that paints all of its window is
    // painted right after the view (it is invalidated with it): the skin
    // under it would only be covered, and its tiles there stay packed.
    if (!pDC || pDC->IsPrinting() || !m_tab.GetSafeHwnd())
        return;
    CRect tabArea;
    m_tab.GetClientRect(&tabArea);
    m_tab.ClientToScreen(&tabArea);
    for (int page = 0; page < 3; ++page) {
        CWnd* w = PageWindow(page);
        if (!w || !w->IsWindowVisible() || w->GetParent() != &m_tab)
            continue;
        const BOOL covers = w == m_pageOutput.get()  ? m_pageOutput->BackgroundCoversPage()
                            : w == m_pageInput.get() ? m_pageInput->BackgroundCoversPage()
                                                     : m_pageLevel->BackgroundCoversPage();
        CRect area;
        w->GetWindowRect(&area);
        if (!covers || !area.IntersectRect(area, tabArea))
            continue;
        ScreenToClient(&area);
        pDC->ExcludeClipRect(&area);
    }
}

void CQE305View::OnDraw(CDC* pDC)
{
    LeaveOutCoveringPages(pDC);
    CBitmap& skin = IsChineseUi() ? m_bmpSkinCn : m_bmpSkinEn;
    // The pages cover most of the skin, which would hold megabytes unpacked.
    // A skin held in tiles unpacks only the tiles the pages leave showing.
    if (const CSurface* surface = skin.GetSurface(); surface && surface->HasTiles()) {
        DrawBitmapAt(pDC, skin, 0, 0);
        return;
    }
    // Otherwise each drawing unpacks it only down to the lowest row it
    // reaches and lets it go after, copying what the context shows of it.
    const CSize size = skin.GetSize();
    CRect clip;
    if (pDC && size.cx > 0 && size.cy > 0 && pDC->GetClipBox(&clip) != ERROR) {
        CRect part;
        if (!part.IntersectRect(clip, CRect(0, 0, size.cx, size.cy)))
            return;  // none of it shows
        QImage rows;
        CBitmap picture;
        CDC mem;
        if (LoadResourcePictureRows(RT_BITMAP, kSkinBitmap, part.bottom, rows) && rows.width() == size.cx &&
            picture.CreateFromImage(rows) && mem.CreateCompatibleDC(pDC)) {
            CBitmap* old = mem.SelectObject(&picture);
            pDC->BitBlt(part.left, part.top, part.Width(), part.Height(), &mem, part.left, part.top, SRCCOPY);
            mem.SelectObject(old);
            return;
        }
    }
    DrawBitmapAt(pDC, skin, 0, 0);
}

BOOL CQE305View::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the skin covers what shows
}

void CQE305View::ShowPromptBox(const CString& text, int code, const CString& caption)
{
    ::ShowPromptBox(this, text.GetString(), caption.GetString(), MB_OK, 0, code);
}

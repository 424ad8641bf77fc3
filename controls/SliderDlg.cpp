/*
 * Joins a bitmap slider with minus and plus buttons and reports each change to the parent by a
 * posted message. Slider messages copy the slider's position into m_nPos, and the buttons step
 * m_nPos and push it back to the slider, so the two stay in step. Both paths end in Report.
 */
#include "controls/SliderDlg.h"

#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"

namespace {

enum : UINT {
    kBackgroundBmp = 781,
    kChannelBmp = 772,
    kThumbBmp = 777,
    kThumbActiveBmp = 778,
    kPlusBmp = 773,
    kPlusHotBmp = 774,
    kMinusBmp = 775,
    kMinusHotBmp = 776,
};

}  // namespace

BEGIN_MESSAGE_MAP(CSliderDlg, CDialog)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &CSliderDlg::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &CSliderDlg::OnSliderMoved)
    ON_BN_CLICKED(CSliderDlg::kMinusId, &CSliderDlg::OnButtonMinus)
    ON_BN_CLICKED(CSliderDlg::kPlusId, &CSliderDlg::OnButtonPlus)
END_MESSAGE_MAP()

CSliderDlg::CSliderDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CSliderDlg::~CSliderDlg() = default;

void CSliderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSliderId, m_slider);
    DDX_Control(pDX, kMinusId, m_btnMinus);
    DDX_Control(pDX, kPlusId, m_btnPlus);
}

BOOL CSliderDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the slider and buttons; the set-up below
    // needs them attached.
    CDialog::OnInitDialog();
    m_bmBackground.LoadBitmap(kBackgroundBmp);
    m_slider.SetVertical(FALSE);
    m_slider.SetBitmapChannel(kChannelBmp, kChannelBmp, FALSE, CBitmapSlider::kKeyFromPixel, 0, 0);
    m_slider.SetBitmapThumb(kThumbBmp, kThumbActiveBmp, TRUE, CBitmapSlider::kKeyFromPixel, 0, 0);
    m_slider.SetRange(0, kMaximum, FALSE);
    m_slider.SetMargins(1, 1, 1, 1);
    m_slider.EnableMouseMoveNotify(TRUE);
    m_slider.SetValueMode(0);
    m_slider.SetPos(0);
    m_nMin = 0;
    m_nMax = kMaximum;
    m_nPos = 0;
    m_btnMinus.SetBitmaps(kMinusBmp, kMinusHotBmp, kMinusHotBmp, 0, 0, 0);
    m_btnPlus.SetBitmaps(kPlusBmp, kPlusHotBmp, kPlusHotBmp, 0, 0, 0);
    return TRUE;
}

// Does not notify the parent or check the range. OnInitDialog puts the position back to 0, so call
// this after it.
void CSliderDlg::SetPos(int value)
{
    m_nPos = value;
    m_slider.SetPos(value);
}

void CSliderDlg::OnPaint()
{
    // Created even when there is no bitmap, because it marks the window as painted; otherwise
    // paint messages would keep coming.
    CPaintDC dc(this);
    if (!m_bmBackground.GetSafeHandle())
        return;
    const CSize size = m_bmBackground.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_bmBackground);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// Sends the position read from the slider, not m_nPos.
void CSliderDlg::Report()
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SLIDERDLG_CHANGED, static_cast<WPARAM>(m_nIndex),
                            static_cast<LPARAM>(m_slider.GetPos()));
}

LRESULT CSliderDlg::FromSlider(WPARAM wParam)
{
    // Messages from other controls are ignored, yet still answered with TRUE.
    if (wParam == kSliderId) {
        m_nPos = m_slider.GetPos();
        Report();
    }
    return TRUE;
}

LRESULT CSliderDlg::OnSliderMoving(WPARAM wParam, LPARAM)
{
    return FromSlider(wParam);
}

LRESULT CSliderDlg::OnSliderMoved(WPARAM wParam, LPARAM)
{
    return FromSlider(wParam);
}

void CSliderDlg::OnButtonMinus()
{
    // At the lower end nothing moves, but the parent still gets a report with the unchanged
    // position.
    if (m_nPos > m_nMin) {
        --m_nPos;
        m_slider.SetPos(m_nPos);
    }
    Report();
}

void CSliderDlg::OnButtonPlus()
{
    if (m_nPos < m_nMax) {
        ++m_nPos;
        m_slider.SetPos(m_nPos);
    }
    Report();
}

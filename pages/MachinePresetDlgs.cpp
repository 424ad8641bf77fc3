/*
 * Asks for a preset's name and turns clicks on a panel of eleven keys into messages. The name
 * question copies the current name out of the shared preset images under the model lock and hands
 * the edited text back in a string; it does not write the preset. The panel keeps just a mode and
 * the last slot clicked, and posts the choice to its owner, which has to do the loading or
 * storing. The key ids run without a gap, so one id range, the button array and the table of
 * places all use the same index.
 */
#include "pages/MachinePresetDlgs.h"

#include "model/Conversions.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"

// ------------------------------------------------------------ name question

void CSaveDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kNameEdit, m_editName);
    DDX_Control(pDX, kLabel, m_staticLabel);
}

BOOL CSaveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editName.SetLimitText(kNameLimit);
    m_editName.EnableDbcsAlign(FALSE);
    m_strName.Empty();
    // Presets count from 1 and the array from 0, so preset 1 reads entry 0; a number outside the
    // range leaves the name empty. The lock is held just for the copy.
    if (m_nPreset >= 1 && m_nPreset <= kStoredPresetCount) {
        CModelLock lock;
        m_strName = FieldToText(g_machinePresets[m_nPreset - 1].name, kPresetNameSize);
    }
    m_strLabel.Format(IsChineseUi() ? "序号:%d" : "No.%d", m_nPreset);
    m_staticLabel.SetWindowText(m_strLabel);
    SetWindowText(PickText("请输入场景名", "Please enter the preset name"));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetWindowText(PickText("确定", "OK"));
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(PickText("取消", "Cancel"));
    m_editName.SetWindowText(m_strName);
    m_editName.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control in tab order.
    return FALSE;
}

void CSaveDlg::OnOK()
{
    // The text has to be fetched while the edit window still exists. It is taken as typed, an
    // empty name included.
    m_editName.GetWindowText(m_strName);
    EndDialog(IDOK);
}

// ------------------------------------------------------------ slot panel

namespace {

// Pixel places of the keys on the 183 x 98 panel, in id order.
struct SKeyPlace {
    int x, y;
};
// The index is the key's id less kLoadMode: slot 3 has id 2835, and 2835 - 2831 = 4 gives {122,
// 39}.
constexpr SKeyPlace kPlaces[CLoadSaveDlg::kButtonCount] = {
    {6, 18}, {97, 18},                         // modes
    {6, 39}, {64, 39}, {122, 39},              // slots 1-3
    {6, 59}, {64, 59}, {122, 59},              // slots 4-6
    {122, 59},                                 // slot 7 (hidden)
    {6, 80}, {93, 80},                         // files
};

// Normal, hover and pressed bitmaps of the slot keys 1-7.
constexpr UINT kSlotBitmaps[7][3] = {{818, 817, 819}, {821, 820, 823}, {824, 822, 825}, {827, 826, 829},
                                     {830, 828, 831}, {833, 832, 834}, {836, 835, 837}};

}  // namespace

BEGIN_MESSAGE_MAP(CLoadSaveDlg, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, CLoadSaveDlg::kLoadMode, CLoadSaveDlg::kSaveFile, &CLoadSaveDlg::OnButton)
END_MESSAGE_MAP()

BOOL CLoadSaveDlg::CreatePanel(CWnd* pOwner)
{
    m_pOwner = pOwner;
    return CDialog::Create(IDD, pOwner);
}

void CLoadSaveDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(pDX, static_cast<int>(kLoadMode) + i, m_buttons[i]);
}

BOOL CLoadSaveDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the eleven button windows, so it must
    // come before they are moved.
    CDialog::OnInitDialog();
    SetBackground(783);
    Button(kLoadMode).SetBitmaps(815, 814, 816, 816, 814, 815);
    Button(kStoreMode).SetBitmaps(815, 814, 816, 816, 814, 815);
    for (int k = 0; k < 7; ++k)
        Button(kFirstSlot + static_cast<UINT>(k)).SetBitmaps(kSlotBitmaps[k][0], kSlotBitmaps[k][1], kSlotBitmaps[k][2],
                                                             0, 0, 0);
    SetLoadFileBitmaps(839, 838, 840);
    SetSaveFileBitmaps(842, 841, 843);
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].SetWindowPos(nullptr, kPlaces[i].x, kPlaces[i].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The member already starts as kModeLoad; the call is needed to show the load key as selected.
    SetMode(kModeLoad);
    return FALSE;
}

void CLoadSaveDlg::SetSaveFileBitmaps(UINT normal, UINT hover, UINT pressed)
{
    Button(kSaveFile).SetBitmaps(normal, hover, pressed, 0, 0, 0);
    if (Button(kSaveFile).m_hWnd)
        Button(kSaveFile).Invalidate();
}

void CLoadSaveDlg::SetLoadFileBitmaps(UINT normal, UINT hover, UINT pressed)
{
    Button(kLoadFile).SetBitmaps(normal, hover, pressed, 0, 0, 0);
    if (Button(kLoadFile).m_hWnd)
        Button(kLoadFile).Invalidate();
}

void CLoadSaveDlg::SetBackground(UINT bitmap)
{
    if (bitmap == m_nBackground && m_bmBackground.GetSafeHandle())
        return;
    m_bmBackground.DeleteObject();
    // The id is remembered after a successful load only. After a failure the handle is empty, so
    // the next call tries again even with the same id.
    if (m_bmBackground.LoadBitmap(bitmap))
        m_nBackground = bitmap;
    if (m_hWnd)
        Invalidate();
}

void CLoadSaveDlg::SetMode(int mode)
{
    m_nMode = mode;
    Button(kLoadMode).SetSelected(mode == kModeLoad);
    Button(kStoreMode).SetSelected(mode == kModeStore);
}

void CLoadSaveDlg::OnButton(UINT nID)
{
    CWnd* owner = m_pOwner ? m_pOwner : GetParent();
    if (nID == kLoadMode || nID == kStoreMode) {
        SetMode(nID == kLoadMode ? kModeLoad : kModeStore);
        return;
    }
    if (nID >= kFirstSlot && nID <= kLastSlot) {
        // The slot number counts from 1: id 2835 in store mode posts wParam 2 and lParam 3.
        m_nLastSlot = static_cast<int>(nID - kFirstSlot) + 1;
        if (owner)
            owner->PostMessage(kSlotMessage, static_cast<WPARAM>(m_nMode), static_cast<LPARAM>(m_nLastSlot));
        return;
    }
    // The message map lets through ids 2831 to 2841, so only the two file keys are left here.
    if (owner)
        owner->PostMessage(nID == kLoadFile ? kLoadFileMessage : kSaveFileMessage, 0, 0);
}

void CLoadSaveDlg::OnPaint()
{
    // Constructed before the bitmap check, because it validates the window; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bmBackground.GetSafeHandle())
        return;
    const CSize size = m_bmBackground.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&m_bmBackground);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, and SetBackground deletes
    // this one when the image changes.
    mem.SelectObject(old);
}

BOOL CLoadSaveDlg::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, so nothing flashes before OnPaint draws the image.
    return TRUE;
}

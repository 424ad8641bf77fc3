/*
 * Runs the advanced settings dialog: input source, five system settings, the limiter of one chosen
 * output, the network address and port, and the curve option. A system setting goes from its spin
 * into the shared settings bytes under the model lock, and m_pView is then told to send it or mark
 * it changed. Limiter edits go to m_pOutput, the channel of row m_nRow, which ShowLimiter looks up
 * again at each row change. ShowValues and RefreshAll bring stored values back into the controls.
 * Address and port stay in their controls until OnApply takes them.
 */
#include "pages/Adv_Seting.h"

#include "pages/PageHost.h"
#include "pages/SourceMenu.h"

#include <cstdlib>

#include "controls/BitmapSlider.h"
#include "controls/MouseMoveNotify.h"
#include "controls/RefreshScope.h"
#include "controls/SharedFonts.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "platform/base/Trace.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UiApi.h"

namespace {

enum : UINT {
    kSourceButton = 2729,
    kField2731 = 2731, kSpin2732 = 2732,
    kField2734 = 2734, kSpin2735 = 2735,
    kAddress = 2739,
    kPortField = 2741,
    kApply = 2743,
    kOutputList = 2757,
    kThresholdField = 2758, kAttackField = 2759, kReleaseField = 2760,
    kThresholdSpin = 2761, kAttackSpin = 2762, kReleaseSpin = 2763,
    kCurve = 2764,
    kField2765 = 2765, kSpin2060 = 2060,
    kVppField = 2778, kVppSpin = 2780,
    kFactory = 2790,
    kField2791 = 2791, kField2792 = 2792, kSpin2793 = 2793, kSpin2794 = 2794,
    kCombo = 2796,
    kCurveSwitch = 2797,
    kDescription = 2805,
    kBackgroundEn = 788, kBackgroundCn = 789,
    // First string of each language's role labels; the role code is added, so codes 0 to 24 take
    // 6200 to 6224 and 6300 to 6324.
    kAdvRoleLabelEn = 6200, kAdvRoleLabelCn = 6300,
};

// The bytes of system items 2 and 5 the dialog edits.
constexpr int kItem2 = kSysInputBlock, kItem5 = kSysMasterBlock;
constexpr int kSourceByte = 4;     // item 2: input source, 0xFF none
// The same index as kSourceByte but in the other item, so the two are told apart by the block they
// are added to.
constexpr int kSourceFlagByte = 4; // item 5: while 0, field 2731 is off
constexpr BYTE kNoSource = 0xFF;
// Sources below this index are stored as their own number; this one is stored as kNoSource.
constexpr int kOffSource = 6;
constexpr int kDescriptionFontHeight = 15;
constexpr int kPortMaximum = 65535;
// Added to the background's size, since SetWindowPos takes the outer size of the window.
constexpr int kWindowExtraWidth = 6, kWindowExtraHeight = 28;

}  // namespace

// Each spin shares a handler with its field, and the handler reads the value from the spin
// whichever of the two sent the command.
BEGIN_MESSAGE_MAP(CAdv_Seting, CDialog)
    ON_BN_CLICKED(kSourceButton, &CAdv_Seting::OnSourceButton)
    ON_COMMAND_RANGE(CAdv_Seting::kSourceCommandFirst, CAdv_Seting::kSourceCommandFirst + CAdv_Seting::kSources - 1,
                     &CAdv_Seting::OnSourceItem)
    // A field's commit and its spin's step arrive alike.
    ON_COMMAND(kField2731, &CAdv_Seting::OnItem2Byte5Changed)
    ON_COMMAND(kSpin2732, &CAdv_Seting::OnItem2Byte5Changed)
    ON_COMMAND(kField2791, &CAdv_Seting::OnItem2Byte6Changed)
    ON_COMMAND(kSpin2793, &CAdv_Seting::OnItem2Byte6Changed)
    ON_COMMAND(kField2792, &CAdv_Seting::OnItem2Byte7Changed)
    ON_COMMAND(kSpin2794, &CAdv_Seting::OnItem2Byte7Changed)
    ON_COMMAND(kField2734, &CAdv_Seting::OnItem5Byte2Changed)
    ON_COMMAND(kSpin2735, &CAdv_Seting::OnItem5Byte2Changed)
    ON_COMMAND(kField2765, &CAdv_Seting::OnItem5Byte3Changed)
    ON_COMMAND(kSpin2060, &CAdv_Seting::OnItem5Byte3Changed)
    ON_COMMAND(kThresholdField, &CAdv_Seting::OnThresholdChanged)
    ON_COMMAND(kThresholdSpin, &CAdv_Seting::OnThresholdChanged)
    ON_COMMAND(kVppField, &CAdv_Seting::OnThresholdVppChanged)
    ON_COMMAND(kVppSpin, &CAdv_Seting::OnThresholdVppChanged)
    ON_COMMAND(kAttackField, &CAdv_Seting::OnAttackChanged)
    ON_COMMAND(kAttackSpin, &CAdv_Seting::OnAttackChanged)
    ON_COMMAND(kReleaseField, &CAdv_Seting::OnReleaseChanged)
    ON_COMMAND(kReleaseSpin, &CAdv_Seting::OnReleaseChanged)
    ON_NOTIFY(NM_CLICK, kOutputList, &CAdv_Seting::OnOutputListClick)
    ON_NOTIFY(IPN_FIELDCHANGED, kAddress, &CAdv_Seting::OnAddressChanged)
    ON_EN_CHANGE(kPortField, &CAdv_Seting::OnPortChange)
    ON_EN_KILLFOCUS(kPortField, &CAdv_Seting::OnPortKillFocus)
    ON_BN_CLICKED(kApply, &CAdv_Seting::OnApply)
    ON_BN_CLICKED(kFactory, &CAdv_Seting::OnFactoryDefault)
    ON_BN_CLICKED(kCurveSwitch, &CAdv_Seting::OnCurveGraphSwitch)
    ON_MESSAGE(WM_NUMEDIT_KEY, &CAdv_Seting::OnFieldKey)
    ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &CAdv_Seting::OnControlMouseMove)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &CAdv_Seting::OnSliderNotice)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &CAdv_Seting::OnSliderNotice)
END_MESSAGE_MAP()

CDialog* g_pAdvancedDlg = nullptr;

CAdv_Seting* OpenAdvancedDialog()
{
    // Gives null both when no dialog is open and when the pointer holds a dialog of another class.
    return dynamic_cast<CAdv_Seting*>(g_pAdvancedDlg);
}

CAdv_Seting::CAdv_Seting(CWnd* pParent) : CDialog(IDD, pParent) {}

CAdv_Seting::~CAdv_Seting()
{
    // Tested first so that destroying an older dialog does not clear the pointer of one opened
    // since.
    if (g_pAdvancedDlg == this)
        g_pAdvancedDlg = nullptr;
}

void CAdv_Seting::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDescription, m_description);
    DDX_Control(pDX, kCurveSwitch, m_btnCurve);
    DDX_Control(pDX, kCombo, m_combo);
    DDX_Control(pDX, kSpin2794, m_spin2794);
    DDX_Control(pDX, kField2792, m_field2792);
    DDX_Control(pDX, kSpin2793, m_spin2793);
    DDX_Control(pDX, kField2791, m_field2791);
    DDX_Control(pDX, kFactory, m_btnFactory);
    DDX_Control(pDX, kField2765, m_field2765);
    DDX_Control(pDX, kSpin2060, m_spin2060);
    DDX_Control(pDX, kCurve, m_curve);
    DDX_Control(pDX, kThresholdSpin, m_spinThreshold);
    DDX_Control(pDX, kReleaseSpin, m_spinRelease);
    DDX_Control(pDX, kAttackSpin, m_spinAttack);
    DDX_Control(pDX, kThresholdField, m_fieldThreshold);
    DDX_Control(pDX, kReleaseField, m_fieldRelease);
    DDX_Control(pDX, kAttackField, m_fieldAttack);
    DDX_Control(pDX, kVppSpin, m_spinVpp);
    DDX_Control(pDX, kVppField, m_fieldVpp);
    DDX_Control(pDX, kOutputList, m_list);
    DDX_Control(pDX, kApply, m_btnApply);
    DDX_Control(pDX, kPortField, m_fieldPort);
    DDX_Control(pDX, kAddress, m_address);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, kSpin2732, m_spin2732);
    DDX_Control(pDX, kSpin2735, m_spin2735);
    DDX_Control(pDX, kField2731, m_field2731);
    DDX_Control(pDX, kField2734, m_field2734);
    DDX_Control(pDX, kSourceButton, m_btnSource);
    DDX_Text(pDX, kPortField, m_nPort);
    // This range test is what makes UpdateData(TRUE) fail in OnApply for a port of 0 or one above
    // 65535.
    DDV_MinMaxInt(pDX, m_nPort, 1, kPortMaximum);
}

CNumEdit& CAdv_Seting::Field(UINT id)
{
    switch (id) {
    case kField2731: return m_field2731;
    case kField2791: return m_field2791;
    case kField2792: return m_field2792;
    case kField2734: return m_field2734;
    case kField2765: return m_field2765;
    case kPortField: return m_fieldPort;
    case kAttackField: return m_fieldAttack;
    case kReleaseField: return m_fieldRelease;
    case kVppField: return m_fieldVpp;
    // The threshold field has no case of its own: its id and any unlisted one end here, so a new
    // field needs its case or its caller gets the threshold field.
    default: return m_fieldThreshold;
    }
}

CNumSpin& CAdv_Seting::Spin(UINT id)
{
    switch (id) {
    case kSpin2732: return m_spin2732;
    case kSpin2793: return m_spin2793;
    case kSpin2794: return m_spin2794;
    case kSpin2735: return m_spin2735;
    case kSpin2060: return m_spin2060;
    case kAttackSpin: return m_spinAttack;
    case kReleaseSpin: return m_spinRelease;
    case kVppSpin: return m_spinVpp;
    // As in Field, an unlisted id gives the threshold spin.
    default: return m_spinThreshold;
    }
}

// ---- opening ----

BOOL CAdv_Seting::OnInitDialog()
{
    // The base class runs DoDataExchange, which attaches the control members; they cannot be used
    // before this call.
    CDialog::OnInitDialog();
    g_pAdvancedDlg = this;
    m_bmpEnglish.LoadBitmap(kBackgroundEn);
    m_bmpChinese.LoadBitmap(kBackgroundCn);
    // The Chinese background sets the window size for both languages. If it did not load, the
    // window keeps the size it was created with.
    if (m_bmpChinese.GetSafeHandle()) {
        const CSize size = m_bmpChinese.GetSize();
        SetWindowPos(nullptr, 0, 0, size.cx + kWindowExtraWidth, size.cy + kWindowExtraHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The five setting fields.
    struct SSetting {
        CNumSpin* spin;
        CNumEdit* field;
        // Spin positions, which the handlers store unchanged in one byte. The largest maximum here
        // is 120, so the cast to BYTE loses nothing.
        int minimum, maximum;
        double step, offset;
        int kind;
        const char* unit;
        // Most characters the field accepts.
        int limit;
    };
    const SSetting settings[5] = {
        {&m_spin2732, &m_field2731, 0, 120, 1.0, 120.0, 26, "", 8},
        {&m_spin2793, &m_field2791, 0, 120, 1.0, 120.0, 26, "dB", 8},
        {&m_spin2794, &m_field2792, 2, 30, 1.0, 1.0, 20, "s", 6},
        {&m_spin2735, &m_field2734, 0, 100, 0.01, 100.0, 14, "s", 6},
        {&m_spin2060, &m_field2765, 0, 100, 1.0, 120.0, 23, "dBu", 8},
    };
    for (const SSetting& s : settings) {
        s.spin->SetBuddy(s.field);
        s.spin->SetRange32(s.minimum, s.maximum);
        s.field->SetStep(s.step);
        s.field->SetOffset(s.offset);
        s.field->SetKind(s.kind, s.unit);
        s.field->LimitText(s.limit);
    }

    // The port has no spin.
    m_fieldPort.LimitText(5);
    m_fieldPort.SetKind(20, "");
    // Without a spin the field holds the range itself; OnPortChange and OnPortKillFocus correct
    // the typed text to the same limits.
    m_fieldPort.SetRange(1, kPortMaximum);
    m_fieldPort.SetStep(1.0);

    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetRowHeight(kRowHeight);
    m_list.SetBkColor(kListBack);
    m_list.SetTextColor(kListText);
    m_list.SetTextBkColor(kListTextBack);

    // The limiter of the chosen output.
    struct SLimiter {
        CNumSpin* spin;
        CNumEdit* field;
        int kind;
        const char* unit;
        // TRUE for the two fields that show the threshold: they get a step of 0.1 and an offset of
        // 30, while attack and release keep the field's own defaults.
        bool threshold;
        int minimum, maximum;
    };
    // The first two rows must keep equal ranges, because OnThresholdChanged and
    // OnThresholdVppChanged copy the position of one spin straight to the other: 300 in one is 300
    // in the other.
    const SLimiter limiter[4] = {
        {&m_spinThreshold, &m_fieldThreshold, 30, "", true, 0, 420},
        {&m_spinVpp, &m_fieldVpp, 32, "", true, 0, 420},
        {&m_spinAttack, &m_fieldAttack, 5, "", false, 0, 206},
        {&m_spinRelease, &m_fieldRelease, 6, "ms", false, 50, 5000},
    };
    for (const SLimiter& l : limiter) {
        l.spin->SetBuddy(l.field);
        l.field->SetKind(l.kind, l.unit);
        if (l.threshold) {
            l.field->SetStep(0.1);
            l.field->SetOffset(30.0);
        }
        l.spin->SetRange32(l.minimum, l.maximum);
        l.field->LimitText(7);
        l.field->SetFont(&g_fontArial14);
    }

    m_curve.CalcLayout();
    m_curve.SetMode(CCOM_EXT_LIMStatic::kModeShown);
    m_curve.SetThresholdControls(&m_spinThreshold, &m_fieldThreshold);
    m_curve.SetThresholdControls2(&m_spinVpp, &m_fieldVpp);
    // m_pData has to be set before the dialog opens, as the curve is given its channels here and
    // ShowLimiter takes the output from it.
    m_curve.SetChannelArray(m_pData);

    // Only the starting state; later changes come through EnableFactoryResetButton.
    m_btnFactory.EnableWindow(g_deviceConnected == 1);

    const bool chinese = IsChineseUi();
    // Both texts must be set before the first SelectRow below, which writes them into the list's
    // cells.
    m_szLink = chinese ? "联调" : "Link";
    m_szEdit = chinese ? "编辑" : "Edit";
    m_list.InsertColumn(kColumnChannel, chinese ? "通道" : "Channel", LVCFMT_CENTER, 45, -1);
    m_list.InsertColumn(kColumnRole, chinese ? "通道设置" : "Channel Map", LVCFMT_CENTER, 90, -1);
    m_list.InsertColumn(kColumnEdit, m_szEdit, LVCFMT_CENTER, 30, -1);
    m_list.InsertColumn(kColumnLink, "", LVCFMT_CENTER, 30, -1);
    m_szDescription = chinese ? "说明:\n        设置输出回声场点是否同时显示EQ频响曲线。"
                              : "Description:\n        Set the output echo sites also show whether EQ response curve.";
    m_description.SetFontSize(kDescriptionFontHeight);
    m_description.SetText(m_szDescription);

    // The rows have to exist before SelectRow and FillRoleColumn write their cells.
    for (int i = 0; i < kOutputs; ++i) {
        CString name;
        name.Format("CH%d", i + 1);
        m_list.InsertItem(i, name);
    }

    m_menuSource.LoadMenu(kSourceMenu);
    for (int k = 0; k < kFocusCount; ++k)
        m_focusOrder[k] = kFocusOrder[k];

    // A negative row means the first selection, with no earlier marks to clear. It also loads the
    // first output's limiter, so the spins' ranges and the curve must be set up by now.
    SelectRow(-1);
    RefreshLanguageImages();
    FillRoleColumn();
    ShowValues();
    // TRUE leaves the first focus to the system.
    return TRUE;
}

void CAdv_Seting::RefreshLanguageImages()
{
    const bool chinese = IsChineseUi();
    if (chinese) {
        m_btnCurve.SetBitmaps(706, 706, 707, 707, 707, 706);
        m_btnApply.SetBitmaps(7204, 7205, 7206, 7204, 7205, 7206);
        // Apply and the factory button can be disabled while the dialog is open, so they get
        // pictures for that state as well.
        m_btnApply.SetDisabledBitmaps(7207, 7207);
        m_btnFactory.SetBitmaps(7214, 7215, 7216, 7216, 7216, 7216);
        m_btnFactory.SetDisabledBitmaps(7217, 7217);
        m_btnCancel.SetBitmaps(793, 795, 794, 0, 0, 0);
        SetWindowText("高级");
    } else {
        m_btnCurve.SetBitmaps(704, 704, 705, 705, 705, 704);
        m_btnApply.SetBitmaps(7200, 7201, 7202, 0, 0, 0);
        m_btnApply.SetDisabledBitmaps(7203, 7203);
        m_btnFactory.SetBitmaps(7210, 7211, 7212, 7212, 7212, 7212);
        m_btnFactory.SetDisabledBitmaps(7213, 7213);
        m_btnCancel.SetBitmaps(790, 792, 791, 0, 0, 0);
        SetWindowText("Advanced Setting");
    }
    // The source picture depends on the language as well as on the source.
    RefreshSourceButton();
}

void CAdv_Seting::RefreshSourceButton()
{
    // A selection outside the table is shown as the off source; the stored selection itself is
    // left alone.
    int s = g_inputSources.selected;
    if (s < 0 || s >= kSources)
        s = kOffSource;
    // Picture numbers are a base plus the source: source 2 uses 3202 and 3212 in Chinese, 3222 and
    // 3232 in English. The bases lie ten apart, so an index above 9 would run into the next set.
    const UINT n = static_cast<UINT>(s);
    if (IsChineseUi())
        m_btnSource.SetBitmaps(n + 3200, n + 3210, n + 3210, 0, 0, 0);
    else
        m_btnSource.SetBitmaps(n + 3220, n + 3230, n + 3230, 0, 0, 0);
}

int CAdv_Seting::SystemByte(int block, int k)
{
    // The lock covers this one byte only; a caller that must compare and write in one step takes
    // the lock itself, as OnItem5Byte3Changed does.
    CModelLock lock;
    return g_systemSettings[block + k];
}

void CAdv_Seting::StoreSystemByte(int block, int k, int value)
{
    CModelLock lock;
    // The cast keeps the low eight bits, so callers pass 0 to 255.
    g_systemSettings[block + k] = static_cast<BYTE>(value);
}

void CAdv_Seting::ShowPort()
{
    // The field's own value follows too, so its next look at the text
    // starts from the port shown.
    m_fieldPort.SetValue(m_nPort);
}

void CAdv_Seting::ShowValues()
{
    // Bytes outside a field's range are shown held to it; nothing is
    // written back.
    CRefreshScope scope;
    RefreshSourceButton();
    EnableItem2Byte5();
    m_spin2732.SetPos(SystemByte(kItem2, 5));
    m_spin2793.SetPos(SystemByte(kItem2, 6));
    m_spin2794.SetPos(SystemByte(kItem2, 7));
    m_spin2735.SetPos(SystemByte(kItem5, 2));
    m_spin2060.SetPos(SystemByte(kItem5, 3));
    m_address.SetWindowText(GetDeviceIpAddress());
    m_btnApply.EnableWindow(FALSE);
    // Loaded before the port is shown: OnPortChange compares the text with m_nPort, and an old
    // value there would count as an edit.
    m_nPort = g_devicePort.load();
    m_btnCurve.SetSelected(g_lineSet);
    ShowPort();
    UpdateData(FALSE);
}

void CAdv_Seting::EnableItem2Byte5()
{
    // The flag belongs to item 5 although the field it switches edits item 2.
    const BOOL on = SystemByte(kItem5, kSourceFlagByte) != 0;
    m_field2731.EnableWindow(on);
    m_spin2732.EnableWindow(on);
}

void CAdv_Seting::RefreshAll()
{
    CRefreshScope scope;
    RefreshSourceButton();
    EnableItem2Byte5();
    m_spin2735.SetPos(SystemByte(kItem5, 2));
    // The byte the field edits, so a step after a read-back writes from the
    // value shown.
    m_spin2732.SetPos(SystemByte(kItem2, 5));
    m_address.SetWindowText(GetDeviceIpAddress());
    m_nPort = g_devicePort.load();
    ShowPort();
    m_spin2060.SetPos(SystemByte(kItem5, 3));
    // Takes the selection off the old row while m_nRow still names it; SelectRow(-1) sets m_nRow
    // to 0 without clearing anything.
    m_list.SetItemState(m_nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
    // Blanks the marks of every row, whatever its link group, because the groups may have changed
    // since the marks were set.
    for (int row = 0; row < kOutputs; ++row) {
        m_list.SetItemText(row, kColumnEdit, "");
        m_list.SetItemText(row, kColumnLink, "");
        m_list.SetOnlyCellColor(kColumnLink, row, kListBack);
    }
    // Goes back to the first output and reloads its limiter, so a row chosen earlier is lost here.
    SelectRow(-1);
    FillRoleColumn();
    UpdateData(FALSE);
}

void CAdv_Seting::EnableFactoryResetButton(BOOL enable)
{
    m_btnFactory.EnableWindow(enable);
}

void CAdv_Seting::ShowNetworkSettings()
{
    m_address.SetWindowText(GetDeviceIpAddress());
    m_nPort = g_devicePort.load();
    CString text;
    text.Format("%d", m_nPort);
    m_fieldPort.SetWindowText(text);
    ShowPort();
    // Follows the writes to address and port, so a change notice they raise cannot leave Apply on.
    m_btnApply.EnableWindow(FALSE);
    UpdateData(FALSE);
}

// ---- painting ----

void CAdv_Seting::OnPaint()
{
    // Created before the test for a missing bitmap: a paint DC validates the window, and returning
    // without one would bring WM_PAINT back again and again.
    CPaintDC dc(this);
    CBitmap& bmp = IsChineseUi() ? m_bmpChinese : m_bmpEnglish;
    if (!bmp.GetSafeHandle())
        return;
    const CSize size = bmp.GetSize();
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(&bmp);
    dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    // A bitmap still selected into a DC cannot be selected into another or deleted, so the old one
    // goes back before mem is destroyed.
    mem.SelectObject(old);
}

// ---- input source ----

void CAdv_Seting::OnSourceButton()
{
    // A press on the source combo arrives here too: it sends this button's id with notification
    // code 0, which is BN_CLICKED.
    TrackSourceMenu(m_menuSource, m_btnSource, this);
}

void CAdv_Seting::OnSourceItem(UINT nID)
{
    // The message map passes only ids of the source range, so the index lies in 0 to kSources - 1.
    SelectSource(static_cast<int>(nID - kSourceCommandFirst));
}

void CAdv_Seting::SelectSource(int n)
{
    // Choosing the current source again ends here, so nothing is stored or sent.
    if (n < 0 || n >= kSources || n == g_inputSources.selected)
        return;
    g_inputSources.selected = n;
    // Source 3 is stored as 3, while source 6 is stored as 0xFF. The byte must be in place before
    // SendSystemItem below.
    StoreSystemByte(kItem2, kSourceByte, n < kOffSource ? n : kNoSource);
    RefreshSourceButton();
    if (m_pView) {
        m_pView->SendSystemItem(2, 0);
        m_pView->RefreshInputSourceButton();
    }
}

// ---- the five settings ----

void CAdv_Seting::OnItem2Byte5Changed()
{
    // The spin's position is the byte itself. Unlike the input source, which is sent at once, the
    // setting is only marked as changed.
    StoreSystemByte(kItem2, 5, m_spin2732.GetPos());
    if (m_pView)
        m_pView->MarkSystemItem2Changed(TRUE);
}

void CAdv_Seting::OnItem2Byte6Changed()
{
    StoreSystemByte(kItem2, 6, m_spin2793.GetPos());
    if (m_pView)
        m_pView->MarkSystemItem2Changed(TRUE);
}

void CAdv_Seting::OnItem2Byte7Changed()
{
    StoreSystemByte(kItem2, 7, m_spin2794.GetPos());
    if (m_pView)
        m_pView->MarkSystemItem2Changed(TRUE);
}

void CAdv_Seting::OnItem5Byte2Changed()
{
    StoreSystemByte(kItem5, 2, m_spin2735.GetPos());
    if (m_pView)
        m_pView->MarkSystemItem5Changed(TRUE);
}

void CAdv_Seting::OnItem5Byte3Changed()
{
    const int value = m_spin2060.GetPos();
    {
        // Compare and write share one lock, so the byte cannot change between them, and an equal
        // value leaves without a mark. The block ends before m_pView is called, so the lock is not
        // held there.
        CModelLock lock;
        if (value == g_systemSettings[kItem5 + 3])
            return;
        // Byte 7 travels with byte 3: the processor takes byte 3 only
        // while byte 7 is set.
        g_systemSettings[kItem5 + 3] = static_cast<BYTE>(value);
        g_systemSettings[kItem5 + 7] = static_cast<BYTE>(value);
    }
    if (m_pView)
        m_pView->MarkSystemItem5Changed(TRUE);
}

// ---- the output list and its limiter ----

void CAdv_Seting::ClearRowMarks(int row)
{
    m_list.SetItemText(row, kColumnEdit, "");
    m_list.SetItemText(row, kColumnLink, "");
    // The link switch is not asked, unlike in MarkLinkedRows, so marks made while linking was on
    // also go after it has been turned off.
    const int group = g_outputLinkGroup[row].load();
    for (int r = 0; r < kOutputs; ++r) {
        if (r == row || g_outputLinkGroup[r].load() != group)
            continue;
        m_list.SetItemText(r, kColumnEdit, "");
        m_list.SetItemText(r, kColumnLink, "");
        m_list.SetOnlyCellColor(kColumnLink, r, kListBack);
    }
}

void CAdv_Seting::MarkLinkedRows(int row)
{
    if (!g_outputLinkOn)
        return;
    const int group = g_outputLinkGroup[row].load();
    for (int r = 0; r < kOutputs; ++r) {
        // The chosen row is skipped because SelectRow writes its edit mark; the other rows of its
        // group get both the edit and the link text. With rows 0 and 1 in one group, choosing row
        // 0 marks row 1 as linked.
        if (r == row || g_outputLinkGroup[r].load() != group)
            continue;
        m_list.SetItemText(r, kColumnEdit, m_szEdit);
        m_list.SetItemText(r, kColumnLink, m_szLink);
        // One coloured cell per list: the last linked row's shows.
        m_list.SetOnlyCellColor(kColumnLink, r, kLinkColour);
    }
}

void CAdv_Seting::SelectRow(int n)
{
    if (n < 0) {
        // Nothing is cleared on this path, so the caller must have blanked the marks of the
        // earlier row, as RefreshAll does.
        m_nRow = 0;
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetItemText(0, kColumnEdit, m_szEdit);
        MarkLinkedRows(0);
    } else {
        if (n >= kOutputs)
            return;
        // Needs the old m_nRow, since it clears that row and its link group; after the next line
        // it would clear the new row instead.
        ClearRowMarks(m_nRow);
        m_nRow = n;
        MarkLinkedRows(n);
        m_list.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetItemText(n, kColumnEdit, m_szEdit);
        m_list.EnsureVisible(n, FALSE);
    }
    m_list.Invalidate();
    // Reads m_nRow, so it comes after the row has changed in either branch.
    ShowLimiter();
}

void CAdv_Seting::ShowLimiter()
{
    // Null without data; the limiter handlers test m_pOutput and then do nothing, and the controls
    // keep what they showed.
    m_pOutput = m_pData ? m_pData->GetOutputChannel(m_nRow) : nullptr;
    if (!m_pOutput)
        return;
    int threshold, attack, release;
    {
        // One lock for all three reads, so they belong to the same state of the channel. The
        // controls are set after it is released.
        CModelLock lock;
        threshold = m_pOutput->GetLimiterThreshold();
        attack = m_pOutput->GetLimiterAttack();
        release = m_pOutput->GetLimiterRelease();
    }
    CRefreshScope scope;
    m_spinThreshold.SetPos(threshold);
    // The same stored threshold, shown by a second field in another form.
    m_spinVpp.SetPos(threshold);
    m_spinAttack.SetPos(attack);
    // The word holds the release in milliseconds as shown.
    m_spinRelease.SetPos(release);
    m_curve.SelectChannel(m_nRow);
}

void CAdv_Seting::FillRoleColumn()
{
    const UINT base = IsChineseUi() ? kAdvRoleLabelCn : kAdvRoleLabelEn;
    for (int i = 0; i < kOutputs; ++i) {
        CString label;
        // The output's role code picks the string: code 3 loads 6203 in English and 6303 in
        // Chinese. Output 1 is entry 26 of the role table.
        label.LoadString(base + static_cast<UINT>(g_roleTable[kRoleTableOutputs + i]));
        m_list.SetItemText(i, kColumnRole, label);
    }
}

void CAdv_Seting::OnOutputListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    // An index of -1 is a click beside the rows, which keeps the current output.
    if (item && item->iItem != -1) {
        SelectRow(item->iItem);
        // A highlight left from the earlier output would not fit the threshold now shown.
        HighlightThresholds(FALSE, FALSE);
    }
    if (pResult)
        *pResult = 0;
}

void CAdv_Seting::HighlightThresholds(BOOL first, BOOL second)
{
    m_fieldThreshold.SetHighlight(first);
    m_fieldVpp.SetHighlight(second);
}

void CAdv_Seting::OnThresholdChanged()
{
    if (!m_pOutput)
        return;
    const int value = m_spinThreshold.GetPos();
    m_pOutput->SetLimiterThreshold(value);
    // Both spins stand for one threshold, so the other follows this one, and its field loses the
    // highlight while the edited field keeps its own.
    m_spinVpp.SetPos(value);
    m_fieldVpp.SetHighlight(FALSE);
    // Comes after the channel has taken the new threshold, so the curve is not redrawn with the
    // old one.
    m_curve.Refresh();
}

void CAdv_Seting::OnThresholdVppChanged()
{
    if (!m_pOutput)
        return;
    const int value = m_spinVpp.GetPos();
    // The same step in the other direction: the threshold spin follows, and the channel stores the
    // position, not the voltage text.
    m_spinThreshold.SetPos(value);
    m_fieldThreshold.SetHighlight(FALSE);
    m_pOutput->SetLimiterThreshold(value);
    m_curve.Refresh();
}

void CAdv_Seting::OnAttackChanged()
{
    if (!m_pOutput)
        return;
    HighlightThresholds(FALSE, FALSE);
    m_pOutput->SetLimiterAttack(m_spinAttack.GetPos());
}

void CAdv_Seting::OnReleaseChanged()
{
    if (!m_pOutput)
        return;
    m_pOutput->SetLimiterRelease(m_spinRelease.GetPos());
    HighlightThresholds(FALSE, FALSE);
}

// ---- network ----

void CAdv_Seting::OnAddressChanged(NMHDR*, LRESULT* pResult)
{
    CString text;
    m_address.GetWindowText(text);
    // Text equal to the stored address, as after the dialog's own writes, does not turn Apply on.
    // Typing the stored address back does not turn it off either.
    if (text != GetDeviceIpAddress())
        m_btnApply.EnableWindow(TRUE);
    HighlightThresholds(FALSE, FALSE);
    if (pResult)
        *pResult = 0;
}

void CAdv_Seting::OnPortChange()
{
    // Text the user has not edited is ignored, so showing a port does not count as a change.
    if (!m_fieldPort.GetModify())
        return;
    CString text;
    m_fieldPort.GetWindowText(text);
    int p = std::atoi(text.GetString());
    // Five digits reach 99999, so 70000 can be typed; it becomes 65535 with the caret put at the
    // end. Values below 1 are left alone while typing, since an emptied field reads as 0.
    if (p > kPortMaximum) {
        p = kPortMaximum;
        m_fieldPort.SetWindowText("65535");
        m_fieldPort.SetSel(5, 5);
    }
    if (p != m_nPort)
        m_btnApply.EnableWindow(TRUE);
}

void CAdv_Seting::OnPortKillFocus()
{
    CString text;
    m_fieldPort.GetWindowText(text);
    // An empty field, 0 or text that is no number reads as below 1 and becomes 1. The upper limit
    // is already held by OnPortChange.
    if (std::atoi(text.GetString()) < 1) {
        m_fieldPort.SetWindowText("1");
        m_fieldPort.SetSel(1, 1);
    }
}

void CAdv_Seting::OnApply()
{
    // A port outside 1..65535 has been told to the user by the range test;
    // neither value is taken and Apply stays on for another try.
    const int previous = m_nPort;
    // The exchange may have put the refused port into m_nPort before the range test failed, so the
    // earlier value is written back.
    if (!UpdateData(TRUE)) {
        m_nPort = previous;
        return;
    }
    CString address;
    m_address.GetWindowText(address);
    SetDeviceIpAddress(address);
    g_devicePort = m_nPort;
}

// ---- factory default, curve option ----

void CAdv_Seting::OnFactoryDefault()
{
    // Only sends the item; the settings bytes and the controls are not changed here.
    if (m_pView)
        m_pView->SendSystemItem(65, 0);
}

void CAdv_Seting::OnCurveGraphSwitch()
{
    // The new setting is the opposite of what the button shows; the button is then set from it, so
    // both agree before the view saves it.
    g_lineSet = m_btnCurve.GetSelected() ? 0 : 1;
    m_btnCurve.SetSelected(g_lineSet);
    if (m_pView)
        m_pView->SaveCurveLineSetting();
}

// ---- keyboard ----

void CAdv_Seting::FocusControl(UINT id)
{
    // An id without a control in the dialog leaves the focus where it is.
    if (CWnd* w = GetDlgItem(static_cast<int>(id)))
        w->SetFocus();
}

BOOL CAdv_Seting::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    // Enter and Tab both go one field forward. From an edit field this is posted to OnFieldKey as
    // a right arrow; the address stands outside m_focusOrder, so the steps from field 2765 to it
    // and from it to the port are made by hand.
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_TAB) {
        CWnd* focus = CWnd::GetFocus();
        const UINT id = focus ? static_cast<UINT>(focus->GetDlgCtrlID()) : 0;
        const bool edit = focus && focus->GetClassName().CompareNoCase(WC_EDIT) == 0;
        if (edit) {
            if (id == kField2765)
                FocusControl(kAddress);
            else
                PostMessage(WM_NUMEDIT_KEY, id, VK_RIGHT);
        } else if (id == kAddress) {
            // The port field follows the address.
            PostMessage(WM_NUMEDIT_KEY, kField2765, VK_RIGHT);
        } else {
            // From any other control, or with no focus at all, the round starts at field 2731.
            FocusControl(kField2731);
        }
        // FALSE lets the key go on to the focused control, and the base class is not asked, so
        // Enter does not press a default button.
        return FALSE;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        // Escape takes the focus out of the field and gives it to the dialog, which stays open
        // because the base class does not see the key.
        SetFocus();
        return FALSE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CAdv_Seting::OnFieldKey(WPARAM wParam, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(wParam);
    // Stays -1 for an id outside the order: left then goes to the last entry and right to the
    // second. For known ids both directions wrap, so right from the last entry gives (kFocusCount
    // - 1 + 1) % kFocusCount = 0.
    int at = -1;
    for (int k = 0; k < kFocusCount; ++k)
        if (m_focusOrder[k] == id)
            at = k;
    if (lParam == VK_LEFT)
        FocusControl(m_focusOrder[at <= 0 ? kFocusCount - 1 : at - 1]);
    else if (lParam == VK_RIGHT)
        FocusControl(m_focusOrder[at < 0 ? 1 : (at + 1) % kFocusCount]);
    return 0;
}

LRESULT CAdv_Seting::OnControlMouseMove(WPARAM, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(lParam);
    // The focus follows the mouse onto a control of the order; moving over any other control that
    // reports here puts it on field 2731.
    for (UINT k : m_focusOrder)
        if (k == id) {
            FocusControl(id);
            return 0;
        }
    FocusControl(kField2731);
    return 0;
}

LRESULT CAdv_Seting::OnSliderNotice(WPARAM, LPARAM)
{
    // Both slider messages get the same answer, and no setting changes here.
    return 1;
}

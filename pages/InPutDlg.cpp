/*
 * Runs the music input page: it shows one music channel at a time, with its source, its input mode
 * and the controls of its bands. A click changes the shared globals and the bytes of
 * g_systemSettings first, then sends the system item through m_pView, then redraws with
 * ApplyInputMode and drains the view's messages. The lock flag in the master block decides whether
 * the band controls can be used, and the level page is told of channel and mode changes so that
 * both pages stay in step. BindData must supply the model before ApplyLockState can find a
 * channel.
 */
#include "pages/InPutDlg.h"

#include "controls/MouseMoveNotify.h"
#include "controls/SharedFonts.h"
#include "link/KTVCommand.h"
#include "link/LinkWindows.h"
#include "link/LinkMessages.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/PageBackground.h"
#include "pages/PageHost.h"
#include "pages/SourceMenu.h"
#include "platform/base/Trace.h"
#include "platform/gdi/PaintDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UiApi.h"

// Set in OnInitDialog and null again once the window is destroyed, so users must test it first.
CInPutDlg* g_pMusicInputPage = nullptr;

namespace {

// Most of these are bases to which an index is added: the channel for the channel images and the
// input pictures, the source for the source images. Channel 2 under the mouse in English is 8110 +
// 2 = 8112. The images of one set must therefore keep consecutive ids.
enum : UINT {
    kChannelEn = 8100, kChannelEnHover = 8110, kChannelEnPressed = 8120, kChannelEnLocked = 8210,
    kChannelCn = 8130, kChannelCnHover = 8140, kChannelCnPressed = 8150, kChannelCnLocked = 8200,
    kSourceStart = 722, kSourceStartHover = 723,
    kSourceCn = 3100, kSourceCnHover = 3110, kSourceEn = 3120, kSourceEnHover = 3130,
    kPictureEn = 452, kPictureCn = 459,
    kInLegendEn = 797, kInLegendCn = 796,
};

// Item numbers as SendSystemItem takes them. Item 2 goes out after a change made through
// InputByte, item 5 after the source flag is cleared.
constexpr int kSystemItemInput = 2;
constexpr int kSystemItemMaster = 5;
constexpr BYTE kSourceOff = 0xFF;
// Off has two forms: 6 is the selection index, which also picks the images, while 0xFF is what the
// settings byte holds.
constexpr int kOff = 6;
// The flush stops after this many messages, so a window that posts to
// itself while handling cannot keep the page waiting.
constexpr int kMaxFlushed = 10000;

// The six images of one of the language-dependent buttons: Chinese and
// English SetBitmaps, then the disabled pair (0: none).
struct SButtonImages {
    UINT id;
    UINT cn[6];
    UINT cnDisabled[2];
    UINT en[6];
    UINT enDisabled[2];
};

// ApplyLanguage walks this table and finds each control through LanguageButton. A new row also
// needs a case there, or it is skipped without a message.
constexpr SButtonImages kLanguageImages[] = {
    {CInPutDlg::kResetId, {7004, 7003, 7003, 7004, 7003, 7003}, {7012, 7013},
     {359, 360, 360, 359, 360, 360}, {7022, 7023}},
    {CInPutDlg::kBypassAllId, {7000, 7005, 7005, 7002, 7001, 7001}, {7010, 7011},
     {8820, 8821, 8821, 8822, 8823, 8823}, {7020, 7021}},
    {CInPutDlg::kEqModeId, {744, 747, 747, 746, 745, 745}, {753, 755},
     {740, 743, 743, 742, 741, 741}, {749, 751}},
    {CInPutDlg::kAuxModeFirstId, {4420, 4421, 4422, 4422, 4422, 4422}, {0, 0},
     {679, 680, 681, 681, 681, 681}, {0, 0}},
    {CInPutDlg::kAuxModeFirstId + 1, {4423, 4424, 4425, 4425, 4425, 4425}, {0, 0},
     {682, 683, 684, 684, 684, 684}, {0, 0}},
    {CInPutDlg::kAuxModeFirstId + 2, {4426, 4427, 4428, 4428, 4428, 4428}, {0, 0},
     {685, 686, 687, 687, 687, 687}, {0, 0}},
    {CInPutDlg::kHiLevel1WayId, {3140, 3141, 3142, 3142, 3142, 3142}, {0, 0},
     {3150, 3151, 3152, 3152, 3152, 3152}, {0, 0}},
    {CInPutDlg::kHiLevel2WayId, {3143, 3144, 3145, 3145, 3145, 3145}, {0, 0},
     {3153, 3154, 3155, 3155, 3155, 3155}, {0, 0}},
};

// Returns a reference into the settings image, so an assignment changes the stored byte at once.
// The device hears of it when SendSystemItem is called for item 2.
BYTE& InputByte(int k)
{
    return g_systemSettings[kSysInputBlock + k];
}

// Non-zero means locked: ApplyLockState then disables the band controls and the channel buttons
// take their locked images. The byte lies in the master block, which is why clearing it sends item
// 5 and not item 2.
BYTE& SourceFlag()
{
    return g_systemSettings[kSysMasterBlock + CInPutDlg::kByteSourceFlag];
}

}  // namespace

BEGIN_MESSAGE_MAP(CInPutDlg, CDialog)
    ON_COMMAND_RANGE(CInPutDlg::kChannelFirstId, CInPutDlg::kChannelFirstId + CInPutDlg::kChannels - 1,
                     &CInPutDlg::OnChannelButton)
    ON_BN_CLICKED(CInPutDlg::kSourceId, &CInPutDlg::OnMixerButton)
    // Each choice acts once, when the command arrives.
    ON_COMMAND_RANGE(CInPutDlg::kSourceCommandFirst, CInPutDlg::kSourceCommandFirst + CInPutDlg::kSources - 1,
                     &CInPutDlg::OnSourceItem)
    ON_BN_CLICKED(CInPutDlg::kHiLevel1WayId, &CInPutDlg::OnHiLevel1Way)
    ON_BN_CLICKED(CInPutDlg::kHiLevel2WayId, &CInPutDlg::OnHiLevel2Way)
    ON_COMMAND_RANGE(CInPutDlg::kAuxModeFirstId, CInPutDlg::kAuxModeFirstId + 2, &CInPutDlg::OnAuxModeButton)
    ON_MESSAGE(WM_INPUT_CHANNEL_CHOSEN, &CInPutDlg::OnBarChannel)
    ON_MESSAGE(WM_VIEW_CHANNEL_SYNC, &CInPutDlg::OnViewChannelSync)
    ON_MESSAGE(WM_LEVEL_PAGE_SYNC, &CInPutDlg::OnLevelPageSync)
    ON_MESSAGE(WM_CONTROL_MOUSEMOVE, &CInPutDlg::OnHoverNotify)
    // Band rows: a field's commit and its spin's step arrive alike.
    ON_COMMAND_RANGE(CInPutDlg::kFreqFieldFirstId, CInPutDlg::kFreqFieldFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnFreqCommand)
    ON_COMMAND_RANGE(CInPutDlg::kFreqSpinFirstId, CInPutDlg::kFreqSpinFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnFreqCommand)
    ON_COMMAND_RANGE(CInPutDlg::kQFieldFirstId, CInPutDlg::kQFieldFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnQCommand)
    ON_COMMAND_RANGE(CInPutDlg::kQSpinFirstId, CInPutDlg::kQSpinFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnQCommand)
    ON_COMMAND_RANGE(CInPutDlg::kGainFieldFirstId, CInPutDlg::kGainFieldFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnGainCommand)
    ON_COMMAND_RANGE(CInPutDlg::kGainSpinFirstId, CInPutDlg::kGainSpinFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnGainCommand)
    ON_COMMAND_RANGE(CInPutDlg::kBypassLampFirstId, CInPutDlg::kBypassLampFirstId + CInPutDlg::kBands - 1,
                     &CInPutDlg::OnLampCommand)
    ON_BN_CLICKED(CInPutDlg::kBypassAllId, &CInPutDlg::OnBypassAllButton)
    ON_BN_CLICKED(CInPutDlg::kResetId, &CInPutDlg::OnResetEqButton)
    ON_BN_CLICKED(CInPutDlg::kEqModeId, &CInPutDlg::OnEqModeButton)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &CInPutDlg::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &CInPutDlg::OnSliderMoved)
    ON_MESSAGE(WM_GRAPH_BAND_CHANGED, &CInPutDlg::OnGraphDrag)
    ON_MESSAGE(WM_GRAPH_BAND_PICKED, &CInPutDlg::OnGraphBandPicked)
    ON_MESSAGE(WM_NUMEDIT_KEY, &CInPutDlg::OnFieldKey)
    ON_MESSAGE(WM_BAND_FIELD_ENTER, &CInPutDlg::OnFieldEnter)
END_MESSAGE_MAP()

CInPutDlg::CInPutDlg(CWnd* pParent) : CDialog(IDD, pParent), m_bar(this) {}

// The pointer is cleared just when it still names this page, so a page created later keeps its own
// registration.
CInPutDlg::~CInPutDlg()
{
    if (g_pMusicInputPage == this)
        g_pMusicInputPage = nullptr;
}

// Repeated controls have consecutive ids, and the array index is the offset from the first.
// Renumbering one in the dialog template would bind the wrong window to a band or channel.
void CInPutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kHiLevel1WayId, m_btnHiLevel[0]);
    DDX_Control(pDX, kHiLevel2WayId, m_btnHiLevel[1]);
    DDX_Control(pDX, kLegendId, m_btnLegend);
    for (int m = 0; m < 3; ++m)
        DDX_Control(pDX, static_cast<int>(kAuxModeFirstId) + m, m_btnAuxMode[m]);
    DDX_Control(pDX, kEqModeId, m_btnEqMode);
    DDX_Control(pDX, kResetId, m_btnReset);
    DDX_Control(pDX, kBypassAllId, m_btnBypassAll);
    for (int k = 0; k < kChannels; ++k)
        DDX_Control(pDX, static_cast<int>(kChannelFirstId) + k, m_btnChannel[k]);
    DDX_Control(pDX, kSourceId, m_btnSource);
    DDX_Control(pDX, kSelectedInputId, m_picSelected);
    DDX_Control(pDX, kGraphId, m_graph);
    for (int n = 0; n < kBands; ++n) {
        DDX_Control(pDX, static_cast<int>(kBandLabelFirstId) + n, m_bandLabel[n]);
        DDX_Control(pDX, static_cast<int>(kBypassLampFirstId) + n, m_bandBypass[n]);
        DDX_Control(pDX, static_cast<int>(kFaderFirstId) + n, m_bandFader[n]);
        DDX_Control(pDX, static_cast<int>(kFreqFieldFirstId) + n, m_freqEdit[n]);
        DDX_Control(pDX, static_cast<int>(kQFieldFirstId) + n, m_qEdit[n]);
        DDX_Control(pDX, static_cast<int>(kGainFieldFirstId) + n, m_gainEdit[n]);
        DDX_Control(pDX, static_cast<int>(kFreqSpinFirstId) + n, m_freqSpin[n]);
        DDX_Control(pDX, static_cast<int>(kQSpinFirstId) + n, m_qSpin[n]);
        DDX_Control(pDX, static_cast<int>(kGainSpinFirstId) + n, m_gainSpin[n]);
    }
}

BOOL CInPutDlg::OnInitDialog()
{
    // The base call comes first because it runs the data exchange, and InitControls needs the
    // control windows already attached.
    CDialog::OnInitDialog();
    m_bmBackgroundEn.LoadBitmap(kBackgroundEn);
    m_bmBackgroundCn.LoadBitmap(kBackgroundCn);
    m_pHighlightedLabel = nullptr;
    m_pHighlightedField = nullptr;
    g_pMusicInputPage = this;
    InitControls();
    return TRUE;
}

// Prepares everything that does not depend on the model. The button images set here are the
// English or start ones; ApplyLanguage later replaces them to suit the interface language.
void CInPutDlg::InitControls()
{
    m_menuSource.LoadMenu(kSourceMenu);
    if (g_fontArial16Heavy.GetSafeHandle())
        m_btnSource.SetFont(&g_fontArial16Heavy, TRUE);
    InitBandRows();

    m_btnLegend.SetDisabledBitmaps(kInLegendEn, kInLegendCn);
    m_btnSource.SetBitmaps(kSourceStart, kSourceStartHover, kSourceStartHover, 0, 0, 0);
    m_picSelected.SetDisabledBitmaps(kPictureEn, kPictureEn);
    for (int k = 0; k < kChannels; ++k) {
        const UINT u = static_cast<UINT>(k);
        m_btnChannel[k].SetBitmaps(kChannelEn + u, kChannelEnHover + u, kChannelEnPressed + u, kChannelEnPressed + u,
                                   kChannelEnPressed + u, kChannelEnPressed + u);
    }

    // The template positions become the slots that LayoutChannelButtons moves buttons into. They
    // must be read before the first layout, or a position that was already shifted would be taken
    // for a slot. GetWindowRect answers in screen coordinates while MoveWindow wants the parent's,
    // hence the conversion.
    for (int k = 0; k < kChannels; ++k) {
        m_btnChannel[k].GetWindowRect(&m_channelSlots[k]);
        ScreenToClient(&m_channelSlots[k]);
    }

    // If the bar cannot be created the page still works without it; later uses test its window
    // handle first.
    if (m_bar.Create(CInMode_Dlg::IDD, this)) {
        m_bar.m_pPage = this;
        const CSize size = m_bar.GetImageSize();
        m_bar.MoveWindow(EditorProfile().inputPage.barX, EditorProfile().inputPage.barY, size.cx, size.cy);
        m_bar.ShowWindow(SW_SHOW);
    }
    // Runs after the bar exists, because the layout also shows or hides the bar's buttons for
    // channels 0 and 2.
    LayoutChannelButtons();
}

void CInPutDlg::OnDestroy()
{
    // Done before the base class handles the message, while the page's members and window are
    // still intact.
    DetachFaders();
    if (g_pMusicInputPage == this)
        g_pMusicInputPage = nullptr;
    CDialog::OnDestroy();
}

// pModel must not be null, as it is used at once. The graph starts on channel 0; LoadChannel moves
// it to the selected channel.
void CInPutDlg::BindData(CKTV_Data* pModel)
{
    m_pModel = pModel;
    m_graph.SetNotifyWnd(this);
    m_graph.SetDataSource(pModel->GetGraphSource(), 3);
    m_graph.ShowMusicChannel(0);
    m_graph.SetMode(3);
}

// ------------------------------------------------------------ painting

void CInPutDlg::OnPaint()
{
    CPaintDC dc(this);
    CBitmap& bmp = IsChineseUi() ? m_bmBackgroundCn : m_bmBackgroundEn;
    if (bmp.GetSafeHandle()) {
        const CSize size = bmp.GetSize();
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* old = mem.SelectObject(&bmp);
        dc.BitBlt(0, 0, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
        // The bar copies its part of the background from the memory DC, so this must happen while
        // the page's bitmap is still selected there.
        if (m_bar.GetSafeHwnd())
            m_bar.CaptureBackground(&mem);
        // The bitmap belongs to the page and is used again at the next paint; it has to be out of
        // the DC before the DC is destroyed.
        mem.SelectObject(old);
    }
}

// Reporting the background as erased keeps Windows from filling it before OnPaint draws the
// picture, which would flicker.
BOOL CInPutDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CInPutDlg::BackgroundCoversPage() const
{
    const CBitmap& bmp = IsChineseUi() ? m_bmBackgroundCn : m_bmBackgroundEn;
    return PictureCoversPage(*this, bmp, bmp.GetSize());
}

LRESULT CInPutDlg::OnHoverNotify(WPARAM, LPARAM)
{
    return 0;
}

// ------------------------------------------------------------ showing

void CInPutDlg::LoadChannel()
{
    LoadBands();
    ShowSelectedInput();
    RefreshSourceButton();
    // With a selection out of range the graph keeps the channel it showed before.
    if (IsChannel(g_selectedMusicInput))
        m_graph.ShowMusicChannel(g_selectedMusicInput);
    m_graph.SetMode(3);
}

// The picture id is the language's base plus the channel: channel 2 gives 454 in English and 461
// in Chinese. An invalid selection leaves the old picture standing.
void CInPutDlg::ShowSelectedInput()
{
    if (!IsChannel(g_selectedMusicInput))
        return;
    const UINT id = (IsChineseUi() ? kPictureCn : kPictureEn) + static_cast<UINT>(g_selectedMusicInput);
    m_picSelected.SetDisabledBitmaps(id, id);
}

void CInPutDlg::SetSourceImages(int source)
{
    if (source < 0 || source >= kSources)
        source = kOff;  // a damaged selection shows as off
    // The source number is the offset within each image set: source 2 in Chinese uses 3102 and,
    // under the mouse, 3112.
    const UINT s = static_cast<UINT>(source);
    if (IsChineseUi())
        m_btnSource.SetBitmaps(kSourceCn + s, kSourceCnHover + s, kSourceCnHover + s, 0, 0, 0);
    else
        m_btnSource.SetBitmaps(kSourceEn + s, kSourceEnHover + s, kSourceEnHover + s, 0, 0, 0);
}

// Selects the hi-level button that matches the stored byte but does not clear the other one, so
// code that changes the byte has to deselect the old button itself, as OnHiLevel1Way and
// RefreshSelectors do. A byte other than 0 or 1 selects neither.
void CInPutDlg::RefreshSourceButton()
{
    SetSourceImages(g_inputSources.selected);
    switch (InputByte(kByteHiLevel)) {
    case 0: m_btnHiLevel[0].SetSelected(TRUE); break;
    case 1: m_btnHiLevel[1].SetSelected(TRUE); break;
    default: break;
    }
}

// The lock changes the last three of the six images: for channel 1 in English they are 8211 when
// locked and 8121 otherwise. The images therefore have to be set again whenever the flag or the
// language changes.
void CInPutDlg::SetChannelButtonImages(int k)
{
    const UINT u = static_cast<UINT>(k);
    const BOOL locked = SourceFlag() != 0;
    if (IsChineseUi()) {
        const UINT sel = (locked ? kChannelCnLocked : kChannelCnPressed) + u;
        m_btnChannel[k].SetBitmaps(kChannelCn + u, kChannelCnHover + u, kChannelCnPressed + u, sel, sel, sel);
    } else {
        const UINT sel = (locked ? kChannelEnLocked : kChannelEnPressed) + u;
        m_btnChannel[k].SetBitmaps(kChannelEn + u, kChannelEnHover + u, kChannelEnPressed + u, sel, sel, sel);
    }
}

CBitButton* CInPutDlg::LanguageButton(UINT id)
{
    switch (id) {
    case kResetId: return &m_btnReset;
    case kBypassAllId: return &m_btnBypassAll;
    case kEqModeId: return &m_btnEqMode;
    case kAuxModeFirstId: return &m_btnAuxMode[0];
    case kAuxModeFirstId + 1: return &m_btnAuxMode[1];
    case kAuxModeFirstId + 2: return &m_btnAuxMode[2];
    case kHiLevel1WayId: return &m_btnHiLevel[0];
    case kHiLevel2WayId: return &m_btnHiLevel[1];
    default: return nullptr;
    }
}

void CInPutDlg::ApplyLanguage()
{
    for (const SButtonImages& b : kLanguageImages) {
        CBitButton* button = LanguageButton(b.id);
        if (!button)
            continue;
        const UINT* six = IsChineseUi() ? b.cn : b.en;
        const UINT* two = IsChineseUi() ? b.cnDisabled : b.enDisabled;
        button->SetBitmaps(six[0], six[1], six[2], six[3], six[4], six[5]);
        if (two[0])
            button->SetDisabledBitmaps(two[0], two[1]);
    }
    for (int k = 0; k < kChannels; ++k)
        SetChannelButtonImages(k);
    SetSourceImages(g_inputSources.selected);
    // The legend was given its English and Chinese pictures as one pair, so its selected state
    // serves as the language switch.
    m_btnLegend.SetSelected(IsChineseUi() ? TRUE : FALSE);
    ShowSelectedInput();
    if (m_bar.GetSafeHwnd())
        m_bar.RedrawButtons();
}

void CInPutDlg::LayoutChannelButtons()
{
    auto moveTo = [this](int button, int slot) { m_btnChannel[button].MoveWindow(&m_channelSlots[slot], TRUE); };
    const int options = InputByte(kByteOptions);
    // A byte outside 0 to 3 leaves visibility and positions as they are.
    if (options < 0 || options > 3)
        return;
    // Bit 1 of the options stands for channel 0 and bit 0 for channel 2. The value 2 thus shows
    // channel 0 and hides channel 2.
    const BOOL digital = (options & 2) != 0;
    const BOOL bluetooth = (options & 1) != 0;
    m_btnChannel[0].ShowWindow(digital ? SW_SHOW : SW_HIDE);
    m_btnChannel[2].ShowWindow(bluetooth ? SW_SHOW : SW_HIDE);
    if (m_bar.GetSafeHwnd()) {
        m_bar.ShowChannel0Button(digital ? SW_SHOW : SW_HIDE);
        m_bar.ShowChannel2Button(bluetooth ? SW_SHOW : SW_HIDE);
    }
    switch (options) {
    // Channels 0 and 2 are both hidden, so 1, 3, 4 and 5 close up into slots 0 to 3.
    case 0:
        moveTo(1, 0);
        moveTo(3, 1);
        moveTo(4, 2);
        moveTo(5, 3);
        break;
    case 1:
        // With channel 0 hidden each later button moves one slot forward, for example channel 4
        // into slot 3.
        for (int k = 1; k < kChannels; ++k)
            moveTo(k, k - 1);
        break;
    case 2:
        // The gap is at channel 2, so the shift starts at channel 3, which takes slot 2.
        for (int k = 3; k < kChannels; ++k)
            moveTo(k, k - 1);
        break;
    default: break;
    }
}

// Brings the page into line with g_inputMode and g_selectedMusicInput, which the caller has
// already set. It hides the channel buttons that the mode excludes but shows none again, and it
// selects the current button without clearing the former one; both of those are the caller's job
// beforehand.
void CInPutDlg::ApplyInputMode(BOOL flag)
{
    ShowSelectedInput();
    for (CBitButton& b : m_btnAuxMode)
        b.SetSelected(FALSE);
    if (m_bar.GetSafeHwnd())
        m_bar.LayoutForMode();
    switch (g_inputMode) {
    case 0: m_btnAuxMode[0].SetSelected(TRUE); break;
    case 1:
        m_btnChannel[5].ShowWindow(SW_HIDE);
        m_btnAuxMode[1].SetSelected(TRUE);
        break;
    case 2:
        m_btnChannel[4].ShowWindow(SW_HIDE);
        m_btnChannel[5].ShowWindow(SW_HIDE);
        m_btnAuxMode[2].SetSelected(TRUE);
        break;
    default: break;
    }
    if (m_bar.GetSafeHwnd())
        m_bar.SelectCurrent();
    if (IsChannel(g_selectedMusicInput))
        m_btnChannel[g_selectedMusicInput].SetSelected(TRUE);
    LoadChannel();
    OnInputModeHook(flag);
}

void CInPutDlg::OnInputModeHook(BOOL) {}

void CInPutDlg::ApplyLockState()
{
    // Without a model or a valid selection the channel pointer becomes null, and m_nGeqMode keeps
    // its last value.
    m_pChannel = m_pModel && IsChannel(g_selectedMusicInput) ? m_pModel->GetMusicChannel(g_selectedMusicInput)
                                                             : nullptr;
    if (m_pChannel)
        m_nGeqMode = m_pChannel->GetGeqMode();
    const BOOL enable = SourceFlag() == 0;
    m_btnBypassAll.EnableWindow(enable);
    m_btnEqMode.EnableWindow(enable);
    m_btnReset.EnableWindow(enable);
    for (int n = 0; n < kBands; ++n) {
        m_freqEdit[n].EnableWindow(enable);
        m_qEdit[n].EnableWindow(enable);
        m_gainEdit[n].EnableWindow(enable);
        m_bandFader[n].Enable(enable);
        m_bandBypass[n].EnableWindow(enable);
    }
    // The selected image of a channel button depends on the flag, so all of them are chosen anew.
    for (int k = 0; k < kChannels; ++k)
        SetChannelButtonImages(k);
    // A locked page must not leave a label or field marked as being edited.
    if (!enable) {
        HighlightBandLabel(0, FALSE);
        HighlightField(0, 0, FALSE);
    }
    m_graph.ClearActiveFilter(enable);
}

// At most one label is highlighted. The previous one gets its normal colour back first, so a call
// with on FALSE or a band out of range simply clears the highlight.
void CInPutDlg::HighlightBandLabel(int band, BOOL on)
{
    const SInputPageProfile& look = EditorProfile().inputPage;
    if (m_pHighlightedLabel)
        m_pHighlightedLabel->SetFontStyle("", look.labelHeight, look.labelColour, 1);
    m_pHighlightedLabel = nullptr;
    if (on && band >= 0 && band < kBands) {
        m_pHighlightedLabel = &m_bandLabel[band];
        m_pHighlightedLabel->SetFontStyle("", look.labelHeight, look.highlightColour, 1);
    }
}

// Row 0 is the frequency, 1 the Q and 2 the gain. The old highlight goes before the arguments are
// checked, so an invalid band or row also ends with no field marked.
void CInPutDlg::HighlightField(int band, int row, BOOL on)
{
    if (m_pHighlightedField)
        m_pHighlightedField->SetHighlight(FALSE);
    m_pHighlightedField = nullptr;
    if (!on || band < 0 || band >= kBands)
        return;
    CNumEdit* fields[3] = {&m_freqEdit[band], &m_qEdit[band], &m_gainEdit[band]};
    if (row < 0 || row > 2)
        return;
    m_pHighlightedField = fields[row];
    m_pHighlightedField->SetHighlight(TRUE);
}

// Shows the stored settings again and undoes what the input mode had hidden. It goes by the mode
// in g_inputMode at the time of the call. Afterwards the current channel button is deselected and
// the mode's hidden buttons are visible; ApplyInputMode puts both right.
void CInPutDlg::RefreshSelectors()
{
    SetSourceImages(g_inputSources.selected);
    m_btnHiLevel[0].SetSelected(FALSE);
    m_btnHiLevel[1].SetSelected(FALSE);
    if (InputByte(kByteHiLevel) == 0)
        m_btnHiLevel[0].SetSelected(TRUE);
    else if (InputByte(kByteHiLevel) == 1)
        m_btnHiLevel[1].SetSelected(TRUE);
    LayoutChannelButtons();
    if (g_inputMode == 1) {
        m_btnChannel[5].ShowWindow(SW_SHOW);
    } else if (g_inputMode == 2) {
        m_btnChannel[4].ShowWindow(SW_SHOW);
        m_btnChannel[5].ShowWindow(SW_SHOW);
    }
    DeselectChannelButton(g_selectedMusicInput);
    RefreshSourceButton();
}

// ------------------------------------------------------------ senders

void CInPutDlg::SendSystemItem(int item)
{
    // Without a view the changed bytes stay in the settings image; they are just not sent.
    if (!m_pView) {
        TRACE("music input page: no view, system item %d not sent\n", item);
        return;
    }
    m_pView->SendSystemItem(item, 0);
}

// Answers TRUE if the flag was set and has now been cleared and sent. The band controls stay
// disabled until ApplyLockState runs, which NotifyLevelPage does on that answer.
BOOL CInPutDlg::ReleaseSourceFlag()
{
    if (SourceFlag() == 0)
        return FALSE;
    SourceFlag() = 0;
    m_btnSource.SetSelected(FALSE);
    SendSystemItem(kSystemItemMaster);
    return TRUE;
}

void CInPutDlg::DeselectChannelButton(int channel)
{
    if (IsChannel(channel))
        m_btnChannel[channel].SetSelected(FALSE);
}

// Must run before the caller changes g_selectedMusicInput. The message is posted and handled
// later, when the globals may hold new values, so the old ones travel in its parameters.
void CInPutDlg::NotifyLevelPage()
{
    // The level page hears of the change: source flag and channel before it.
    if (g_pLevelDelayPage && g_pLevelDelayPage->m_hWnd)
        g_pLevelDelayPage->PostMessage(WM_LEVEL_PAGE_SYNC, static_cast<WPARAM>(SourceFlag()),
                                       static_cast<LPARAM>(g_selectedMusicInput));
    // Follows the post, since clearing the flag earlier would report it as 0.
    if (ReleaseSourceFlag())
        ApplyLockState();
}

// Handles what is already queued for the view, so that a status report from before the change
// cannot bring back the old channel. Callers use it last: dispatching runs other handlers from
// inside this call, and by then the globals and settings bytes must be complete.
void CInPutDlg::FlushViewMessages()
{
    const HWND view = LinkNoticeWindow();
    if (!view || !::IsWindow(view))
        return;
    MSG msg;
    for (int n = 0; n < kMaxFlushed && ::PeekMessage(&msg, view, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_STATUS_REPORT) {
            // Not applied, so it cannot move the page back; acknowledged, so
            // the engine posts the next one.
            if (m_pView)
                m_pView->AcknowledgeStatusReport();
            else if (CKTVCommand* engine = g_pLinkCommand.load())
                engine->AcknowledgeStatusReport();
            continue;
        }
        ::DispatchMessage(&msg);
    }
}

// ------------------------------------------------------------ channels

void CInPutDlg::OnChannelButton(UINT nID)
{
    const int n = static_cast<int>(nID - kChannelFirstId);
    // Comes before the test for the same channel, so pressing the button of the current channel
    // still releases the source lock.
    NotifyLevelPage();
    if (n == g_selectedMusicInput)
        return;
    DeselectChannelButton(g_selectedMusicInput);
    g_selectedMusicInput = n;
    InputByte(kByteChannel) = static_cast<BYTE>(n);
    // Needs the new channel in the global already, and comes before the send so that item 2
    // carries the channel and its source together.
    RefreshSourceForChannel(n, g_inputMode);
    ReleaseSourceFlag();
    SendSystemItem(kSystemItemInput);
    ApplyInputMode(FALSE);
    FlushViewMessages();
}

// Takes the channel from lParam. Unlike a press on the page's own button, choosing the current
// channel again is not cut short: the item is sent and the page redrawn.
LRESULT CInPutDlg::OnBarChannel(WPARAM, LPARAM lParam)
{
    const int n = static_cast<int>(lParam);
    if (!IsChannel(n)) {
        TRACE("music input page: bar channel %d ignored\n", n);
        return 0;
    }
    NotifyLevelPage();
    if (n != g_selectedMusicInput)
        DeselectChannelButton(g_selectedMusicInput);
    g_selectedMusicInput = n;
    InputByte(kByteChannel) = static_cast<BYTE>(n);
    RefreshSourceForChannel(n, g_inputMode);
    SendSystemItem(kSystemItemInput);
    ApplyInputMode(TRUE);
    FlushViewMessages();
    return 0;
}

LRESULT CInPutDlg::OnViewChannelSync(WPARAM, LPARAM lParam)
{
    SelectChannelFromView(static_cast<int>(lParam));
    return 0;
}

// Follows a channel reported from outside. Nothing is sent and the level page is not notified,
// because the change did not start here.
void CInPutDlg::SelectChannelFromView(int channel)
{
    if (!IsChannel(channel)) {
        TRACE("music input page: reported channel %d ignored\n", channel);
        return;
    }
    if (channel == g_selectedMusicInput)
        return;
    DeselectChannelButton(g_selectedMusicInput);
    g_selectedMusicInput = channel;
    InputByte(kByteChannel) = static_cast<BYTE>(channel);
    ApplyInputMode(FALSE);
}

// The counterpart of NotifyLevelPage: wParam is the flag and lParam the channel as they were
// before the change, while the globals already hold the new state. If lParam is 1 and the global
// is 3, button 1 is deselected and ApplyInputMode selects button 3.
LRESULT CInPutDlg::OnLevelPageSync(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0) {
        m_btnSource.SetSelected(FALSE);
        ApplyLockState();
    }
    const int before = static_cast<int>(lParam);
    if (before != g_selectedMusicInput) {
        DeselectChannelButton(before);
        ApplyInputMode(FALSE);
    }
    return 0;
}

// ------------------------------------------------------------ modes

void CInPutDlg::OnAuxModeButton(UINT nID)
{
    SetAuxMode(static_cast<int>(nID - kAuxModeFirstId));
}

// Switches the mode in a fixed order: show the buttons the old mode hid, store the new mode, move
// the selection off a channel the new mode hides, then send and redraw. Asking for the current
// mode still releases the source lock but changes nothing else.
void CInPutDlg::SetAuxMode(int mode)
{
    NotifyLevelPage();
    if (mode < 0 || mode > 2 || mode == g_inputMode)
        return;
    // This has to read the old mode, so it stands before g_inputMode is overwritten.
    if (g_inputMode == 1) {
        m_btnChannel[5].ShowWindow(SW_SHOW);
    } else if (g_inputMode == 2) {
        m_btnChannel[4].ShowWindow(SW_SHOW);
        m_btnChannel[5].ShowWindow(SW_SHOW);
    }
    g_inputMode = mode;
    for (CBitButton& b : m_btnAuxMode)
        b.SetSelected(FALSE);
    // A hidden channel must not stay selected. Channel 4 is kept in mode 1, which hides button 5,
    // but becomes 3 in mode 2, which hides 4 and 5.
    int channel = g_selectedMusicInput;
    if (mode == 1 && (channel == 5 || channel == 6))
        channel = 3;
    else if (mode == 2 && (channel == 4 || channel == 5 || channel == 6))
        channel = 3;
    // Uses the old selection, so it must precede the assignment; ApplyInputMode selects the new
    // button later.
    DeselectChannelButton(g_selectedMusicInput);
    g_selectedMusicInput = channel;
    InputByte(kByteAuxMode) = static_cast<BYTE>(mode);
    InputByte(kByteChannel) = static_cast<BYTE>(channel);
    RefreshSourceForChannel(channel, mode);
    SendSystemItem(kSystemItemInput);
    ApplyInputMode(TRUE);
    FlushViewMessages();
}

void CInPutDlg::OnHiLevel1Way()
{
    // Pressing the button already in force sends nothing. A stored value that is neither 0 nor 1
    // passes this test and the one in OnHiLevel2Way, so either button replaces it.
    if (InputByte(kByteHiLevel) == 0)
        return;
    m_btnHiLevel[0].SetSelected(TRUE);
    m_btnHiLevel[1].SetSelected(FALSE);
    InputByte(kByteHiLevel) = 0;
    SendSystemItem(kSystemItemInput);
}

void CInPutDlg::OnHiLevel2Way()
{
    if (InputByte(kByteHiLevel) == 1)
        return;
    m_btnHiLevel[0].SetSelected(FALSE);
    m_btnHiLevel[1].SetSelected(TRUE);
    InputByte(kByteHiLevel) = 1;
    SendSystemItem(kSystemItemInput);
}

// ------------------------------------------------------------ sources

void CInPutDlg::OnMixerButton()
{
    // The chosen entry comes back as a command and reaches SelectSource through OnSourceItem.
    TrackSourceMenu(m_menuSource, m_btnSource, this);
}

void CInPutDlg::OnSourceItem(UINT nID)
{
    SelectSource(static_cast<int>(nID - kSourceCommandFirst));
}

// Ignores numbers out of range and the source already selected, so no item is sent for them.
void CInPutDlg::SelectSource(int source)
{
    if (source < 0 || source >= kSources || source == g_inputSources.selected)
        return;
    g_inputSources.selected = source;
    // Sources 0 to 5 are stored as they are, and 6, which is off, as 0xFF.
    InputByte(kByteSource) = source < kOff ? static_cast<BYTE>(source) : kSourceOff;
    RefreshSourceButton();
    SendSystemItem(kSystemItemInput);
}

// Looks up the source for the channel and mode now in the globals. If the table has no answer, the
// button shows off and the byte is set to 0xFF. It sends nothing itself; the callers send item 2
// afterwards.
void CInPutDlg::RefreshSourceForChannel(int, int)
{
    // The callers have stored the channel and mode in the globals already.
    if (g_inputSources.SelectRow(g_selectedMusicInput, g_inputMode))
        return;
    SetSourceImages(kOff);
    InputByte(kByteSource) = kSourceOff;
}

// The main form's listening positions and delays: the delay texts in the
// three units, the unit choice, the delay edits and step buttons, the
// position buttons and name, and the mode files that keep one position's
// six delays.
#include "lineb/ui/DelaysPanel.h"

#include <algorithm>
#include <cstdint>

#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DelayDlg.h"
#include "lineb/ui/LineBBuild.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "controls/RefreshScope.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

// The command handlers subtract these bases from a control id to get an array index, so each run
// of controls needs consecutive ids in index order: 2302 is the edit of output 2, and 8923 is the
// down button of output 3.
constexpr int kDelayEditBase = 2300;
constexpr int kDelayUpBase = 8910;
constexpr int kDelayDownBase = 8920;
constexpr int kPositionButtonBase = 2066;
constexpr int kDelayUnitButtonBase = 2285;
constexpr int kDelayUnitCount = 3;
// 48 words a millisecond; sound at 346 m/s; 3.28 feet a metre.
constexpr double kDelayWordsPerMs = 48.0;
constexpr double kDelayMetresPerMs = 0.346;
constexpr double kDelayInchesPerMetre = 3.28 * 12.0;

// The index is the position number, the same one that button 2066+n carries. The doubled ampersand
// is the Windows notation for one literal ampersand in control text.
constexpr const char* kDelayPositionNamesEn[kPositionCount] = {"L&&Front", "C&&Front", "R&&Front", "C&&Rear"};
constexpr const char* kDelayPositionNamesCn[kPositionCount] = {"前左", "前中置", "前右", "后中置"};
constexpr const char* kDelayReadErrorEn = "Read Mode File  Error";
constexpr const char* kDelayReadErrorCn = "读模式文件错误!";
constexpr const char* kDelaySaveErrorEn = "Save Mode File Error!";
constexpr const char* kDelaySaveErrorCn = "保存模式文件错误!";

// The divisor is a double, so fractions survive: word 100 gives 2.083 ms. The top word is given
// its exact limit, the same 20 ms that 960 / 48 yields.
double DelayWordMs(int word)
{
    return word == CDelaysPanel::kDelayWordMax ? 20.0 : word / kDelayWordsPerMs;
}

// Distance is time multiplied by the speed of sound: word 480 is 10 ms, hence 3.46 m. The limit of
// 6.92 m is 20 ms at the same speed, so it has to follow any change of that speed.
double DelayWordMetres(int word)
{
    return word == CDelaysPanel::kDelayWordMax ? 6.92 : DelayWordMs(word) * kDelayMetresPerMs;
}

// Both formats must hold exactly one floating-point conversion, because value goes through a
// variadic call that cannot check it.
CString DelayText(double value, const char* english, const char* chinese)
{
    CString text;
    text.Format(IsChineseUi() ? chinese : english, value);
    return text;
}

void DelayShowFileBox(const char* chinese, const char* english)
{
    ::AfxMessageBox(g_appliedChineseUi.load() ? chinese : english, MB_OK);
}

// The mode files' dialog filter: the build's text ("*.pfbc||") names the
// filter, whose pattern is "*" and the extension.
CString DelayModeFilter(const char* filter, const char* ext)
{
    // The text is cut at the first double bar and closed again after the pattern. With ".pfbc" as
    // the extension, "*.pfbc||" becomes "*.pfbc|*.pfbc||". A text without the double bar is used
    // whole.
    CString text = filter;
    const int bars = text.Find("||");
    return (bars >= 0 ? text.Left(bars) : text) + "|*" + ext + "||";
}

}  // namespace

// --- Texts -------------------------------------------------------------------

CString CDelaysPanel::FormatDelayMs(int word)
{
    return DelayText(DelayWordMs(word), "%0.3fMS", "%0.3f毫秒");
}

CString CDelaysPanel::FormatDelayInch(int word)
{
    // Metres are turned into inches at 39.36 a metre, so the top word reads 272.37.
    return DelayText(DelayWordMetres(word) * kDelayInchesPerMetre, "%0.2fINCH", "%0.2f英寸");
}

CString CDelaysPanel::FormatDelayCm(int word)
{
    return DelayText(DelayWordMetres(word) * 100.0, "%0.2fCM", "%0.2f厘米");
}

CString CDelaysPanel::FormatDelay(int word)
{
    // A unit outside 1 and 2 falls back to milliseconds, so a text always results.
    switch (g_delayUnit) {
    case 1:
        return FormatDelayInch(word);
    case 2:
        return FormatDelayCm(word);
    default:
        return FormatDelayMs(word);
    }
}

// --- The block ---------------------------------------------------------------

namespace {

// The caller holds the model lock.
void DelayStoreWord(int p, int n, int value)
{
    CPositions().SetWord(p, n, value);
}

}  // namespace

// --- Unit and labels -----------------------------------------------------------

void CDelaysPanel::SetDelayUnit(int unit)
{
    // An unknown unit changes nothing; past this test it is a valid index for the unit buttons.
    if (unit < 0 || unit >= kDelayUnitCount)
        return;
    // The old button goes off before g_delayUnit is overwritten, since that global is the one
    // record of which button is lit. Its own range test guards the index. Choosing the same unit
    // again turns the button off and back on.
    if (g_delayUnit >= 0 && g_delayUnit < kDelayUnitCount)
        m_btnDelayUnit[g_delayUnit].SetSelected(FALSE);
    g_delayUnit = unit;
    m_btnDelayUnit[unit].SetSelected(TRUE);
    for (CNumEdit& edit : m_editDelay)
        edit.SetKind(unit, "");
}

void CDelaysPanel::OnDelayUnitButton(UINT id)
{
    // Id 2286 gives unit 1. An id outside the run gives an index that SetDelayUnit turns away.
    SetDelayUnit(static_cast<int>(id) - kDelayUnitButtonBase);
}

void CDelaysPanel::RefreshDelayTexts()
{
    const int p = CPositions().Current();
    for (int n = 0; n < kOutputCount; ++n)
        m_labelDelay[n].SetText(FormatDelay(CPositions().Word(p, n)));
}

// --- Edits and steps ---------------------------------------------------------

namespace {

void DelaySetOutput(CDSP827Doc* doc, int n, int word)
{
    // Without a document or without the channel nothing is set.
    if (::CKTV_OutData* out = doc ? doc->GetModel()->GetOutputChannel(n) : nullptr)
        out->SetDelay(word);
}

}  // namespace

// Stores one word for the current position, first held to 0..960, so 1000 is compared and stored
// as 960. An equal word returns FALSE before anything is stored or marked, which keeps needless
// sends away.
BOOL CDelaysPanel::SetPositionDelay(int word, int n)
{
    if (n < 0 || n >= kOutputCount)
        return FALSE;
    word = std::clamp(word, 0, kDelayWordMax);
    CModelLock lock;
    const int p = CPositions().Current();
    if (CPositions().Word(p, n) == word)
        return FALSE;
    DelayStoreWord(p, n, word);
    // In this kind of build the output follows only a real change. In the other kind OnDelayEdit
    // sets it after this call, changed or not.
    if (LineBBuild().form.changeOnlyDelays)
        DelaySetOutput(m_host.GetFormDocument(), n, word);
    // The lock is still held here, so the link worker cannot come between the new word and its
    // mark.
    MarkPositionsPending(m_host.IsLinkOpen());
    return TRUE;
}

// Serves the edit and its spin alike: the value is taken from the spin, whose buddy the edit is,
// and not parsed from the text. The caller must pass a valid output, because the spin array is
// indexed before SetPositionDelay tests n.
void CDelaysPanel::OnDelayEdit(int n)
{
    const int word = m_spinDelay[n].GetPos();
    SetPositionDelay(word, n);
    // Where only a change counts, the position's change set the output too.
    if (!LineBBuild().form.changeOnlyDelays)
        DelaySetOutput(m_host.GetFormDocument(), n, word);
}

void CDelaysPanel::OnDelayCommand(UINT id)
{
    OnDelayEdit(static_cast<int>(id) - kDelayEditBase);
}

BOOL CDelaysPanel::OnDelaySpinCommand(UINT id)
{
    const SLineBFormSwitches& form = LineBBuild().form;
    // The base depends on the build and must be the one BindSpins used, or a command would reach
    // the wrong output.
    if (id >= form.delaySpinBase && id < form.delaySpinBase + kOutputCount) {
        OnDelayEdit(static_cast<int>(id - form.delaySpinBase));
        return TRUE;
    }
    // Without toggles no other id of the range means anything.
    return !form.hasMixToggles;
}

namespace {

// The step of a held button by its repeat count (a plain click counts 0).
int DelayStepForCount(int count)
{
    // Counts up to 10 move one word, about 0.02 ms; 11 to 20 move 20 words, about 0.42 ms; beyond
    // that 30 words, 0.625 ms.
    return count <= 10 ? 1 : count <= 20 ? 20 : 30;
}

}  // namespace

// Reading, stepping, storing and marking happen under one lock, so no other holder can change the
// word in between. At the limit it leaves at once, with no mark and no new label text.
void CDelaysPanel::IncreaseDelay(int n)
{
    const int step = DelayStepForCount(m_btnDelayUp[n].GetRepeatCount());
    // Declared outside the locked block so that the label can be written after the lock is
    // released.
    int word = 0;
    {
        CModelLock lock;
        const int p = CPositions().Current();
        word = CPositions().Word(p, n);
        if (word >= kDelayWordMax)
            return;
        // A negative stored word is first raised to 0, and the sum is cut at the limit: 950 with a
        // step of 20 ends at 960.
        word = std::min(std::max(word, 0) + step, kDelayWordMax);
        DelayStoreWord(p, n, word);
        MarkPositionsPending(m_host.IsLinkOpen());
    }
    m_labelDelay[n].SetText(FormatDelay(word));
}

// The mirror of IncreaseDelay, stopping at 0.
void CDelaysPanel::DecreaseDelay(int n)
{
    const int step = DelayStepForCount(m_btnDelayDown[n].GetRepeatCount());
    int word = 0;
    {
        CModelLock lock;
        const int p = CPositions().Current();
        word = CPositions().Word(p, n);
        if (word <= 0)
            return;
        // A stored word above the limit is first brought down to it: 1000 with a step of 30 ends
        // at 930, and 15 with a step of 20 ends at 0.
        word = std::max(std::min(word, kDelayWordMax) - step, 0);
        DelayStoreWord(p, n, word);
        MarkPositionsPending(m_host.IsLinkOpen());
    }
    m_labelDelay[n].SetText(FormatDelay(word));
}

// Called for every repeat tick of a held button. The flag is raised so that OnStepClicked does not
// add one more step at release. Ids in neither run are ignored.
void CDelaysPanel::OnStepRepeat(UINT stepId)
{
    const int id = static_cast<int>(stepId);
    if (id >= kDelayUpBase && id < kDelayUpBase + kOutputCount) {
        m_stepTicked[id - kDelayUpBase] = TRUE;
        IncreaseDelay(id - kDelayUpBase);
    } else if (id >= kDelayDownBase && id < kDelayDownBase + kOutputCount) {
        // The down buttons use the second half of the flags: id 8923 has flag 9.
        m_stepTicked[kOutputCount + id - kDelayDownBase] = TRUE;
        DecreaseDelay(id - kDelayDownBase);
    }
}

// The release of a step button: a press that saw no repeat tick steps once.
void CDelaysPanel::OnStepClicked(UINT id)
{
    // Anything below the down run counts as an up button and no range is tested, so the caller may
    // pass only step button ids.
    const bool up = id < static_cast<UINT>(kDelayDownBase);
    const int n = static_cast<int>(id) - (up ? kDelayUpBase : kDelayDownBase);
    // A reference, so the reset at the end reaches the same flag OnStepRepeat raised.
    BOOL& ticked = m_stepTicked[(up ? 0 : kOutputCount) + n];
    if (!ticked) {
        if (up)
            IncreaseDelay(n);
        else
            DecreaseDelay(n);
    }
    // Cleared on both paths; a flag left set would swallow the next plain click.
    ticked = FALSE;
}

// --- Positions ---------------------------------------------------------------

void CDelaysPanel::OnPositionButton(int n)
{
    // Pressing the key of the current position does nothing, so nothing is queued again.
    if (n < 0 || n >= kPositionCount || n == CPositions().Current())
        return;
    SelectListeningPosition(n, TRUE);
}

// The block already holds its new current position here, so the button lit before can no longer be
// told from it. That is why all of them are turned off first.
void CDelaysPanel::ShowArrivedPositions()
{
    for (CXPButton& position : m_btnPosition)
        position.SetState(FALSE);
    // With FALSE the number is not used; the position shown is the one the block holds.
    SelectListeningPosition(0, FALSE);
}

void CDelaysPanel::OnPositionCommand(UINT id)
{
    OnPositionButton(static_cast<int>(id) - kPositionButtonBase);
}

// The old position's button off, then the current one's delays, button and
// name. A word from the device or a file outside the spins' range is held
// to it with a trace line.
void CDelaysPanel::ShowListeningPosition(int old)
{
    // Turning the old button off before the current one goes on matters when both are the same: it
    // ends up lit. The caller must pass a valid position, since old is used as an index untested.
    m_btnPosition[old].SetState(FALSE);
    const int p = CPositions().Current();
    // A named object, so it spans all the updates down to the end of the function.
    CRefreshScope refresh;
    for (int i = 0; i < kOutputCount; ++i) {
        const int word = CPositions().Word(p, i);
        m_labelDelay[i].SetText(FormatDelay(word));
        m_spinDelay[i].SetPos(word);
    }
    m_btnPosition[p].SetState(TRUE);
    ShowPositionName(p);
}

void CDelaysPanel::SelectListeningPosition(int n, BOOL send)
{
    // Read before SetCurrent, because afterwards the block no longer tells which button is lit.
    const int old = CPositions().Current();
    if (send) {
        if (n < 0 || n >= kPositionCount || n == old)
            return;
        {
            // The inner block ends the lock before the host is called and the controls are
            // redrawn.
            CModelLock lock;
            CPositions().SetCurrent(n);
        }
        m_host.QueueSystemItem(kItemPositions, 0);
    }
    ShowListeningPosition(old);
}

// Unlike SelectListeningPosition this also runs when n is already current. A mode file may bring
// new delays for that very position, and they must be shown and marked too.
void CDelaysPanel::ApplyListeningPosition(int n)
{
    if (n < 0 || n >= kPositionCount)
        return;
    const int old = CPositions().Current();
    {
        CModelLock lock;
        CPositions().SetCurrent(n);
    }
    m_host.QueueSystemItem(kItemPositions, 0);
    ShowListeningPosition(old);
    // Taken a second time because the first lock ended with its block; the mark may be changed
    // only under it.
    CModelLock lock;
    MarkPositionsPending(m_host.IsLinkOpen());
}

void CDelaysPanel::ShowPositionName(int n)
{
    if (n < 0 || n >= kPositionCount)
        return;
    m_labelPosition.SetText(IsChineseUi() ? kDelayPositionNamesCn[n] : kDelayPositionNamesEn[n]);
}

// --- Mode files --------------------------------------------------------------

BOOL CDelaysPanel::LoadModeFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(TRUE, nullptr, m_host.GetModeFilePattern(TRUE).GetString(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       DelayModeFilter(files.modeOpenFilter, files.modeExt).GetString(), m_host.GetFormWnd());
    // Cancel returns FALSE silently; a failed read also returns FALSE, but with a message.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CDSP827Doc* doc = m_host.GetFormDocument();
    // A missing document is reported as a read error as well.
    if (!doc || doc->ReadSlotRecordFile(dialog.GetPathName().GetString()) != CDSP827Doc::fileOk) {
        DelayShowFileBox(kDelayReadErrorCn, kDelayReadErrorEn);
        return FALSE;
    }
    m_host.QueueSystemItem(kItemPositions, 0);
    // Asked only after a successful read, since the position number comes from what was loaded.
    ApplyListeningPosition(CPositions().Loaded());
    return TRUE;
}

// The file is replaced only once the new one is complete.
BOOL CDelaysPanel::SaveModeFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, nullptr, m_host.GetModeFilePattern(FALSE).GetString(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       DelayModeFilter(files.modeSaveFilter, files.modeExt).GetString(), m_host.GetFormWnd());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CString path = dialog.GetPathName();
    if (path.Find(files.modeExt) < 0)
        path += files.modeExt;
    CDSP827Doc* doc = m_host.GetFormDocument();
    // A missing document counts as a failed write and shows the same message.
    if (!doc || doc->WriteSlotRecordFile(path.GetString()) != CDSP827Doc::fileOk) {
        DelayShowFileBox(kDelaySaveErrorCn, kDelaySaveErrorEn);
        return FALSE;
    }
    return TRUE;
}

// --- Delay manager -------------------------------------------------------------

void CDelaysPanel::OnDelayManagerButton()
{
    CDelayDlg dialog(m_host.GetFormWnd());
    // Must be set before DoModal, which creates the dialog and runs its initialisation. The panel
    // stays valid meanwhile, as the call returns only when the dialog closes.
    dialog.m_pView = this;
    dialog.DoModal();
}

// --- Set-up --------------------------------------------------------------------

namespace {

constexpr COLORREF kDelayPositionText = RGB(255, 0, 0);
// The manager key's pictures: on set, then off set (normal, hover, pressed).
constexpr UINT kDelayManagerLookEn[6] = {3350, 3351, 3351, 3350, 3351, 3351};
constexpr UINT kDelayManagerLookCn[6] = {3352, 3353, 3353, 3352, 3353, 3353};
// Both unit arrays need the same length: ApplyLanguage chooses between them in one conditional
// expression and loops over the result, which compiles only for equal array types.
const char* const kDelayUnitsEn[] = {"Ms", "Cm", "In"};
const char* const kDelayUnitsCn[] = {"毫秒", "厘米", "英寸"};

}  // namespace

void CDelaysPanel::BindPositions(CDataExchange* pDX)
{
    DDX_Control(pDX, 2064, m_comboDelayUnit);
    DDX_ControlRun(pDX, kPositionButtonBase, m_btnPosition);
    DDX_Control(pDX, 2070, m_btnModeOpen);
    DDX_Control(pDX, 2071, m_btnModeSave);
    DDX_Control(pDX, 2072, m_labelPosition);
}

void CDelaysPanel::BindManagerKey(CDataExchange* pDX)
{
    DDX_Control(pDX, 2246, m_btnEditDelay);
}

void CDelaysPanel::BindUnitButtons(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kDelayUnitButtonBase, m_btnDelayUnit);
}

void CDelaysPanel::BindEdits(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kDelayEditBase, m_editDelay);
}

void CDelaysPanel::BindSpins(CDataExchange* pDX)
{
    // The ids start where the build puts them, the same base that OnDelaySpinCommand tests.
    DDX_ControlRun(pDX, LineBBuild().form.delaySpinBase, m_spinDelay);
}

void CDelaysPanel::BindSteps(CDataExchange* pDX)
{
    DDX_ControlRun(pDX, kDelayUpBase, m_btnDelayUp);
    DDX_ControlRun(pDX, kDelayDownBase, m_btnDelayDown);
    DDX_ControlRun(pDX, 8960, m_labelDelay);
}

// Runs after the Bind methods, since it works on controls that must already be attached.
void CDelaysPanel::InitControls()
{
    m_labelPosition.SetTextColor(kDelayPositionText);
    m_btnModeOpen.SetBitmaps(3362, 3361, 3360, 0, 0, 0);
    m_btnModeSave.SetBitmaps(3365, 3364, 3363, 0, 0, 0);
    for (UINT n = 0; n < kOutputCount; ++n) {
        m_labelDelay[n].SetTextColor(RGB(0, 0, 0));
        m_btnDelayUp[n].SetBitmaps(9020 + n, 9030 + n, 9030 + n, 0, 0, 0);
        // Auto-repeat supplies the count from which IncreaseDelay and DecreaseDelay choose their
        // step.
        m_btnDelayUp[n].EnableAutoRepeat(TRUE);
        m_btnDelayDown[n].SetBitmaps(9000 + n, 9010 + n, 9010 + n, 0, 0, 0);
        m_btnDelayDown[n].EnableAutoRepeat(TRUE);
    }

    for (CXPButton& position : m_btnPosition) {
        position.SetBitmaps(9042, 9042, 9042, 9040, 9041, 9041);
        position.SetState(FALSE);
    }

    m_comboDelayUnit.SetBitmaps(449, 448);
    // The panel is no window, so the form's window is the list's parent.
    m_comboDelayUnit.CreateDropList(m_host.GetFormWnd(), kDelayUnitList);
    for (const char* unit : {"毫秒", "厘米", "英寸"})
        m_comboDelayUnit.AddString(unit);
    m_comboDelayUnit.SetCurSel(g_delayUnit);
    m_comboDelayUnit.EnableMouseMoveNotify(TRUE);

    for (int n = 0; n < kOutputCount; ++n) {
        m_spinDelay[n].SetBuddy(&m_editDelay[n]);
        // Keeps the spin within the valid words, which OnDelayEdit relies on when it hands the
        // position on to an output.
        m_spinDelay[n].SetRange32(0, kDelayWordMax);
        m_editDelay[n].SetKind(g_delayUnit, "");
        m_editDelay[n].SetLimitText(10);
        m_editDelay[n].SetValue(0);
    }
    for (CBitButton& unit : m_btnDelayUnit)
        unit.SetBitmaps(449, 448, 450, 450, 450, 0);
    // Called with the unit already in force, to light its button once the pictures are set.
    SetDelayUnit(g_delayUnit);
}

void CDelaysPanel::ApplyLanguage(bool chinese)
{
    const UINT* ids = chinese ? kDelayManagerLookCn : kDelayManagerLookEn;
    m_btnEditDelay.SetBitmaps(ids[0], ids[1], ids[2], ids[3], ids[4], ids[5]);
    m_btnEditDelay.Invalidate();
    const int selected = m_comboDelayUnit.GetCurSel();
    m_comboDelayUnit.ResetContent();
    for (const char* text : chinese ? kDelayUnitsCn : kDelayUnitsEn)
        m_comboDelayUnit.AddString(text);
    // ResetContent dropped the selection with the entries, so it is set again; the call after this
    // one decides, and g_delayUnit wins.
    m_comboDelayUnit.SetCurSel(selected);
    m_comboDelayUnit.SetCurSel(g_delayUnit);
}

void CDelaysPanel::ShowOutputDelay(int n, int word)
{
    // Changes the spin alone; the position block and its mark stay as they are.
    m_spinDelay[n].SetPos(word);
}

BOOL CDelaysPanel::OnDropListSelect(UINT list, LPARAM entry)
{
    if (list != kDelayUnitList)
        return FALSE;
    // An entry outside the list, such as -1 for no choice, leaves the unit alone, yet the command
    // still counts as handled.
    if (entry >= 0 && entry < m_comboDelayUnit.GetCount())
        SetDelayUnit(static_cast<int>(entry));
    return TRUE;
}

}  // namespace lineb

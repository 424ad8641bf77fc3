// The main form's listening positions and delays: the delay texts in the
// three units, the unit choice, the delay edits and step buttons, the
// position buttons and name, and the mode files that keep one position's
// six delays.
//
// The block (four rows of six signed delay words, then the current position
// and the one last loaded from a mode file) is shared with the link worker's
// scan, which takes g_positionPending under the model lock: every change of
// the block and the flag is made under that lock.
#include <algorithm>
#include <cstdint>

#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DelayDlg.h"
#include "lineb/ui/LineBBuild.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "controls/RefreshScope.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

namespace {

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

constexpr const char* kDelayPositionNamesEn[kPositionCount] = {"L&&Front", "C&&Front", "R&&Front", "C&&Rear"};
constexpr const char* kDelayPositionNamesCn[kPositionCount] = {"前左", "前中置", "前右", "后中置"};
constexpr const char* kDelayReadErrorEn = "Read Mode File  Error";
constexpr const char* kDelayReadErrorCn = "读模式文件错误!";
constexpr const char* kDelaySaveErrorEn = "Save Mode File Error!";
constexpr const char* kDelaySaveErrorCn = "保存模式文件错误!";

double DelayWordMs(int word)
{
    return word == CDSP827View::kDelayWordMax ? 20.0 : word / kDelayWordsPerMs;
}

double DelayWordMetres(int word)
{
    return word == CDSP827View::kDelayWordMax ? 6.92 : DelayWordMs(word) * kDelayMetresPerMs;
}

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
    CString text = filter;
    const int bars = text.Find("||");
    return (bars >= 0 ? text.Left(bars) : text) + "|*" + ext + "||";
}

}  // namespace

// --- Texts -------------------------------------------------------------------

CString CDSP827View::FormatDelayMs(int word)
{
    return DelayText(DelayWordMs(word), "%0.3fMS", "%0.3f毫秒");
}

CString CDSP827View::FormatDelayInch(int word)
{
    return DelayText(DelayWordMetres(word) * kDelayInchesPerMetre, "%0.2fINCH", "%0.2f英寸");
}

CString CDSP827View::FormatDelayCm(int word)
{
    return DelayText(DelayWordMetres(word) * 100.0, "%0.2fCM", "%0.2f厘米");
}

CString CDSP827View::FormatDelay(int word)
{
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

int CDSP827View::GetCurrentPosition()
{
    return CPositions().Current();
}

int CDSP827View::GetPositionWord(int p, int n)
{
    return CPositions().Word(p, n);
}

namespace {

// The caller holds the model lock.
void DelayStoreWord(int p, int n, int value)
{
    CPositions().SetWord(p, n, value);
}

}  // namespace

// --- Unit and labels -----------------------------------------------------------

void CDSP827View::SetDelayUnit(int unit)
{
    if (unit < 0 || unit >= kDelayUnitCount)
        return;
    if (g_delayUnit >= 0 && g_delayUnit < kDelayUnitCount)
        m_btnDelayUnit[g_delayUnit].SetSelected(FALSE);
    g_delayUnit = unit;
    m_btnDelayUnit[unit].SetSelected(TRUE);
    for (CNumEdit& edit : m_editDelay)
        edit.SetKind(unit, "");
}

void CDSP827View::OnDelayUnitButton(UINT id)
{
    SetDelayUnit(static_cast<int>(id) - kDelayUnitButtonBase);
}

void CDSP827View::RefreshDelayTexts()
{
    const int p = GetCurrentPosition();
    for (int n = 0; n < kOutputCount; ++n)
        m_labelDelay[n].SetText(FormatDelay(GetPositionWord(p, n)));
}

// --- Edits and steps ---------------------------------------------------------

namespace {

void DelaySetOutput(CDSP827Doc* doc, int n, int word)
{
    if (::CKTV_OutData* out = doc ? doc->GetModel()->GetOutputChannel(n) : nullptr)
        out->SetDelay(word);
}

}  // namespace

BOOL CDSP827View::SetPositionDelay(int word, int n)
{
    if (n < 0 || n >= kOutputCount)
        return FALSE;
    word = std::clamp(word, 0, kDelayWordMax);
    CModelLock lock;
    const int p = GetCurrentPosition();
    if (GetPositionWord(p, n) == word)
        return FALSE;
    DelayStoreWord(p, n, word);
    if (LineBBuild().form.changeOnlyDelays)
        DelaySetOutput(GetDSP827Doc(), n, word);
    MarkPositionsPending(m_bConnected);
    return TRUE;
}

void CDSP827View::OnDelayEdit(int n)
{
    const int word = m_spinDelay[n].GetPos();
    SetPositionDelay(word, n);
    // Where only a change counts, the position's change set the output too.
    if (!LineBBuild().form.changeOnlyDelays)
        DelaySetOutput(GetDSP827Doc(), n, word);
}

void CDSP827View::OnDelayCommand(UINT id)
{
    OnDelayEdit(static_cast<int>(id) - kDelayEditBase);
}

BOOL CDSP827View::OnDelaySpinCommand(UINT id)
{
    const SLineBFormSwitches& form = LineBBuild().form;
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
    return count <= 10 ? 1 : count <= 20 ? 20 : 30;
}

}  // namespace

void CDSP827View::IncreaseDelay(int n)
{
    const int step = DelayStepForCount(m_btnDelayUp[n].GetRepeatCount());
    int word = 0;
    {
        CModelLock lock;
        const int p = GetCurrentPosition();
        word = GetPositionWord(p, n);
        if (word >= kDelayWordMax)
            return;
        word = std::min(std::max(word, 0) + step, kDelayWordMax);
        DelayStoreWord(p, n, word);
        MarkPositionsPending(m_bConnected);
    }
    m_labelDelay[n].SetText(FormatDelay(word));
}

void CDSP827View::DecreaseDelay(int n)
{
    const int step = DelayStepForCount(m_btnDelayDown[n].GetRepeatCount());
    int word = 0;
    {
        CModelLock lock;
        const int p = GetCurrentPosition();
        word = GetPositionWord(p, n);
        if (word <= 0)
            return;
        word = std::max(std::min(word, kDelayWordMax) - step, 0);
        DelayStoreWord(p, n, word);
        MarkPositionsPending(m_bConnected);
    }
    m_labelDelay[n].SetText(FormatDelay(word));
}

LRESULT CDSP827View::OnStepRepeat(WPARAM wParam, LPARAM)
{
    const int id = static_cast<int>(wParam);
    if (id >= kDelayUpBase && id < kDelayUpBase + kOutputCount) {
        m_stepTicked[id - kDelayUpBase] = TRUE;
        IncreaseDelay(id - kDelayUpBase);
    } else if (id >= kDelayDownBase && id < kDelayDownBase + kOutputCount) {
        m_stepTicked[kOutputCount + id - kDelayDownBase] = TRUE;
        DecreaseDelay(id - kDelayDownBase);
    }
    return 0;
}

// The release of a step button: a press that saw no repeat tick steps once.
void CDSP827View::OnStepClicked(UINT id)
{
    const bool up = id < static_cast<UINT>(kDelayDownBase);
    const int n = static_cast<int>(id) - (up ? kDelayUpBase : kDelayDownBase);
    BOOL& ticked = m_stepTicked[(up ? 0 : kOutputCount) + n];
    if (!ticked) {
        if (up)
            IncreaseDelay(n);
        else
            DecreaseDelay(n);
    }
    ticked = FALSE;
}

// --- Positions ---------------------------------------------------------------

void CDSP827View::OnPositionButton(int n)
{
    if (n < 0 || n >= kPositionCount || n == GetCurrentPosition())
        return;
    SelectListeningPosition(n, TRUE);
}

void CDSP827View::OnPositionCommand(UINT id)
{
    OnPositionButton(static_cast<int>(id) - kPositionButtonBase);
}

// The old position's button off, then the current one's delays, button and
// name. A word from the device or a file outside the spins' range is held
// to it with a trace line.
void CDSP827View::ShowListeningPosition(int old)
{
    m_btnPosition[old].SetState(FALSE);
    const int p = GetCurrentPosition();
    CRefreshScope refresh;
    for (int i = 0; i < kOutputCount; ++i) {
        const int word = GetPositionWord(p, i);
        m_labelDelay[i].SetText(FormatDelay(word));
        m_spinDelay[i].SetPos(word);
    }
    m_btnPosition[p].SetState(TRUE);
    ShowPositionName(p);
}

void CDSP827View::SelectListeningPosition(int n, BOOL send)
{
    const int old = GetCurrentPosition();
    if (send) {
        if (n < 0 || n >= kPositionCount || n == old)
            return;
        {
            CModelLock lock;
            CPositions().SetCurrent(n);
        }
        QueueSystemItem(kItemPositions, 0);
    }
    ShowListeningPosition(old);
}

void CDSP827View::ApplyListeningPosition(int n)
{
    if (n < 0 || n >= kPositionCount)
        return;
    const int old = GetCurrentPosition();
    {
        CModelLock lock;
        CPositions().SetCurrent(n);
    }
    QueueSystemItem(kItemPositions, 0);
    ShowListeningPosition(old);
    CModelLock lock;
    MarkPositionsPending(m_bConnected);
}

void CDSP827View::ShowPositionName(int n)
{
    if (n < 0 || n >= kPositionCount)
        return;
    m_labelPosition.SetText(IsChineseUi() ? kDelayPositionNamesCn[n] : kDelayPositionNamesEn[n]);
}

// --- Mode files --------------------------------------------------------------

void CDSP827View::OnModeFileOpen()
{
    LoadModeFile();
}

BOOL CDSP827View::LoadModeFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(TRUE, nullptr, m_szModeOpenPattern.GetString(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       DelayModeFilter(files.modeOpenFilter, files.modeExt).GetString(), this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CDSP827Doc* doc = GetDSP827Doc();
    if (!doc || doc->ReadSlotRecordFile(dialog.GetPathName().GetString()) != CDSP827Doc::fileOk) {
        DelayShowFileBox(kDelayReadErrorCn, kDelayReadErrorEn);
        return FALSE;
    }
    QueueSystemItem(kItemPositions, 0);
    ApplyListeningPosition(CPositions().Loaded());
    return TRUE;
}

void CDSP827View::OnModeFileSave()
{
    SaveModeFile();
}

// The file is replaced only once the new one is complete.
BOOL CDSP827View::SaveModeFile()
{
    const SLineBFileNames& files = LineBBuild().files;
    CFileDialog dialog(FALSE, nullptr, m_szModeSavePattern.GetString(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       DelayModeFilter(files.modeSaveFilter, files.modeExt).GetString(), this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CString path = dialog.GetPathName();
    if (path.Find(files.modeExt) < 0)
        path += files.modeExt;
    CDSP827Doc* doc = GetDSP827Doc();
    if (!doc || doc->WriteSlotRecordFile(path.GetString()) != CDSP827Doc::fileOk) {
        DelayShowFileBox(kDelaySaveErrorCn, kDelaySaveErrorEn);
        return FALSE;
    }
    return TRUE;
}

// --- Delay manager -------------------------------------------------------------

void CDSP827View::OnDelayManagerButton()
{
    CDelayDlg dialog(this);
    dialog.m_pView = this;
    dialog.DoModal();
}

}  // namespace lineb

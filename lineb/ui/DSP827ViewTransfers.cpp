// The main form's program transfers: what a new link asks first, reading
// and sending programs, the form's reset after a disconnect, the names on
// the form and the processor's notices about what it has answered.
//
// A transfer's frames come from the transfer builder and go to the link as
// one transfer: each frame carries the next progress position, the last one
// the count itself (the bar's top) with its end mark, and the bar gets the
// range of the count, so the last reply fills it. The link runs it whole:
// the frames are built, and the bar and the transfer window set, under its
// queue lock, which the worker takes for each send step and for its change
// scan: no frame of the transfer leaves before all are queued and no scan
// packs into the live program meanwhile.
#include <functional>
#include <string_view>

#include "controls/RefreshScope.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/Positions.h"
#include "lineb/ProgramImage.h"
#include "lineb/TransferBuilder.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/LineBBuild.h"
#include "platform/base/Gbk.h"

namespace lineb {

namespace {

// The name edit shows this many characters of a name.
constexpr int kXferNameEditChars = 13;

bool XferIsLiveOrStored(int program)
{
    return program >= 0 && program <= kStoredProgramCount;
}

// The first count characters (not bytes) of UTF-8 text.
CString XferFirstChars(const CString& text, int count)
{
    const std::string_view s(text.GetString());
    size_t at = 0;
    for (int n = 0; at < s.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80;
        if (starts && n++ == count)
            break;
    }
    return CString(std::string(s.substr(0, at)));
}

CKTV_Data* XferModel(const CDSP827View& view)
{
    CDSP827Doc* doc = view.GetDSP827Doc();
    return doc ? doc->GetModel() : nullptr;
}

// The transfer window shows a whole transfer's bar (with the form's), or
// only blinks while the live program arrives behind the device information.
std::function<void(int)> XferShowWindow(CDSP827View& view, BOOL windowMode)
{
    return [&view, windowMode](int) {
        if (view.TransferWindow() && view.TransferWindow()->GetSafeHwnd())
            view.TransferWindow()->ShowProgress(windowMode);
    };
}

}  // namespace

void CDSP827View::QueueDeviceInfoRequests(BOOL all)
{
    m_pLink->QueueTransfer(DeviceInfoRequestFrames(all));
}

void CDSP827View::ReadPresetFromDevice(int n)
{
    if (!XferIsLiveOrStored(n))
        return;
    g_deviceConnected = 0;
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    // The live program's read follows the device information in the
    // caller's transfer; a stored program's is a transfer of its own.
    const int flags = CLinkCore::kTransferBulk | CLinkCore::kTransferBar | (n != 0 ? CLinkCore::kTransferNewCount : 0);
    m_pLink->RunTransfer([&] { return ReadProgramFrames(n); }, flags, XferShowWindow(*this, n != 0));
}

void CDSP827View::ReadAllProgramsToFile()
{
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    // The file the programs go to is chosen first; a cancel queues nothing.
    if (!ChooseAllProgramsFile())
        return;
    m_pLink->RunTransfer([&] { return ReadAllProgramsFrames(); }, CLinkCore::kWholeTransfer,
                         XferShowWindow(*this, TRUE));
}

void CDSP827View::SendProgramToDevice(int n, BOOL storeFirst)
{
    if (!XferIsLiveOrStored(n))
        return;
    if (!m_bConnected) {
        ShowConnectFailed();
        return;
    }
    m_pLink->RunTransfer([&] { return SendProgramFrames(n, storeFirst, XferModel(*this)); },
                         CLinkCore::kWholeTransfer, XferShowWindow(*this, TRUE));
}

void CDSP827View::SendAllProgramsToDevice()
{
    if (!m_bConnected)
        return;
    m_pLink->RunTransfer([&] { return SendAllProgramsFrames(); }, CLinkCore::kWholeTransfer,
                         XferShowWindow(*this, TRUE));
}

BOOL CDSP827View::CloseSerialLink()
{
    m_bConnected = FALSE;
    g_deviceConnected = 0;
    if (m_progress.GetSafeHwnd())
        m_progress.SetPos(0);
    if (m_editName.GetSafeHwnd())
        m_editName.SetWindowText("");
    if (m_labelModel.GetSafeHwnd())
        m_labelModel.SetWindowText(g_modelName);
    if (CKTV_Data* model = XferModel(*this))
        model->ClearDirtyFlags(0);
    m_strips.ClearLamps();
    m_pLink->EndBulkTransfer();
    return TRUE;
}

void CDSP827View::ShowFileName(const CString& name)
{
    m_editName.SetWindowText(XferFirstChars(name, kXferNameEditChars));
    m_labelModel.SetWindowText(g_modelNamePrefix + name);
}

void CDSP827View::ShowLiveProgramName()
{
    // The field holds GBK bytes and need not end in a zero; a character cut
    // in two at its end is left out.
    const BYTE* field = g_liveProgram.name;
    size_t size = 0;
    while (size < static_cast<size_t>(kNameSize) && field[size] != 0)
        ++size;
    const std::string_view bytes(reinterpret_cast<const char*>(field), size);
    ShowFileName(GbkToUtf8Lossy(bytes.substr(0, GbkPrefixLength(bytes, bytes.size()))));
}

LRESULT CDSP827View::OnLiveProgramRead(WPARAM wParam, LPARAM)
{
    CRefreshScope refresh;
    if (CKTV_Data* model = XferModel(*this))
        model->LoadFromImage(reinterpret_cast<BYTE*>(&g_liveProgram), static_cast<int>(wParam));
    ShowLiveProgramName();
    RefreshAllControls();
    if (LineBBuild().form.positionShownAfterProgramLoad)
        SelectListeningPosition(0, FALSE);
    g_deviceConnected = 1;
    m_pLink->EndBulkTransfer();
    return 0;
}

LRESULT CDSP827View::OnProgramsReadDone(WPARAM, LPARAM)
{
    m_pLink->EndBulkTransfer();
    SaveAllProgramsFile();
    return 0;
}

LRESULT CDSP827View::OnPositionsRead(WPARAM, LPARAM)
{
    m_pLink->RunQueued([] { CPositions().HoldCurrentInRange(); });
    m_delays.ShowArrivedPositions();
    return 0;
}

LRESULT CDSP827View::OnStatusLevels(WPARAM, LPARAM)
{
    m_strips.ShowStatusLevels();
    return 0;
}

LRESULT CDSP827View::OnEffectBlockRead(WPARAM, LPARAM)
{
    if (CKTV_Data* model = XferModel(*this))
        model->GetEffectData()->LoadFromImage(g_liveProgram.effect);
    return 0;
}

}  // namespace lineb

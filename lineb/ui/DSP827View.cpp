/*
 * Routes the main form's commands, notifications and messages to its handlers and manages the
 * form's lifetime. Construction ties the form, the link and m_command to one another; OnDestroy
 * unties them while the window still exists, starting with the communication worker. The global
 * pointers to the form, its window and its transfer window can be reached by other code, so
 * teardown clears each one only where it still refers to this form. StopMainViewWorker uses the
 * form's pointer to stop the worker from outside, and GetDSP827Doc reaches line B's data inside
 * the attached document.
 */
#include "lineb/ui/DSP827View.h"

#include "lineb/LinkMessages.h"
#include "lineb/ui/LineBEditorProfile.h"
#include "lineb/ui/ResponseGraph.h"
#include "link/LinkGlobals.h"
#include "link/LinkMessages.h"

namespace lineb {

IMPLEMENT_DYNCREATE(CDSP827View, CFormView)

BEGIN_MESSAGE_MAP(CDSP827View, CFormView)
    ON_MESSAGE(WM_TRANSFER_END, &CDSP827View::OnTransferEnd)
    ON_MESSAGE(::WM_LINK_LOST, &CDSP827View::OnLinkLost)
    ON_MESSAGE(WM_USB_LINK_CLOSED, &CDSP827View::OnUsbLinkClosed)
    ON_BN_CLICKED(kConnectId, &CDSP827View::OnConnectClicked)
    ON_NOTIFY(TCN_SELCHANGE, kTabId, &CDSP827View::OnTabSelChange)
    ON_COMMAND(kHelpCommand, &CDSP827View::OnHelpCommand)
    ON_MESSAGE(WM_FIRMWARE_DONE, &CDSP827View::OnFirmwareDone)
    ON_MESSAGE(WM_FIRMWARE_REQUIRED, &CDSP827View::OnFirmwareRequired)
    // The crossover, the equaliser reset and the page's mirror keys.
    ON_CONTROL(1, 5510, &CDSP827View::OnHighPassDesignChanged)
    ON_CONTROL(1, 5511, &CDSP827View::OnHighPassSlopeChanged)
    ON_CONTROL(1, 5512, &CDSP827View::OnLowPassDesignChanged)
    ON_CONTROL(1, 5513, &CDSP827View::OnLowPassSlopeChanged)
    ON_BN_CLICKED(5500, &CDSP827View::OnHighPassFreqChanged)
    ON_BN_CLICKED(5501, &CDSP827View::OnHighPassFreqChanged)
    ON_BN_CLICKED(5502, &CDSP827View::OnLowPassFreqChanged)
    ON_BN_CLICKED(5503, &CDSP827View::OnLowPassFreqChanged)
    ON_MESSAGE(WM_DROP_CHOICE, &CDSP827View::OnDropListSelect)
    ON_BN_CLICKED(2228, &CDSP827View::OnResetEqButton)
    ON_BN_CLICKED(2299, &CDSP827View::OnBypassAllButton)
    ON_BN_CLICKED(2306, &CDSP827View::OnEqModeButton)
    ON_COMMAND_RANGE(2300, 2300 + kOutputCount - 1, &CDSP827View::OnDelayCommand)
    // Ahead of the source-mix toggles, whose first ids are another build's
    // delay spins.
    ON_COMMAND_EX_RANGE(kDelaySpinIdFirst, kDelaySpinIdLast, &CDSP827View::OnDelaySpinCommand)
    ON_COMMAND_RANGE(8910, 8910 + kOutputCount - 1, &CDSP827View::OnStepClicked)
    ON_COMMAND_RANGE(8920, 8920 + kOutputCount - 1, &CDSP827View::OnStepClicked)
    ON_MESSAGE(WM_XPBUTTON_REPEAT, &CDSP827View::OnStepRepeat)
    ON_COMMAND_RANGE(2066, 2069, &CDSP827View::OnPositionCommand)
    ON_COMMAND_RANGE(2285, 2287, &CDSP827View::OnDelayUnitButton)
    ON_COMMAND(2070, &CDSP827View::OnModeFileOpen)
    ON_COMMAND(2071, &CDSP827View::OnModeFileSave)
    ON_COMMAND(2246, &CDSP827View::OnDelayManagerButton)
    // The strips, the output choice and the curve display's points.
    ON_COMMAND_RANGE(1944, 1949, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(2103, 2108, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(2225, 2226, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(2280, 2280, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(6052, 6057, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(6063, 6068, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(6703, 6708, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(8630, 8635, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(8640, 8645, &CDSP827View::OnStripCommand)
    ON_COMMAND_RANGE(8900, 8905, &CDSP827View::OnStripCommand)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVING, &CDSP827View::OnSliderMoving)
    ON_MESSAGE(WM_BITMAPSLIDER_MOVED, &CDSP827View::OnSliderMoved)
    ON_MESSAGE(WM_GRAPH_BAND_CHANGED, &CDSP827View::OnCurvePointMoved)
    ON_MESSAGE(WM_DEVICE_VERSION, &CDSP827View::OnDeviceVersion)
    ON_MESSAGE(WM_DEVICE_VIEW_MODE, &CDSP827View::OnDeviceViewMode)
    ON_MESSAGE(kIgnoredNotice, &CDSP827View::OnIgnoredNotice)
    ON_BN_CLICKED(kLanguageButton, &CDSP827View::OnLanguageButton)
    ON_BN_CLICKED(kProgramButton, &CDSP827View::OnProgramButton)
    ON_BN_CLICKED(kSystemButton, &CDSP827View::OnSystemButton)
    ON_BN_CLICKED(kReportButton, &CDSP827View::OnReportButton)
    ON_MESSAGE(WM_LIVE_PROGRAM_READ, &CDSP827View::OnLiveProgramRead)
    ON_MESSAGE(WM_PROGRAMS_READ_DONE, &CDSP827View::OnProgramsReadDone)
    ON_MESSAGE(WM_POSITIONS_READ, &CDSP827View::OnPositionsRead)
    ON_MESSAGE(WM_STATUS_LEVELS, &CDSP827View::OnStatusLevels)
    ON_MESSAGE(WM_EFFECT_BLOCK_READ, &CDSP827View::OnEffectBlockRead)
    // Mixing, links and the title keys, last: a build without mix toggles
    // may use some of their ids for controls handled above.
    ON_CONTROL_RANGE(BN_CLICKED, kMixToggleBase, kMixToggleBase + 4 * kOutputCount - 1, &CDSP827View::OnMixToggle)
    ON_CONTROL_RANGE(BN_CLICKED, kLinkKeyBase, kLinkKeyBase + 2, &CDSP827View::OnLinkPairButton)
    ON_BN_CLICKED(kLinkKeyBase + 3, &CDSP827View::OnLinkAllButton)
    ON_CONTROL_RANGE(CBN_SELCHANGE, kGroupComboBase, kGroupComboBase + kOutputCount - 1,
                     &CDSP827View::OnGroupComboCommand)
    ON_BN_CLICKED(kMinimizeKey, &CDSP827View::OnMinimizeButton)
    ON_BN_CLICKED(kCloseKey, &CDSP827View::OnCloseButton)
END_MESSAGE_MAP()

std::atomic<CDSP827View*> g_pMainView{nullptr};
CDisplayDlg* g_pTransferDlg = nullptr;

// The link is built with pointers to this form and to the inherited m_command; as a base's member,
// m_command is constructed before the link and destroyed after it.
CDSP827View::CDSP827View()
    : CFormView(IDD),
      m_graph(LineBGraphLook()),
      m_pLink(std::make_unique<CLinkCore>(this, LineBLinkProfile(), &m_command))
{
    m_command.SetEngineUi(this);
}

CDSP827View::~CDSP827View()
{
    // Repeats OnDestroy's withdrawal for a form whose OnDestroy did not run. The local copy is
    // needed because a failed exchange overwrites it.
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
}

void CDSP827View::OnDestroy()
{
    // The worker stops first, before the notify window, the progress bar and the transfer window
    // are withdrawn below.
    StopCommThread(FALSE);
    m_command.SetNotifyWnd(nullptr);
    // A form registered later keeps its entry, because the exchange clears the handle only when it
    // equals this one.
    HWND wnd = m_hWnd;
    g_pMainViewWnd.compare_exchange_strong(wnd, nullptr);
    CDSP827View* self = this;
    g_pMainView.compare_exchange_strong(self, nullptr);
    // m_progress is a member of this form, so the link must drop its pointer to the bar before the
    // form goes.
    m_pLink->ForgetTransferBar(&m_progress);
    if (g_pTransferDlg == m_pTransferDlg.get())
        g_pTransferDlg = nullptr;
    // The dialog may never have been made, or may have no window; the object itself stays until
    // m_pTransferDlg is released with the form.
    if (m_pTransferDlg && m_pTransferDlg->GetSafeHwnd())
        m_pTransferDlg->DestroyWindow();
    CFormView::OnDestroy();
}

CDSP827Doc* CDSP827View::GetDSP827Doc() const
{
    // Null when no document is attached or it is of another type, since dynamic_cast then yields
    // null. The result points into the document and is not the caller's to delete.
    auto* doc = dynamic_cast<CDSP827Document*>(GetDocument());
    return doc ? &doc->Data() : nullptr;
}

void StopMainViewWorker()
{
    // One load into a local makes the test and the call use the same pointer, even if the global
    // is cleared in between.
    if (CDSP827View* view = g_pMainView.load())
        view->StopCommThread(FALSE);
}

}  // namespace lineb

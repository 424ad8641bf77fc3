// The main form's side of the delays-and-positions panel: the panel's
// commands handed on, and what the panel asks of the form.
#include "lineb/ui/DSP827View.h"

namespace lineb {

// --- The panel's commands ------------------------------------------------------

void CDSP827View::OnDelayCommand(UINT id)
{
    m_delays.OnDelayCommand(id);
}

BOOL CDSP827View::OnDelaySpinCommand(UINT id)
{
    return m_delays.OnDelaySpinCommand(id);
}

void CDSP827View::OnStepClicked(UINT id)
{
    m_delays.OnStepClicked(id);
}

LRESULT CDSP827View::OnStepRepeat(WPARAM wParam, LPARAM)
{
    m_delays.OnStepRepeat(static_cast<UINT>(wParam));
    return 0;
}

void CDSP827View::OnPositionCommand(UINT id)
{
    m_delays.OnPositionCommand(id);
}

void CDSP827View::OnDelayUnitButton(UINT id)
{
    m_delays.OnDelayUnitButton(id);
}

void CDSP827View::OnModeFileOpen()
{
    m_delays.LoadModeFile();
}

void CDSP827View::OnModeFileSave()
{
    m_delays.SaveModeFile();
}

void CDSP827View::OnDelayManagerButton()
{
    m_delays.OnDelayManagerButton();
}

void CDSP827View::SelectListeningPosition(int n, BOOL send)
{
    m_delays.SelectListeningPosition(n, send);
}

// --- IDelaysPanelHost ------------------------------------------------------------

CDSP827Doc* CDSP827View::GetFormDocument() const
{
    return GetDSP827Doc();
}

const CString& CDSP827View::GetModeFilePattern(BOOL open) const
{
    return open ? m_folder.m_szModeOpenPattern : m_folder.m_szModeSavePattern;
}

}  // namespace lineb

#pragma once
// The listening positions and delays of line B's main form: the current
// position's six delays (edits 2300+n with their spins, step buttons
// 8910+n and 8920+n, labels 8960+n), the four position buttons (2066..2069)
// and the position's name (2072), the delay unit (buttons 2285..2287 and
// selector 2064 with list 2060), the mode files' keys (2070, 2071) and the
// hidden delay manager key (2246).
//
// The block (lineb/Positions.h) is shared with the link worker's scan,
// which takes the pending mark under the model lock: every change of the
// block and the mark is made under that lock.
//
// The panel is no window: the form binds its controls in its own template
// and hands it their commands.
#include "lineb/ProgramImage.h"
#include "lineb/ui/BitButton.h"
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/DelaysPanelHost.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "lineb/ui/XPButton.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CDataExchange;

namespace lineb {

class CDelaysPanel {
public:
    // Delay words 0..960 of 1/48 ms.
    static constexpr int kDelayWordMax = 960;
    static constexpr UINT kDelayUnitList = 2060;

    explicit CDelaysPanel(IDelaysPanelHost& host) : m_host(host) {}
    CDelaysPanel(const CDelaysPanel&) = delete;
    CDelaysPanel& operator=(const CDelaysPanel&) = delete;

    // The delay word as text in milliseconds, inches, centimetres, and in
    // g_delayUnit; in the interface's language.
    static CString FormatDelayMs(int word);
    static CString FormatDelayInch(int word);
    static CString FormatDelayCm(int word);
    static CString FormatDelay(int word);

    // The controls' binding in the form's data exchange, in the template's
    // groups: the unit selector, position buttons, mode keys and name; the
    // manager key; the unit buttons; the edits; the spins (at the build's
    // ids); the step buttons and labels.
    void BindPositions(CDataExchange* pDX);
    void BindManagerKey(CDataExchange* pDX);
    void BindUnitButtons(CDataExchange* pDX);
    void BindEdits(CDataExchange* pDX);
    void BindSpins(CDataExchange* pDX);
    void BindSteps(CDataExchange* pDX);
    // One-time set-up: pictures, the unit's list, the fields' kind and range.
    void InitControls();
    // The texts and pictures of the user's language.
    void ApplyLanguage(bool chinese);
    // Label 8960+n, which a channel key lights with itself.
    CFontStatic& DelayLabel(int n) { return m_labelDelay[n]; }
    // Whether wnd is the last delay edit (Tab goes on to the tab from it).
    BOOL IsLastDelayEdit(const CWnd* wnd) const { return wnd == &m_editDelay[kOutputCount - 1]; }
    // Output n's spin shows word (the build's spins keep each output's own
    // delay).
    void ShowOutputDelay(int n, int word);

    // The delay unit (0..2): the unit buttons' look and the delay edits'
    // kind; the delay labels keep their text.
    void SetDelayUnit(int unit);
    // Labels 8960+n: the current position's delays in g_delayUnit.
    void RefreshDelayTexts();
    // Word n of the current position; a changed word marks the block for
    // sending while the link is open. TRUE when it changed.
    BOOL SetPositionDelay(int word, int n);
    // Edit 2300+n or its spin: the position's word and output n's delay.
    void OnDelayEdit(int n);
    void OnDelayCommand(UINT id);
    // A command of the build's spin range: the build's delay spin n goes to
    // OnDelayEdit(n). FALSE for a toggle's id in a build with toggles, so
    // that the toggles' entries take it; any other id is taken and ignored.
    BOOL OnDelaySpinCommand(UINT id);
    // One step of output n's delay by the repeat count of its held button.
    void IncreaseDelay(int n);
    void DecreaseDelay(int n);
    // A repeat tick of a held step button (its id), and its release.
    void OnStepRepeat(UINT id);
    void OnStepClicked(UINT id);
    // Buttons 2066+n: position n unless it is current.
    void OnPositionButton(int n);
    void OnPositionCommand(UINT id);
    void OnDelayUnitButton(UINT id);
    // An entry of the unit's list; FALSE when the list is not the unit's.
    BOOL OnDropListSelect(UINT list, LPARAM entry);
    // The mode files: a file dialog, then one position's delays read into
    // the block (made current) or the current one written. TRUE when done.
    BOOL LoadModeFile();
    BOOL SaveModeFile();
    // The current position (0..3): send TRUE makes n current unless it is;
    // FALSE re-shows the current one.
    void SelectListeningPosition(int n, BOOL send);
    // The block arrived from the processor: every position button off, then
    // the current position shown again (nothing sent).
    void ShowArrivedPositions();
    // Makes n current, shows it and marks the block for sending.
    void ApplyListeningPosition(int n);
    // Label 2072: the name of position n (0..3).
    void ShowPositionName(int n);
    // Hidden button 2246: the delay manager, modal.
    void OnDelayManagerButton();

    CComBoxBtn m_comboDelayUnit;               // 2064
    CXPButton m_btnPosition[kPositionCount];   // 2066..2069
    CXPButton m_btnModeOpen;                   // 2070
    CXPButton m_btnModeSave;                   // 2071
    CFontStatic m_labelPosition;               // 2072
    CXPButton m_btnEditDelay;                  // 2246
    CBitButton m_btnDelayUnit[3];              // 2285..2287
    CNumEdit m_editDelay[kOutputCount];        // 2300 + n
    CNumSpin m_spinDelay[kOutputCount];        // delaySpinBase + n
    CXPButton m_btnDelayUp[kOutputCount];      // 8910 + n
    CXPButton m_btnDelayDown[kOutputCount];    // 8920 + n
    CFontStatic m_labelDelay[kOutputCount];    // 8960 + n

private:
    // The old position's button off, then the current one's delays, button
    // and name.
    void ShowListeningPosition(int old);

    IDelaysPanelHost& m_host;
    // Per step button (up 0..5, down 6..11): a repeat tick came in this
    // press, so its release is no step of its own.
    BOOL m_stepTicked[2 * kOutputCount] = {};
};

}  // namespace lineb

#pragma once
// One equaliser band's row of controls as the music input page and the
// output page lay it out: frequency, Q and gain fields with their spins,
// the gain fader and the bypass lamp. The pages own the controls; a row
// only points at them. Also the small prompt and placement helpers both
// pages' band sections use.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CBitmapSlider;
class CFilter;
class CNumEdit;
class CNumSpin;
class CWnd;
class CXPButton;
class CRect;

struct SBandRow {
    CNumEdit* freq;
    CNumSpin* freqSpin;
    CNumEdit* q;
    CNumSpin* qSpin;
    CNumEdit* gain;
    CNumSpin* gainSpin;
    CBitmapSlider* fader;
    CXPButton* bypass;
};

// Gain code of 0 dB, and the codes the rows take (-12..+12 dB).
constexpr int kBandGainZero = 200;
constexpr int kBandGainMin = 80;
constexpr int kBandGainMax = 320;

// What an editor's rows differ in: the gain codes the spin and fader take
// (the fader's travel is max - min), the fader's value mode (10 counts its
// positions from code 80), whether the fader highlights the gain field while
// it has the focus and tells the page of pointer moves, and the fields'
// text limit (0: none).
struct SBandRowForm {
    int gainMin = kBandGainMin;
    int gainMax = kBandGainMax;
    int faderValueMode = 10;
    bool faderHighlightsField = true;
    bool faderMouseNotify = true;
    int textLimit = 5;
};

// The fields and spins (20..20000 Hz, bandwidth index 0..295, gain code
// in the form's range in 0.1 dB steps) and the fader's travel, value mode
// and buddies; the fader's pictures and margins are the page's.
void SetUpBandRow(const SBandRow& row, const SBandRowForm& form = SBandRowForm{});
// Bypassed: lamp on, gain "0.0", spin and fader at 0 dB; otherwise only
// the lamp goes off.
void ShowBandRowBypassed(const SBandRow& row, BOOL bypassed);
// The filter's frequency, bandwidth and gain into the row, the filter told
// its fader, and its bypass shown.
void ShowBandRowFilter(const SBandRow& row, CFilter* filter);
// The program's message box with the buttons of style (MB_YESNO or MB_OK),
// titled "提示" or "Prompting" when caption is one of them (prompt codes
// -2 and -3), else by the program; the pressed button (IDYES 6, IDNO 7, IDOK).
int AskQuestion(const CString& text, UINT style, const CString& caption);
// A question in the current language with the buttons of that language
// (MB_YESNO, MB_OKCANCEL) and its code; TRUE for Yes or OK.
struct SPromptForm {
    UINT buttonsCn;
    UINT buttonsEn;
    UINT codeCn;
    UINT codeEn;
};
BOOL AskQuestion(const SPromptForm& form, const CString& chinese, const CString& english);
// A Yes/No question in the current language, titled in it; TRUE for Yes.
BOOL AskYesNo(const CString& chinese, const CString& english);
// Moves w's top-left corner to that of the rectangle, keeping its size.
void MoveTopLeft(CWnd& w, const CRect& to);

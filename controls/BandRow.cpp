/*
 * Prepares the controls of an equaliser band, copies a filter's values into them and asks the user
 * questions in the current language. SetUpBandRow has to run first, because the positions shown
 * later rely on the ranges it sets. ShowBandRowFilter then fills the row and ends in
 * ShowBandRowBypassed, which may replace the gain just shown. The prompts all end in AfxMessageBox
 * and so wait for the answer.
 */
#include "controls/BandRow.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "model/Filter.h"
#include "model/SharedTexts.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kFreqMin = 20, kFreqMax = 20000;
constexpr int kBwMin = 0, kBwMax = 295;
constexpr UINT kPromptCodeCn = static_cast<UINT>(-2);
constexpr UINT kPromptCodeEn = static_cast<UINT>(-3);

}  // namespace

void SetUpBandRow(const SBandRow& row, const SBandRowForm& form)
{
    // The spins take their range before their fields' kinds: a spin takes
    // its step mode from the kind at that moment, so the frequency and the
    // gain step plainly (1 Hz, 0.1 dB).
    if (form.textLimit)
        row.freq->SetLimitText(form.textLimit);
    row.freqSpin->SetBuddy(row.freq);
    row.freqSpin->SetRange32(kFreqMin, kFreqMax);
    row.freq->SetKind(4, "");

    if (form.textLimit)
        row.q->SetLimitText(form.textLimit);
    row.qSpin->SetBuddy(row.q);
    // Unlike the other two fields, Q gets its kind before the spin gets its range, so the spin
    // takes its step mode from kind 11.
    row.q->SetKind(11, "");
    row.qSpin->SetRange32(kBwMin, kBwMax);

    if (form.textLimit)
        row.gain->SetLimitText(form.textLimit);
    row.gainSpin->SetBuddy(row.gain);
    row.gainSpin->SetRange32(form.gainMin, form.gainMax);
    // Step and offset turn a code into dB: 200 x 0.1 - 20 = 0.0, 80 gives -12.0 and 320 gives
    // +12.0.
    row.gain->SetStep(0.1);
    row.gain->SetOffset(20.0);
    row.gain->SetKind(10, "");

    CBitmapSlider& fader = *row.fader;
    // The fader counts from 0, so the default codes 80..320 give it a travel of 240.
    fader.SetRange(0, form.gainMax - form.gainMin, FALSE);
    fader.EnableMouseMoveNotify(form.faderMouseNotify ? TRUE : FALSE);
    fader.SetValueMode(form.faderValueMode);
    if (form.faderHighlightsField)
        fader.SetBuddyEdit(row.gain);
    row.gain->SetBuddySlider(&fader);
}

void ShowBandRowBypassed(const SBandRow& row, BOOL bypassed)
{
    if (!bypassed) {
        row.bypass->SetState(FALSE);
        return;
    }
    // Just the controls change; the filter keeps its gain. Switching the bypass off does not bring
    // that gain back into the row, which takes a call of ShowBandRowFilter.
    row.bypass->SetState(TRUE);
    row.gain->SetWindowText("0.0");
    row.gainSpin->SetPos(kBandGainZero);
    row.fader->SetInvertedPos(kBandGainZero);
}

void ShowBandRowFilter(const SBandRow& row, CFilter* filter)
{
    const int gain = filter->GetGainPos();
    row.freqSpin->SetPos(filter->GetFreq());
    row.qSpin->SetPos(filter->GetBandwidthIndex());
    row.gainSpin->SetPos(gain);
    row.fader->SetInvertedPos(gain);
    filter->SetSlider(row.fader);
    // Last, so that a bypassed band ends at 0 dB whatever gain was set above.
    ShowBandRowBypassed(row, filter->IsBypassed() ? TRUE : FALSE);
}

int AskQuestion(const CString& text, UINT style, const CString& caption)
{
    const UINT code = caption == g_titlePromptCn ? kPromptCodeCn : caption == g_titlePromptEn ? kPromptCodeEn : 0;
    return AfxMessageBox(text, style, code);
}

BOOL AskQuestion(const SPromptForm& form, const CString& chinese, const CString& english)
{
    const bool cn = IsChineseUi();
    const UINT buttons = cn ? form.buttonsCn : form.buttonsEn;
    const int answer = AfxMessageBox(cn ? chinese : english, buttons, cn ? form.codeCn : form.codeEn);
    // The mask drops icon and default-button bits, so MB_YESNO with an icon still expects IDYES.
    return answer == ((buttons & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK);
}

BOOL AskYesNo(const CString& chinese, const CString& english)
{
    const BOOL cn = IsChineseUi();
    return AskQuestion(cn ? chinese : english, MB_YESNO, cn ? g_titlePromptCn : g_titlePromptEn) == IDYES;
}

void MoveTopLeft(CWnd& w, const CRect& to)
{
    w.SetWindowPos(nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

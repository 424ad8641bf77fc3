#pragma once
// The crossover controls of line B's main form: the selected output's
// high-pass and low-pass frequency fields (5500..5503) and their design and
// slope selectors (5510..5513, with drop lists 5514..5517). A change goes
// to the selected output and every output linked with it, and the curve
// display draws the crossover point again.
//
// The panel is no window: the form binds its controls in its own template
// and hands it their commands.
#include "lineb/ui/ComBoxBtn.h"
#include "lineb/ui/CrossoverPanelHost.h"
#include "lineb/ui/NumEdit.h"
#include "lineb/ui/NumSpin.h"
#include "platform/base/Types.h"

class CDataExchange;
class CFilter;
class CKTV_OutData;

namespace lineb {

class CCrossoverPanel {
public:
    // The selectors' drop lists: design and slope, high-pass then low-pass.
    static constexpr UINT kHighPassDesignList = 5514;
    static constexpr UINT kHighPassSlopeList = 5515;
    static constexpr UINT kLowPassDesignList = 5516;
    static constexpr UINT kLowPassSlopeList = 5517;

    explicit CCrossoverPanel(ICrossoverPanelHost& host) : m_host(host) {}
    CCrossoverPanel(const CCrossoverPanel&) = delete;
    CCrossoverPanel& operator=(const CCrossoverPanel&) = delete;

    // The controls' binding in the form's data exchange.
    void Bind(CDataExchange* pDX);
    // One-time set-up: the selectors' pictures, lists and first texts, the
    // fields' kind and range.
    void InitControls();
    // The selectors' texts in the user's language, each keeping its choice.
    void ApplyLanguage(bool chinese);
    // The selected output's crossover into the selectors and fields, its
    // all-bypassed state into the form's mirror key.
    void Refresh();
    // A crossover point dragged on the curve display: the field shows the
    // filter's frequency as a load shows it, and the linked outputs take it.
    void TakeCurveFrequency(BOOL highPass, int freq);

    // The selectors 5510..5513 and the frequency fields: the selected
    // output and every output linked with it.
    void OnHighPassDesignChanged();
    void OnHighPassSlopeChanged();
    void OnLowPassDesignChanged();
    void OnLowPassSlopeChanged();
    void OnHighPassFreqChanged();
    void OnLowPassFreqChanged();
    // An entry chosen in a selector's list (list: its id). FALSE when the
    // list is none of the panel's.
    BOOL OnDropListSelect(UINT list, LPARAM entry);

    CNumEdit m_editHighPass;            // 5500
    CNumSpin m_spinHighPass;            // 5501
    CNumEdit m_editLowPass;             // 5502
    CNumSpin m_spinLowPass;             // 5503
    CComBoxBtn m_comboHighPassDesign;   // 5510
    CComBoxBtn m_comboHighPassSlope;    // 5511
    CComBoxBtn m_comboLowPassDesign;    // 5512
    CComBoxBtn m_comboLowPassSlope;     // 5513

private:
    ::CKTV_OutData* SelectedOutput() const;
    void OnSelector(CComBoxBtn& box, BOOL highPass, BOOL slope);
    void OnFreq(BOOL highPass);
    // The selected output's value to the outputs linked with it.
    void SyncLinked(BOOL highPass, int (CFilter::*get)() const, void (CFilter::*set)(int, BOOL));
    // op on filter index of every output linked with the selected one.
    template <typename TOp>
    void ForLinkedOutputs(int index, TOp op);

    ICrossoverPanelHost& m_host;
    // What the controls last showed or took.
    int m_nHighPassDesign = 0, m_nHighPassSlope = 0, m_nHighPassFreq = 0;
    int m_nLowPassDesign = 0, m_nLowPassSlope = 0, m_nLowPassFreq = 0;
    CFilter* m_pHighPass = nullptr;
    CFilter* m_pLowPass = nullptr;
};

}  // namespace lineb

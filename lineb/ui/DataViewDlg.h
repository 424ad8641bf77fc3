#pragma once
// Line B's parameter report: the shared report dialog with line B's profile
// (172 rows, 7 columns of 100 pixels, sheet "DSP827", the print job's two
// messages) and its fill: the six outputs' 31 bands, crossover filters,
// polarity, delay at the current listening position, gain, on switch and
// limiter, one column per output. Filled once when it opens.
#include <functional>

#include "grid/DataViewDlg.h"

namespace lineb {

class CKTV_Data;

const SReportProfile& LineBReportProfile();

class CDataViewDlg : public ::CDataViewDlg {
public:
    static constexpr int kRows = 172;
    static constexpr int kColumns = 7;
    static constexpr int kColumnWidth = 100;
    // Rows of the fill, numbered from 0.
    static constexpr int kHighPassRow = 155;
    static constexpr int kLowPassRow = 159;
    static constexpr int kPolarityRow = 163;
    static constexpr int kDelayRow = 164;
    static constexpr int kLimiterRow = 168;

    explicit CDataViewDlg(CWnd* pParent = nullptr);

    // Opens the report modally over the device model.
    static INT_PTR Run(CWnd* pParent, CKTV_Data* model, std::function<CString(int word)> formatDelay = {});

    // The device model; set by the opener before the dialog runs.
    CKTV_Data* m_pDevice = nullptr;
    // The delay text of a delay word in the form's unit; the form sets it.
    // Without it the delay row stays empty.
    std::function<CString(int word)> m_formatDelay;

    void FillReport() override;
    // Output n's texts by row (n = 0..5); empty where a row shows nothing.
    Column CollectOutputTexts(int n) const;
};

}  // namespace lineb

#pragma once
// The System dialog: the limiter (threshold, attack, release) and the
// compressor (threshold, ratio, attack, release) of each of the eight
// outputs with its transfer curve, and the noise gate of music channel 0.
// Modal, filled from the model once when it opens; every change goes to the
// model's setters at once (which pass it to the linked outputs and mark it
// for sending), and the linked outputs' fields and curves follow. Enter and
// Escape commit a field being typed in and leave the dialog open; only the
// close box ends it. Changes that reach the model from elsewhere while it
// is open are not shown.
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/StayOpenDialog.h"
#include "platform/ui/ComboBox.h"

class CKTV_Data;
class CKTV_OutData;

class CCurSYSDlg : public CStayOpenDialog {
public:
    static constexpr UINT IDD = 108;
    static constexpr int kOutputs = 8;
    // The parameters of one output's strip, in the order they are set up.
    enum EParam {
        kLimiterThreshold,
        kLimiterAttack,
        kLimiterRelease,
        kCompressorThreshold,
        kCompressorAttack,
        kCompressorRelease,
        kCompressorRatio,
        kParams
    };
    // Field and spin ids of output 0; output i adds i.
    static constexpr UINT kFieldIds[kParams] = {5620, 5630, 5700, 9500, 9520, 9530, 9510};
    static constexpr UINT kSpinIds[kParams] = {5650, 5660, 5710, 9540, 9560, 9570, 9550};
    static constexpr UINT kCurveFirstId = 2513;
    static constexpr UINT kGateFieldId = 2059;
    static constexpr UINT kGateSpinId = 2060;
    static constexpr UINT kSourceListId = 2063;
    // The release words are stored as milliseconds less this.
    static constexpr int kReleaseOffsetMs = 50;

    explicit CCurSYSDlg(CWnd* pParent = nullptr);

    // The preset model; the caller sets it before DoModal.
    CKTV_Data* m_pData = nullptr;

    // Without a model nothing is shown: the answer is IDCANCEL.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void InitControls();
    void LoadFromModel();

    CNumEdit& Field(int param, int output) { return m_fields[param][output]; }
    CNumSpin& Spin(int param, int output) { return m_spins[param][output]; }
    CCOM_EXT_LIMStatic& Curve(int output) { return m_curves[output]; }
    CNumEdit& GateField() { return m_gateField; }
    CNumSpin& GateSpin() { return m_gateSpin; }
    CComboBox& SourceList() { return m_sourceList; }
    // How many field or spin changes the dialog has acted on, by output.
    int GetChangesHandled(int output) const { return m_changesHandled[output]; }

protected:
    void OnParamCommand(UINT nID);
    void OnGateCommand();
    void OnSourceChanged();
    DECLARE_MESSAGE_MAP()

private:
    CKTV_OutData* Output(int i) const;
    // The value output i's field shows for a parameter, read from the model.
    int ModelValue(int param, int i) const;
    void Store(int param, int i, int value);
    void FollowPartners(int param, int i);

    CNumEdit m_fields[kParams][kOutputs];
    CNumSpin m_spins[kParams][kOutputs];
    CCOM_EXT_LIMStatic m_curves[kOutputs];
    CNumEdit m_gateField;
    CNumSpin m_gateSpin;
    CFontStatic m_rowCaptions[8];  // 5600-5605, 9136, 9137
    CFontStatic m_sourceCaption;   // 2061
    CFontStatic m_gateCaption;     // 2062
    CComboBox m_sourceList;
    int m_changesHandled[kOutputs] = {};
};

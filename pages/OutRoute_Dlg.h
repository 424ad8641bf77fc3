#pragma once
// One output's strip on the output page: on switch, polarity, gain (fader
// and field), the speaker-role label with its menu, and the copy and paste
// of a whole output. The strip changes its output through the data object's
// setters (which mark the groups the link sends); role choices, pastes,
// selections and field moves are posted to the page, which applies them.
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "pages/OutStripBase.h"

class CKTV_OutData;

constexpr UINT WM_FIELD_ENTER = 0x6BD;  // field id, 0: Enter in a field (to the page)
// Field keys go on as WM_NUMEDIT_KEY (field id, virtual key); Tab as key 39.

class COutRoute_Dlg : public COutStripBase {
public:
    enum { IDD = 110 };
    enum : UINT {
        kChannelId = 2815,
        kFaderId = 4005,
        kPolarityId = 4001,
        kGainFieldId = 4002,
        kGainSpinId = 4003,
    };
    // The gain code of 0 dB, the top of the field and the fader, by the
    // output profile's step and offset.
    static int GainMax();

    explicit COutRoute_Dlg(CWnd* pOwner = nullptr);
    ~COutRoute_Dlg() override;

    void RefreshFromData();
    void RefreshGain();
    void RefreshPolarity();
    void ApplyLanguage();
    // Marks the strip as a member of the selected output's link group.
    void SetLinkedMark(BOOL linked);
    BOOL GetLinkedMark() const { return m_nLinkedMark; }
    // The link-mark images (kept; nothing here draws them).
    void SetLinkMark(BOOL on);
    BOOL GetLinkMark() const { return m_nLinkMark; }
    const UINT* GetLinkMarkBitmaps() const { return m_linkMarkBmps; }

    CBitButton& GetChannelButton() { return m_btnChannel; }
    CBitButton& GetPolarityButton() { return m_btnPolarity; }
    CNumEdit& GetGainField() { return m_editGain; }
    CNumSpin& GetGainSpin() { return m_spinGain; }
    CBitmapSlider& GetFader() { return m_slider; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Only background slot 0 is drawn in this editor.
    void OnPaint() override;

    void OnChannelButton();
    void OnMuteButton() override;
    void OnPolarityButton();
    void OnGainCommitted();

protected:
    void EnableOwnControls(BOOL enable) override;
    BOOL CarriesSelection() const override { return m_nLinkedMark != 0; }
    BOOL TranslateStripKey(MSG* pMsg) override;
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CKTV_OutData* LookUpData();
    LRESULT FromFader(WPARAM wParam, BOOL released);

    CBitmapSlider m_slider;
    CNumEdit m_editGain;
    CNumSpin m_spinGain;
    CBitButton m_btnChannel;
    CBitButton m_btnPolarity;
    int m_nLinkedMark = 0;
    CKTV_OutData* m_pData = nullptr;
    int m_nPolarity = 0;
    int m_nOn = 0;
    int m_nGain = 0;
    int m_nLinkMark = 0;
    UINT m_linkMarkBmps[3] = {784, 785, 786};
};

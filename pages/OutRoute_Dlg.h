#pragma once
// One output's strip on the output page: on switch, polarity, gain (fader
// and field), the speaker-role label with its menu, and the copy and paste
// of a whole output. The strip changes its output through the data object's
// setters (which mark the groups the link sends); role choices, pastes,
// selections and field moves are posted to the page, which applies them.
#include "controls/BitButton.h"
#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

class CKTV_OutData;
class IOutStripOwner;

// Posted to the page (wParam, lParam):
constexpr UINT WM_OUTSTRIP_SELECT = 0x4C8;  // output, 0: show this output
constexpr UINT WM_OUTSTRIP_ROLE = 0x4CB;    // output, role: a role chosen
constexpr UINT WM_OUTSTRIP_COPY = 0x4CC;    // to the strip itself: Ctrl+C
constexpr UINT WM_OUTSTRIP_PASTE = 0x4CD;   // source, target: a confirmed paste (to itself: Ctrl+V)
constexpr UINT WM_FIELD_ENTER = 0x6BD;      // field id, 0: Enter in a field
// Field keys go on as WM_NUMEDIT_KEY (field id, virtual key); Tab as key 39.

class COutRoute_Dlg : public CDialog {
public:
    enum { IDD = 110 };
    enum : UINT {
        kChannelId = 2815,
        kFaderId = 4005,
        kPolarityId = 4001,
        kOnId = 1001,
        kGainFieldId = 4002,
        kRoleId = 2636,
        kGainSpinId = 4003,
        kRoleCommand = 4100,  // + role code 0..24
        kCopyCommand = 200,
        kPasteCommand = 201,
    };
    // The gain code of 0 dB, the top of the field and the fader, by the
    // output profile's step and offset.
    static int GainMax();
    static constexpr int kBackgroundSlots = 7;

    explicit COutRoute_Dlg(CWnd* pOwner = nullptr);
    ~COutRoute_Dlg() override;

    // Written by the page after creating the strip, before anything else.
    void SetOwner(CWnd* pOwner, IOutStripOwner* pPage);
    void SetOutputIndex(int output) { m_nOutput = output; }
    int GetOutputIndex() const { return m_nOutput; }

    // Background slots: 0 normal, 1 and 2 hover, 3 selected (its size is
    // the strip's), 4 disabled, 5 linked, 6 linked and hovered. Only slot 0
    // is drawn in this editor.
    void SetBackgroundBitmaps(UINT normal, UINT hover, UINT ignored, UINT selected);
    void SetLinkedBitmaps(UINT linked, UINT linkedHover);
    void SetDisabledBitmap(UINT disabled);
    int GetBackgroundHeight() const { return m_nBkHeight; }
    int GetBackgroundWidth() const { return m_nBkWidth; }

    void RefreshFromData();
    void RefreshGain();
    void RefreshPolarity();
    void ApplyLanguage();
    void ShowRoleName();
    // Marks the strip as a member of the selected output's link group.
    void SetLinkedMark(BOOL linked);
    BOOL GetLinkedMark() const { return m_nLinkedMark; }
    // The link-mark images (kept; nothing here draws them).
    void SetLinkMark(BOOL on);
    BOOL GetLinkMark() const { return m_nLinkMark; }
    const UINT* GetLinkMarkBitmaps() const { return m_linkMarkBmps; }
    virtual void EnableStrip(BOOL enable);

    // The snapshot of the role table the role menu was last built from.
    const BYTE* GetRoleSnapshot() const { return m_roleSnapshot; }

    CBitButton& GetChannelButton() { return m_btnChannel; }
    CBitButton& GetPolarityButton() { return m_btnPolarity; }
    CBitButton& GetOnButton() { return m_btnOn; }
    CBitButton& GetRoleButton() { return m_btnRole; }
    CNumEdit& GetGainField() { return m_editGain; }
    CNumSpin& GetGainSpin() { return m_spinGain; }
    CBitmapSlider& GetFader() { return m_slider; }
    CMenu& GetCopyPasteMenu() { return m_menuCopyPaste; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    void OnChannelButton();
    void OnMuteButton();
    void OnPolarityButton();
    void OnGainCommitted();
    void OnRoleButton();
    void OnRoleCommand(UINT nID);
    void OnCopyCommand();
    void OnPasteCommand();

protected:
    LRESULT OnSliderMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    LRESULT OnEditKey(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CKTV_OutData* LookUpData();
    LRESULT FromFader(WPARAM wParam, BOOL released);
    void UpdateRoleMenu();
    BOOL ConfirmPaste(int source, int target);
    void Post(UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pOwner = nullptr;
    IOutStripOwner* m_pOwnerPage = nullptr;
    CBitmapSlider m_slider;
    CNumEdit m_editGain;
    CNumSpin m_spinGain;
    CBitButton m_btnChannel;
    CBitButton m_btnPolarity;
    CBitButton m_btnRole;
    CBitButton m_btnOn;
    CBitmap m_bmBackground[kBackgroundSlots];
    int m_nLinkedMark = 0;
    int m_nBkHeight = 0;
    int m_nBkWidth = 0;
    int m_nOutput = 0;
    BYTE m_roleSnapshot[34] = {};
    CMenu m_menuCopyPaste;
    CKTV_OutData* m_pData = nullptr;
    int m_nPolarity = 0;
    int m_nOn = 0;
    int m_nGain = 0;
    int m_nLinkMark = 0;
    UINT m_linkMarkBmps[3] = {784, 785, 786};
};

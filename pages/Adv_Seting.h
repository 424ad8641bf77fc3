#pragma once
// The advanced settings dialog: the processor's settings that belong to no
// preset. The music input source (a menu from the source key or the combo),
// five single bytes of system items 2 and 5, the limiter of one output
// chosen in a coloured list of the eight (with its dynamics curve), the
// network address and port, whether the output page's graph also draws
// the other outputs' curves, and the factory default. Every edit takes
// effect at once; only the address and port wait for Apply, and are lost
// when the dialog closes without it.
//
// Modal, made by the main view for each opening; g_pAdvancedDlg points to it
// while it runs, so the view can tell it of read-backs, link starts and
// stops, network defaults and source changes. Return and Escape never
// close it; Cancel and the close box do.
#include "controls/BitButton.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "grid/ColouredListCtrl.h"
#include "pages/Adv_ComBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/Menu.h"

class CKTV_Data;
class CKTV_OutData;
class IPageHost;

class CAdv_Seting : public CDialog {
public:
    static constexpr UINT IDD = 675;
    static constexpr UINT kSourceMenu = 173;
    static constexpr UINT kSourceCommandFirst = 174;  // 174 + source; 180 = off
    static constexpr int kSources = 7;
    static constexpr int kOutputs = 8;
    static constexpr int kFocusCount = 10;
    static constexpr UINT kFocusOrder[kFocusCount] = {2731, 2791, 2792, 2734, 2765, 2741, 2759, 2760, 2758, 2778};
    static constexpr COLORREF kListBack = 0x808080;
    static constexpr COLORREF kListText = 0xFFFFFF;
    static constexpr COLORREF kListTextBack = 0xFFF7F7;
    static constexpr COLORREF kLinkColour = 0x0000FF;
    static constexpr int kRowHeight = 18;
    // Column 2 marks the output being edited, column 3 its link partners.
    enum { kColumnChannel, kColumnRole, kColumnEdit, kColumnLink };

    explicit CAdv_Seting(CWnd* pParent = nullptr);
    ~CAdv_Seting() override;

    // Set by the view before DoModal.
    IPageHost* m_pView = nullptr;
    CKTV_Data* m_pData = nullptr;
    // The port as exchanged with field 2741.
    int m_nPort = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;

    // What the view calls while the dialog runs.
    void RefreshAll();
    void EnableFactoryResetButton(BOOL enable);
    void ShowNetworkSettings();
    void RefreshSourceButton();

    void RefreshLanguageImages();
    void ShowValues();
    void EnableItem2Byte5();
    void SelectRow(int n);
    void ShowLimiter();
    void FillRoleColumn();
    void SelectSource(int n);

    int GetChosenRow() const { return m_nRow; }
    CKTV_OutData* GetChosenOutput() const { return m_pOutput; }
    CNumEdit& Field(UINT id);
    CNumSpin& Spin(UINT id);
    CColouredListCtrl& OutputList() { return m_list; }
    CCOM_EXT_LIMStatic& Curve() { return m_curve; }
    CIPAddressCtrl& Address() { return m_address; }
    CBitButton& ApplyButton() { return m_btnApply; }
    CBitButton& FactoryButton() { return m_btnFactory; }
    CBitButton& SourceButton() { return m_btnSource; }
    CBitButton& CurveButton() { return m_btnCurve; }
    CBitButton& CancelButton() { return m_btnCancel; }
    CAdv_ComBox& SourceCombo() { return m_combo; }
    CFontStatic& Description() { return m_description; }
    CMenu& SourceMenu() { return m_menuSource; }

protected:
    void OnSourceButton();
    void OnSourceItem(UINT nID);
    void OnItem2Byte5Changed();
    void OnItem2Byte6Changed();
    void OnItem2Byte7Changed();
    void OnItem5Byte2Changed();
    void OnItem5Byte3Changed();
    void OnThresholdChanged();
    void OnThresholdVppChanged();
    void OnAttackChanged();
    void OnReleaseChanged();
    void OnOutputListClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnAddressChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPortChange();
    void OnPortKillFocus();
    void OnApply();
    void OnFactoryDefault();
    void OnCurveGraphSwitch();
    LRESULT OnFieldKey(WPARAM wParam, LPARAM lParam);
    LRESULT OnControlMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnSliderNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Stores one system byte (item 2 or 5, byte k) under the model lock.
    static void StoreSystemByte(int block, int k, int value);
    static int SystemByte(int block, int k);
    void ClearRowMarks(int row);
    void MarkLinkedRows(int row);
    void FocusControl(UINT id);
    void ShowPort();
    void HighlightThresholds(BOOL first, BOOL second);

    CFontStatic m_description;       // 2805
    CBitButton m_btnCurve;           // 2797
    CAdv_ComBox m_combo;             // 2796
    CNumSpin m_spin2794;
    CNumEdit m_field2792;
    CNumSpin m_spin2793;
    CNumEdit m_field2791;
    CBitButton m_btnFactory;         // 2790
    CNumEdit m_field2765;
    CNumSpin m_spin2060;
    CCOM_EXT_LIMStatic m_curve;      // 2764
    CNumSpin m_spinThreshold;        // 2761
    CNumSpin m_spinRelease;          // 2763
    CNumSpin m_spinAttack;           // 2762
    CNumEdit m_fieldThreshold;       // 2758
    CNumEdit m_fieldRelease;         // 2760
    CNumEdit m_fieldAttack;          // 2759
    CNumSpin m_spinVpp;              // 2780
    CNumEdit m_fieldVpp;             // 2778
    CColouredListCtrl m_list;        // 2757
    CBitButton m_btnApply;           // 2743
    CNumEdit m_fieldPort;            // 2741
    CIPAddressCtrl m_address;        // 2739
    CBitButton m_btnCancel;          // IDCANCEL
    CNumSpin m_spin2732;
    CNumSpin m_spin2735;
    CNumEdit m_field2731;
    CNumEdit m_field2734;
    CBitButton m_btnSource;          // 2729
    CKTV_OutData* m_pOutput = nullptr;
    int m_nRow = 0;
    CBitmap m_bmpEnglish, m_bmpChinese;  // 788, 789
    CString m_szLink, m_szEdit;
    CMenu m_menuSource;
    CString m_szDescription;
    UINT m_focusOrder[kFocusCount] = {};
};

// The advanced settings dialog while it runs, else null.
CAdv_Seting* OpenAdvancedDialog();
// The dialog while it runs (null otherwise): the transfer window disables it
// while a factory default runs.
extern CDialog* g_pAdvancedDlg;

#pragma once
// The processor's program list: stored programs 1..10 with their names, a
// name field, keys that store the live settings under a name as program n,
// recall program n or clear its name, and a group that reads or writes
// program files. Every transfer and file is the main form's (through
// IProgramListOwner); the list keeps only the current program number and
// reads and writes the names in g_storedPrograms. While open it is
// g_programDialog, so the transfer window disables it instead of the form.
#include "controls/ButtonRadio.h"
#include "controls/ChEnEdit.h"
#include "controls/FramedGroupBox.h"
#include "controls/ListDialog.h"
#include "lineb/ui/FontStatic.h"
#include "lineb/ui/ProgramListOwner.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListCtrl.h"

namespace lineb {

class CProgramDlg : public CListDialog {
public:
    enum { IDD = 172 };
    static constexpr UINT kRecallSceneRadio = 1533;
    static constexpr UINT kStoreSceneRadio = 1536;
    static constexpr UINT kRecallOneRadio = 1538;
    static constexpr UINT kStoreOneRadio = 1539;
    static constexpr UINT kRecallAllRadio = 1540;
    static constexpr UINT kStoreAllRadio = 1541;
    static constexpr UINT kStoreToPcButton = 1542;
    static constexpr UINT kRecallFromPcButton = 1553;
    static constexpr UINT kPcGroup = 1532;
    static constexpr UINT kNumberLabel = 1537;
    static constexpr UINT kIdLabel = 1847;
    static constexpr UINT kNameLabel = 1971;
    static constexpr UINT kList = 1534;
    static constexpr UINT kNameEdit = 1002;
    static constexpr UINT kRecallButton = 1543;
    static constexpr UINT kDeleteButton = 1544;
    static constexpr UINT kStoreButton = 1557;
    // Programs with a row; names compare over what the processor shows.
    static constexpr int kListedPrograms = 10;
    static constexpr int kNameCompareBytes = 13;
    static constexpr int kWidth = 505, kHeight = 348;
    static constexpr COLORREF kListBack = RGB(247, 247, 255);
    static constexpr COLORREF kListText = RGB(0, 0, 255);

    explicit CProgramDlg(CWnd* pParent = nullptr);
    ~CProgramDlg() override;

    CFontStatic m_labelName;             // 1971
    CButtonRadio m_radioRecallScene;     // 1533, hidden
    CButtonRadio m_radioStoreScene;      // 1536, hidden
    CButtonRadio m_radioRecallOne;       // 1538
    CButtonRadio m_radioRecallAll;       // 1540
    CButtonRadio m_radioStoreOne;        // 1539
    CButtonRadio m_radioStoreAll;        // 1541
    CButton m_btnStoreToPc;              // 1542
    CButton m_btnRecallFromPc;           // 1553
    CFramedGroupBox m_groupPc;           // 1532
    CFontStatic m_labelNumber;           // 1537
    CFontStatic m_labelId;               // 1847
    CListCtrl m_list;                    // 1534
    CChEnEdit m_editName;                // 1002
    CButton m_btnRecall;                 // 1543
    CButton m_btnDelete;                 // 1544
    CButton m_btnStore;                  // 1557
    CString m_strName;
    CString m_strUnused;
    CString m_strNameCn;
    CString m_strNameEn;
    // 0 all programs, 1 one program: the files' radio pairs.
    int m_nRecallAll = 0;
    int m_nStoreAll = 0;
    // The current program, 1..10.
    int m_nCurrent = 1;
    int m_nCount = 21;
    // Set by the opener, read by nobody here.
    int m_nLinkOpen = 0;
    IProgramListOwner* m_pView = nullptr;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter and Escape only take the focus to the list; nothing closes it
    // but its close box.
    void OnOK() override {}

    void InitList();
    void FillNames();
    void ShowCurrent();
    void RepaintNumber();

    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    void OnStoreButton();
    void OnRecallButton();
    void OnDeleteButton();
    void OnRecallFromPc();
    void OnStoreToPc();
    void OnRecallModeRadio();
    void OnStoreModeRadio();

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL HasCurrentRow() const { return m_nCurrent >= 1 && m_nCurrent <= kListedPrograms; }
    void RefuseName(const char* chinese, const char* english);
};

}  // namespace lineb

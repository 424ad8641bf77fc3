/*
 * Lets the user pick one of ten listed programs and store, recall or clear it. The working state
 * is m_nCurrent, counted from 1, so the list row and the index into g_storedPrograms are both
 * m_nCurrent - 1. A click or an arrow key moves it, and the key handlers then act on it. They
 * change names in the shared image under CModelLock first and only then call m_pView, which does
 * the transfer. m_pView may be null, and then nothing is sent.
 */
#include "lineb/ui/ProgramDlg.h"

#include <algorithm>
#include <cstring>

#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "model/Conversions.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DataExchange.h"

namespace lineb {

namespace {

// Returns one of the two pointers as it is, without a copy, so both texts must outlive the use;
// the callers pass literals.
const char* ProgramListText(const char* chinese, const char* english)
{
    return IsChineseUi() ? chinese : english;
}

void SetProgramListItemText(CDialog* dlg, UINT id, const char* text)
{
    if (CWnd* w = dlg->GetDlgItem(static_cast<int>(id)))
        w->SetWindowText(text);
}

// The Chinese texts of the controls; in English the template's stay.
struct SProgramListText {
    UINT id;
    const char* chinese;
};
constexpr SProgramListText kProgramListCn[] = {
    {CProgramDlg::kRecallSceneRadio, "从设备调用单组组数据"},
    {CProgramDlg::kStoreSceneRadio, "存储单组数据到设备"},
    {CProgramDlg::kRecallOneRadio, "从电脑调用单组数据"},
    {CProgramDlg::kStoreOneRadio, "存储单组数据到电脑"},
    {CProgramDlg::kRecallAllRadio, "从电脑调用所有组数据"},
    {CProgramDlg::kStoreAllRadio, "存储所有组数据到电脑"},
    {CProgramDlg::kStoreButton, "存储"},
    {CProgramDlg::kRecallButton, "调用"},
    {CProgramDlg::kRecallFromPcButton, "调用"},
    {CProgramDlg::kStoreToPcButton, "存储"},
    {CProgramDlg::kDeleteButton, "删除"},
};

}  // namespace

// The four file radios have no handler here: their state is read only when one of the two file
// keys is pressed.
BEGIN_MESSAGE_MAP(CProgramDlg, CListDialog)
    ON_NOTIFY(NM_CLICK, CProgramDlg::kList, &CProgramDlg::OnListClick)
    ON_NOTIFY(LVN_KEYDOWN, CProgramDlg::kList, &CProgramDlg::OnListKeyDown)
    ON_BN_CLICKED(CProgramDlg::kStoreButton, &CProgramDlg::OnStoreButton)
    ON_BN_CLICKED(CProgramDlg::kRecallButton, &CProgramDlg::OnRecallButton)
    ON_BN_CLICKED(CProgramDlg::kDeleteButton, &CProgramDlg::OnDeleteButton)
    ON_BN_CLICKED(CProgramDlg::kRecallFromPcButton, &CProgramDlg::OnRecallFromPc)
    ON_BN_CLICKED(CProgramDlg::kStoreToPcButton, &CProgramDlg::OnStoreToPc)
    ON_BN_CLICKED(CProgramDlg::kRecallSceneRadio, &CProgramDlg::OnRecallModeRadio)
    ON_BN_CLICKED(CProgramDlg::kStoreSceneRadio, &CProgramDlg::OnStoreModeRadio)
END_MESSAGE_MAP()

CProgramDlg::CProgramDlg(CWnd* pParent) : CListDialog(IDD, pParent) {}

CProgramDlg::~CProgramDlg()
{
    // The opener clears it after the list closes; a list that goes another
    // way must not leave the transfer window a dead dialog.
    if (g_programDialog == this)
        g_programDialog = nullptr;
}

void CProgramDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kNameLabel, m_labelName);
    DDX_Control(pDX, kRecallSceneRadio, m_radioRecallScene);
    DDX_Control(pDX, kStoreSceneRadio, m_radioStoreScene);
    DDX_Control(pDX, kRecallOneRadio, m_radioRecallOne);
    DDX_Control(pDX, kRecallAllRadio, m_radioRecallAll);
    DDX_Control(pDX, kStoreOneRadio, m_radioStoreOne);
    DDX_Control(pDX, kStoreAllRadio, m_radioStoreAll);
    DDX_Control(pDX, kStoreToPcButton, m_btnStoreToPc);
    DDX_Control(pDX, kRecallFromPcButton, m_btnRecallFromPc);
    DDX_Control(pDX, kPcGroup, m_groupPc);
    DDX_Control(pDX, kNumberLabel, m_labelNumber);
    DDX_Control(pDX, kIdLabel, m_labelId);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kNameEdit, m_editName);
    DDX_Control(pDX, kRecallButton, m_btnRecall);
    DDX_Control(pDX, kDeleteButton, m_btnDelete);
    DDX_Control(pDX, kStoreButton, m_btnStore);
    // DDX_Radio takes the first radio of a group and counts from it in template order, not by id.
    // 1540 stands before 1538 there, so 0 means all programs and 1 means one; the same holds for
    // 1541 and 1539.
    DDX_Radio(pDX, kRecallAllRadio, m_nRecallAll);
    DDX_Radio(pDX, kStoreAllRadio, m_nStoreAll);
}

BOOL CProgramDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches the control members, so InitList and
    // FillNames can only come after it.
    CDialog::OnInitDialog();
    m_strNameCn = "组名";
    m_strNameEn = "Name";
    // Set before FillNames, which ends by showing the current program's name and number.
    m_nCurrent = 1;
    InitList();
    FillNames();
    SetWindowText(ProgramListText("存储", "Store"));
    g_programDialog = this;
    // The size is in pixels, unlike the template's dialog units; SWP_NOMOVE keeps the place the
    // window already has.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Adds columns and rows, so it may run only once per window; FillNames later changes just the text
// of the rows made here.
void CProgramDlg::InitList()
{
    const bool cn = IsChineseUi();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_list.SetBkColor(kListBack);
    m_list.SetTextBkColor(kListBack);
    m_list.SetTextColor(kListText);
    m_list.InsertColumn(0, "ID", LVCFMT_CENTER, 30);
    m_list.InsertColumn(1, cn ? "组名" : "Name", LVCFMT_CENTER, 176);
    for (int row = 0; row < kListedPrograms; ++row) {
        CString number;
        number.Format("%d", row + 1);
        m_list.InsertItem(row, number);
        m_list.SetItemText(row, 1, "");
    }

    // Typing stops at the same 13 that IsPresetNameUsed is given in OnStoreButton, so typed names
    // do not differ only beyond the compared part.
    m_editName.SetLimitText(kNameCompareBytes);
    m_editName.EnableDbcsAlign(FALSE);

    // Without a created font the handle is null and the keys keep the dialog's own font.
    if (g_fontArial16.GetSafeHandle()) {
        CWnd* const keys[] = {&m_btnStore,        &m_btnRecall,        &m_btnDelete,      &m_btnRecallFromPc,
                              &m_btnStoreToPc,    &m_radioRecallScene, &m_radioStoreScene, &m_radioRecallOne,
                              &m_radioRecallAll,  &m_radioStoreOne,    &m_radioStoreAll};
        for (CWnd* key : keys)
            key->SetFont(&g_fontArial16);
    }

    if (cn) {
        m_groupPc.SetText("电脑程序");
        for (const SProgramListText& t : kProgramListCn)
            SetProgramListItemText(this, t.id, t.chinese);
        m_labelId.SetText("组号：");
        m_labelName.SetText("组名：");
    }

    // Tested once, at opening. The link can drop while the list is open and the keys stay enabled,
    // which is why recall and delete test it again. The file keys are not switched here.
    const BOOL haveData = g_deviceConnected.load() == 1;
    m_btnStore.EnableWindow(haveData);
    m_btnRecall.EnableWindow(haveData);
    m_btnDelete.EnableWindow(haveData);
    m_editName.EnableWindow(haveData);
}

// Also runs after an all-programs file was read, so it refreshes the name field through
// ShowCurrent as well as the rows.
void CProgramDlg::FillNames()
{
    for (int i = 0; i < kStoredProgramCount; ++i) {
        const CString name = FieldToText(g_storedPrograms[i].name, kNameSize);
        // There may be more stored programs than rows; those past the tenth are passed over.
        if (i < kListedPrograms)
            m_list.SetItemText(i, 1, name);
    }
    ShowCurrent();
    Invalidate();
}

// Takes the name from the list's second column, not from g_storedPrograms, so a changed name must
// be put into its row before this is called. With m_nCurrent 3 it reads row 2.
void CProgramDlg::ShowCurrent()
{
    if (!HasCurrentRow())
        return;
    m_editName.SetWindowText(m_list.GetItemText(m_nCurrent - 1, 1));
    CString number;
    number.Format("%d", m_nCurrent);
    m_labelNumber.SetText(number);
}

void CProgramDlg::RepaintNumber()
{
    // GetWindowRect answers in screen coordinates, while InvalidateRect wants the dialog's client
    // coordinates, hence the conversion.
    CRect area;
    m_labelNumber.GetWindowRect(&area);
    ScreenToClient(&area);
    InvalidateRect(&area);
}

// ---------------------------------------------------------------- choosing

void CProgramDlg::OnListClick(NMHDR*, LRESULT* pResult)
{
    // A click beside the rows can leave no selection; the result is then -1 and the current
    // program stays as it was.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && row < kListedPrograms) {
        m_nCurrent = row + 1;
        ShowCurrent();
        RepaintNumber();
    }
    if (pResult)
        *pResult = 0;
}

// Told before the list moves its selection, so the row is the one left.
void CProgramDlg::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // The new program is worked out from the old row. With row 2 (program 3) selected, Down gives
    // min(4, 10) = 4 and Up gives 2. Row 9 stays at 10 on Down and row 0 stays at 1 on Up. With no
    // selection Down starts at 1 and Up does nothing.
    if (key->wVKey == VK_DOWN)
        m_nCurrent = row < 0 ? 1 : std::min(row + 2, kListedPrograms);
    else if (key->wVKey == VK_UP && row >= 0)
        m_nCurrent = row > 1 ? row : 1;  // not std::max: GCC 12 at -O3 warns of a dangling reference
    else
        return;
    ShowCurrent();
    RepaintNumber();
}

// ---------------------------------------------------------------- the processor

void CProgramDlg::RefuseName(const char* chinese, const char* english)
{
    // The box is modal, so the focus is set after it has closed and stays in the emptied field for
    // another try.
    AfxMessageBox(ProgramListText(chinese, english), MB_OK);
    m_editName.SetWindowText("");
    m_editName.SetFocus();
}

// Each test returns before the image is touched, so a refused name leaves the stored and the live
// program unchanged. Only a name that passes them all is copied, listed and sent.
void CProgramDlg::OnStoreButton()
{
    if (!HasCurrentRow())
        return;
    m_editName.GetWindowText(m_strName);
    if (m_strName.IsEmpty()) {
        AfxMessageBox(ProgramListText("组名不能为空!", "The name can not be empty!"), MB_OK);
        return;
    }
    if (IsBlankText(m_strName)) {
        RefuseName("组名不能全为空格!", "The name can not be all spaces!");
        return;
    }
    // Zeroed first because all kNameSize bytes are copied below: a short name must not carry stray
    // bytes into the image.
    BYTE field[kNameSize] = {};
    if (!CopyStringToBuffer(reinterpret_cast<char*>(field), kNameSize, m_strName)) {
        // Longer than a name field holds (the edit's limit keeps typing
        // within it; a text set otherwise may not be).
        AfxMessageBox(CharLenErrorText(), MB_OK);
        m_editName.SetWindowText("");
        m_editName.SetFocus();
        return;
    }
    if (IsPresetNameUsed(m_nCurrent - 1, field, TRUE, kNameCompareBytes)) {
        RefuseName("已有相同的组名称!", "Have been the same name!");
        return;
    }
    {
        // Both names change under one hold of the lock, so a reader that takes it sees both or
        // neither. The block ends the hold before the list and the form are called.
        CModelLock lock;
        std::memcpy(g_storedPrograms[m_nCurrent - 1].name, field, kNameSize);
        std::memcpy(g_liveProgram.name, field, kNameSize);
    }
    // Keeps the row in step with the image, as ShowCurrent reads the name back from here.
    m_list.SetItemText(m_nCurrent - 1, 1, m_strName);
    if (m_pView) {
        m_pView->ShowLiveProgramName();
        m_pView->SendProgramToDevice(m_nCurrent, TRUE);
    }
}

// Only the name is copied here, from the list's image into the live program; the settings come
// with the read that the form starts afterwards.
void CProgramDlg::OnRecallButton()
{
    if (g_deviceConnected.load() != 1 || !HasCurrentRow())
        return;
    {
        CModelLock lock;
        std::memcpy(g_liveProgram.name, g_storedPrograms[m_nCurrent - 1].name, kNameSize);
    }
    if (m_pView)
        m_pView->ReadPresetFromDevice(m_nCurrent);
}

void CProgramDlg::OnDeleteButton()
{
    if (AfxMessageBox(ProgramListText("是否删除本组数据?", "Are you delete this Data?"), MB_OKCANCEL) != IDOK)
        return;
    // Tested after the question, since the link may have changed while the box was open.
    if (g_deviceConnected.load() != 1 || !HasCurrentRow())
        return;
    m_strName.Empty();
    {
        CModelLock lock;
        // Only the name is cleared; the rest of the stored program's entry keeps its contents.
        std::memset(g_storedPrograms[m_nCurrent - 1].name, 0, kNameSize);
    }
    m_list.SetItemText(m_nCurrent - 1, 1, "");
    m_editName.SetWindowText("");
    if (m_pView)
        m_pView->QueueSystemItem(0, m_nCurrent);
}

// ---------------------------------------------------------------- files

void CProgramDlg::OnRecallFromPc()
{
    // Brings the radio choice into m_nRecallAll, which would otherwise still hold the value of the
    // last exchange.
    UpdateData(TRUE);
    if (!m_pView)
        return;
    // Reading all programs replaces the stored names, so the rows are refilled, but only when the
    // read succeeded. A single program goes to the live settings and leaves the rows alone.
    if (m_nRecallAll == 0) {
        if (m_pView->OpenAllProgramsFile())
            FillNames();
    } else if (m_nRecallAll == 1) {
        m_pView->OpenProgramFile();
    }
}

void CProgramDlg::OnStoreToPc()
{
    // Needed before m_nStoreAll is tested, as in OnRecallFromPc; a value other than 0 or 1 starts
    // nothing.
    UpdateData(TRUE);
    if (!m_pView)
        return;
    if (m_nStoreAll == 0)
        m_pView->ReadAllProgramsToFile();
    else if (m_nStoreAll == 1)
        m_pView->SaveProgramFile();
}

// ---------------------------------------------------------------- hidden radios

void CProgramDlg::OnRecallModeRadio()
{
    // In this mode the name is only shown: the field becomes read-only and gets the current row's
    // name back, dropping any text typed meanwhile.
    UpdateData(TRUE);
    m_btnRecall.SetWindowText(ProgramListText("调用", "UpLoad"));
    m_editName.SetReadOnly(TRUE);
    ShowCurrent();
    Invalidate();
}

void CProgramDlg::OnStoreModeRadio()
{
    m_btnRecall.SetWindowText(ProgramListText("保存", "Save"));
    // The last listed program, number 10, keeps its name field read-only in this mode; programs 1
    // to 9 open it for typing and give it the focus.
    if (m_nCurrent == kListedPrograms) {
        m_editName.SetReadOnly(TRUE);
    } else {
        m_editName.SetReadOnly(FALSE);
        m_editName.SetFocus();
    }
}

}  // namespace lineb

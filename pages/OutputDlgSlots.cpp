// The output page's preset-slot panel: a stored preset of the processor
// loaded into the editor or the editor's preset stored into one, under a
// name asked for; the panel's file keys load all presets from a file or
// read them all from the processor into one.
#include <cstring>

#include "model/Conversions.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/OutputDlg.h"
#include "pages/PageHost.h"
#include "pages/PromptBox.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"

namespace {

constexpr int kCodeCn = -2, kCodeEn = -3;

void Notice(const char* chinese, const char* english)
{
    AfxMessageBox(IsChineseUi() ? chinese : english, MB_OK, static_cast<UINT>(IsChineseUi() ? kCodeCn : kCodeEn));
}

}  // namespace

void COutputDlg::InitSlotPanel()
{
    if (!m_panelSlots.CreatePanel(this))
        return;
    m_panelSlots.SetWindowPos(nullptr, 160, 7, 183, 98, SWP_NOZORDER | SWP_HIDEWINDOW);
    ApplySlotPanelLanguage();
}

void COutputDlg::ApplySlotPanelLanguage()
{
    if (!m_panelSlots.m_hWnd)
        return;
    if (IsChineseUi()) {
        m_panelSlots.SetSaveFileBitmaps(853, 852, 854);
        m_panelSlots.SetLoadFileBitmaps(850, 849, 851);
        m_panelSlots.SetBackground(844);
    } else {
        m_panelSlots.SetSaveFileBitmaps(842, 841, 843);
        m_panelSlots.SetLoadFileBitmaps(839, 838, 840);
        m_panelSlots.SetBackground(783);
    }
}

LRESULT COutputDlg::OnSlotMessage(WPARAM wParam, LPARAM lParam)
{
    OnSlotCommand(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

// Only the panel's own request (no control id, no count): a sounding key's
// repeat arrives as the same message.
LRESULT COutputDlg::OnSlotLoadFile(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 && lParam == 0 && m_pView)
        m_pView->LoadAllPresetsFile();
    return 0;
}

LRESULT COutputDlg::OnSlotSaveFile(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0 && lParam == 0 && m_pView)
        m_pView->ReadAllPresetsFromDevice();
    return 0;
}

void COutputDlg::OnSlotCommand(int mode, int slot)
{
    // The panel has six slots; anything else would address past the stored
    // presets.
    if (slot < 1 || slot > kStoredPresetCount) {
        TRACE("output page: slot %d outside 1..%d ignored\n", slot, kStoredPresetCount);
        return;
    }
    if (!g_deviceConnected) {
        Notice("未连接设备!", "Not connected to device!");
        return;
    }
    if (mode == CLoadSaveDlg::kModeLoad) {
        {
            CModelLock lock;
            std::memcpy(g_currentPreset.name, g_machinePresets[slot - 1].name, kPresetNameSize);
        }
        if (m_pView)
            m_pView->ReadPresetFromDevice(slot);
        return;
    }
    if (mode != CLoadSaveDlg::kModeStore)
        return;

    CSaveDlg dlg(this);
    dlg.m_nPreset = slot;
    if (dlg.DoModal() != IDOK)
        return;
    const CString& name = dlg.m_strName;
    if (name.IsEmpty()) {
        ShowPromptBox(nullptr, "请输入场景名!", "提示", MB_OK, 0, 2000);
        return;
    }
    if (IsBlankText(name)) {
        Notice("机器预置场景名不能全为空格!", "The machine preset name can not be all spaces!");
        return;
    }
    BYTE field[kPresetNameSize] = {};
    if (!TextToField(field, kPresetNameSize, name)) {
        // No GBK form, or too long: nothing is stored under an old name.
        AfxMessageBox(CharLenErrorText(), MB_OK, static_cast<UINT>(IsChineseUi() ? kCodeCn : kCodeEn));
        return;
    }
    BOOL used;
    {
        CModelLock lock;
        used = IsPresetNameUsed(slot - 1, field, TRUE, 13);
    }
    if (used) {
        Notice("已有相同的机器预置场景名!", "Have been the same machine preset name!");
        return;
    }
    {
        CModelLock lock;
        std::memcpy(g_machinePresets[slot - 1].name, field, kPresetNameSize);
        std::memcpy(g_currentPreset.name, field, kPresetNameSize);
    }
    if (m_pView) {
        m_pView->ShowPresetName(TRUE);
        m_pView->SendPreset(slot, TRUE);
    }
}

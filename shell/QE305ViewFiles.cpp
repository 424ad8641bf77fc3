// The main view's preset file commands: saving and loading one preset or
// all of them, the all-presets file written after a read of the device,
// the output-map file; the folders each kind of file was last chosen in,
// the update file's folder and the curve-line setting, kept in the
// settings; the shown preset name.
#include <sys/stat.h>

#include "model/Conversions.h"
#include "model/CopySource.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/base/Gbk.h"
#include "platform/base/SettingsStore.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/QE305View.h"

namespace {

// Moves single presets, the whole preset set and the output map between files and the live model,
// and keeps the last folder of each kind of file in the settings. A load or save first goes
// through ChooseFile, which reads the remembered folder, shows the dialog and stores the new
// folder; the document then reads or writes the file. Preset loads do their work inside
// m_link.RunQueued, while page refreshes and error boxes wait until it returns. The preset name
// sits in g_currentPreset.name, touched here under CModelLock, and in the controls that show it.
constexpr UINT kFilesPromptChinese = static_cast<UINT>(-2);
constexpr UINT kFilesPromptEnglish = static_cast<UINT>(-3);
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kOpenFlags = kSaveFlags | OFN_HIDEREADONLY;
// Indexed by the folder kind: 1 a single preset, 2 all presets, 3 the output map, 4 the update
// file. Entry 0 has no value name, so code that uses this table must keep kind within 1 to 4.
constexpr const char* kFolderValues[5] = {nullptr, "File_Path", "AllFile_Path", "Map_Path", "Hex"};
// Serves as two limits in SetPresetNameFromTitle: how many characters of a title are looked at,
// and how many device bytes the shown name may take.
constexpr int kShownNameChars = 13;
constexpr int kLiveNameBytes = 16;
// Byte 0 of system item 2: the selected music input; byte 1 the input
// mode; byte 4 the input source.
constexpr int kFilesItem2Input = kSysInputBlock + 0;
constexpr int kFilesItem2Mode = kSysInputBlock + 1;
constexpr int kFilesItem2Source = kSysInputBlock + 4;

void ShowFileError(const char* chinese, const char* english)
{
    if (IsChineseUi())
        AfxMessageBox(chinese, MB_OK, kFilesPromptChinese);
    else
        AfxMessageBox(english, MB_OK, kFilesPromptEnglish);
}

// The leading characters of text (UTF-8) as a list of whole characters.
std::vector<CString> Characters(const CString& text)
{
    std::vector<CString> chars;
    const std::string s = text.GetString();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the UTF-8 sequence: 0xE4 shifted right by 4 is 14, so
        // three bytes belong together. A byte that starts no sequence counts as one, so the loop
        // moves on whatever the input is.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // substr stops at the end of the string, so a sequence cut short gives a shorter last
        // piece, and i then passes the size and ends the loop.
        chars.emplace_back(s.substr(i, n).c_str());
        i += n;
    }
    return chars;
}

// Bytes a character takes in the device's encoding (one without a GBK
// form counts two, as the replacement it would get).
int GbkBytes(const CString& character)
{
    const std::string s = character.GetString();
    if (s.size() == 1)
        return 1;
    // A result of zero or less means no GBK form was found; counting two bytes keeps the length
    // limit on the cautious side.
    const int n = GbkByteLength(character);
    return n > 0 ? n : 2;
}

}  // namespace

// ---- remembered folders ----

CString CQE305View::SettingsKey(const char* leaf) const
{
    return EditorSettingsKey(leaf);
}

// Returns a reference, so callers both read and assign through it. Kind 4 lives in its own member,
// which the firmware file dialog uses directly. The index is not checked here, so kind must
// already be valid.
CString& CQE305View::Folder(int kind)
{
    return kind == 4 ? m_szFirmwareDir : m_szFolders[kind];
}

// An empty path, a path stat cannot reach and a path that is no directory all count as missing.
BOOL CQE305View::IsMissingFolder(const CString& path)
{
    struct stat st {};
    return path.IsEmpty() || ::stat(path.GetString(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// Creates the key and fills all four values with the documents folder, so m_szMyDocuments must be
// set before this runs. It also replaces the folders held in memory.
void CQE305View::ResetAllFolders()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("PC_File");
    settings.CreateKey(key.GetString());
    for (int k = 1; k <= 4; ++k) {
        Folder(k) = m_szMyDocuments;
        settings.SetString(key.GetString(), kFolderValues[k], Folder(k).GetString());
    }
}

BOOL CQE305View::LoadFolderSetting(int kind)
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("PC_File");
    // Without the key, all folders are reset, whatever kind was asked for. This test stands before
    // the range check, so even kind 0 gets the key created.
    if (!settings.KeyExists(key.GetString())) {
        ResetAllFolders();
        return TRUE;
    }
    if (kind < 1 || kind > 4)
        return TRUE;
    CString value;
    // A folder that was deleted or unmounted since the last run is treated like a missing value:
    // the documents folder takes its place and is written back at once.
    if (!settings.GetString(key.GetString(), kFolderValues[kind], value) || IsMissingFolder(value)) {
        Folder(kind) = m_szMyDocuments;
        settings.SetString(key.GetString(), kFolderValues[kind], Folder(kind).GetString());
    } else {
        Folder(kind) = value;
    }
    return TRUE;
}

BOOL CQE305View::SaveFolderSetting(int kind)
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("PC_File");
    // ChooseFile loads the setting before it saves, which creates the key. If the key is gone all
    // the same, every folder goes back to the documents folder, the one about to be saved
    // included.
    if (!settings.KeyExists(key.GetString())) {
        ResetAllFolders();
        return TRUE;
    }
    if (kind < 1 || kind > 4)
        return TRUE;
    // If the write fails, memory falls back to the documents folder and that value is tried once;
    // the result of the second try is not looked at.
    if (!settings.SetString(key.GetString(), kFolderValues[kind], Folder(kind).GetString())) {
        Folder(kind) = m_szMyDocuments;
        settings.SetString(key.GetString(), kFolderValues[kind], Folder(kind).GetString());
    }
    return TRUE;
}

BOOL CQE305View::LoadFirmwareFolderSetting()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("DspMcu");
    // On the first run the present values are written out instead of read, so Folder(4) must hold
    // a usable default before the call.
    if (!settings.KeyExists(key.GetString())) {
        settings.CreateKey(key.GetString());
        settings.SetString(key.GetString(), "Name", g_firmwareFilePath.GetString());
        settings.SetString(key.GetString(), "Path", Folder(4).GetString());
        return TRUE;
    }
    CString name, path;
    // The stored name is taken as it is, with no test that the file still exists; LoadFirmwareFile
    // reports an error when it cannot open it. Only the folder is checked.
    if (settings.GetString(key.GetString(), "Name", name))
        g_firmwareFilePath = name;
    if (settings.GetString(key.GetString(), "Path", path) && !IsMissingFolder(path))
        Folder(4) = path;
    else
        Folder(4) = m_szMyDocuments;  // not written back
    return TRUE;
}

BOOL CQE305View::SaveFirmwareFolderSetting()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("DspMcu");
    // Does not create the key; that is left to LoadFirmwareFolderSetting, which therefore has to
    // run first for anything to be stored.
    if (!settings.KeyExists(key.GetString()))
        return TRUE;
    settings.SetString(key.GetString(), "Name", g_firmwareFilePath.GetString());
    settings.SetString(key.GetString(), "Path", Folder(4).GetString());
    return TRUE;
}

BOOL CQE305View::LoadCurveLineSetting()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("Line_Set");
    CString text;
    // Formatted before the key is tested, because the present g_lineSet is what gets stored as the
    // first value.
    text.Format("%d", g_lineSet);
    if (!settings.KeyExists(key.GetString())) {
        settings.CreateKey(key.GetString());
        settings.SetString(key.GetString(), "Line_Set", text.GetString());
        return TRUE;
    }
    CString value;
    // A key without the value gives 0, and this 0 is not written back.
    if (!settings.GetString(key.GetString(), "Line_Set", value)) {
        g_lineSet = 0;
        return TRUE;
    }
    // The value is read as at most nine characters.
    const std::string digits = std::string(value.GetString()).substr(0, 9);
    // Nine digits reach 999999999 at most, which fits an int. Text that does not start with a
    // number gives 0.
    g_lineSet = std::atoi(digits.c_str());
    return TRUE;
}

BOOL CQE305View::SaveCurveLineSetting()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = SettingsKey("Line_Set");
    if (settings.KeyExists(key.GetString())) {
        CString text;
        text.Format("%d", g_lineSet);
        settings.SetString(key.GetString(), "Line_Set", text.GetString());
    }
    // The graph is redrawn whether or not the value was stored, as long as the output page has a
    // window.
    if (m_pageOutput && m_pageOutput->m_hWnd) {
        if (CFStatic* graph = m_pageOutput->GetGraph())
            graph->Redraw(-1);
    }
    return TRUE;
}

// ---- the file dialogs ----

BOOL CQE305View::ChooseFile(BOOL open, int kind, const CString& ext, const CString& filter, CString& path,
                            CString& title)
{
    // Refreshes Folder(kind) from the settings first, so the dialog does not open in a folder that
    // has since vanished.
    LoadFolderSetting(kind);
    CFileDialog dialog(open, ext.IsEmpty() ? nullptr : ext.GetString(), nullptr, open ? kOpenFlags : kSaveFlags,
                       filter.GetString(), this);
    // The dialog is given a pointer into the view's own string, so Folder(kind) must not change
    // until DoModal has returned.
    dialog.m_ofn.lpstrInitialDir = Folder(kind).IsEmpty() ? nullptr : Folder(kind).GetString();
    // After a cancel, path, title and the remembered folder are untouched, and callers return
    // FALSE without an error box.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    title = dialog.GetFileTitle();
    // The chosen file's folder; the working directory is not involved.
    Folder(kind) = dialog.GetFolderPath();
    SaveFolderSetting(kind);
    // For a save, a missing or different extension is added, not swapped: with ext "abc",
    // "show.txt" becomes "show.txt.abc". A file chosen for reading keeps its name as picked.
    if (!open && !ext.IsEmpty() && dialog.GetFileExt() != ext)
        path += "." + ext;
    return TRUE;
}

// ---- one preset ----

BOOL CQE305View::SavePresetFile()
{
    CQE305Doc* doc = GetQE305Doc();
    CString path, title;
    if (!doc || !ChooseFile(FALSE, 1, g_presetFileExt, g_presetFileFilter, path, title))
        return FALSE;
    if (doc->WritePresetFile(path.GetString()) != CQE305Doc::fileOk) {
        // Nothing written: the old file stays and the name shown with it.
        ShowFileError("保存场景文件错误!", "Save presets file error!");
        return FALSE;
    }
    // The live preset takes the file's title as its name only once the file is written;
    // LoadPresetFile names it in the same way.
    SetPresetNameFromTitle(title);
    g_checkPresetName = 0;
    return TRUE;
}

void CQE305View::ClampLoadedRoles()
{
    if (!m_pModel)
        return;
    // The lock is held over the whole loop, so no other holder of it sees some outputs corrected
    // and others not. A role below 0 or from kRoleCodeCount up becomes role 0.
    CModelLock lock;
    for (int o = 0; o < kOutputChannelCount; ++o) {
        CKTV_OutData* out = m_pModel->GetOutputChannel(o);
        if (out && (out->GetSpeakerRole() < 0 || out->GetSpeakerRole() >= kRoleCodeCount))
            out->SetRoleAndDragRule(0);
    }
}

BOOL CQE305View::LoadPresetFile()
{
    CQE305Doc* doc = GetQE305Doc();
    CString path, title;
    if (!doc || !ChooseFile(TRUE, 1, g_presetFileExt, g_presetFileFilter, path, title))
        return FALSE;
    // Set by the queued lambda through its reference capture and tested right after, so RunQueued
    // must have finished the lambda before it returns.
    CQE305Doc::EFileResult result;
    m_link.RunQueued([&] {
        g_checkPresetName = 0;
        result = doc->ReadPresetFile(path.GetString());
        if (result == CQE305Doc::fileOk) {
            // The order matters: roles are brought into range, old links dropped and the name set
            // before SendPreset passes the preset on. The speaker groups and the strips follow,
            // once the model is in its final state.
            ClampLoadedRoles();
            ResetOutputLinks();
            SetPresetNameFromTitle(title);
            SendPreset(0, FALSE);
            RefreshSpeakerGroups();
            UnlockOutputStrips();
            g_copySource.Clear();
        }
    });
    if (result != CQE305Doc::fileOk) {
        // Told once the queue is free again: the worker goes on meanwhile.
        ShowFileError("读场景文件错误!", "Read presets file  error!");
        return FALSE;
    }
    // Page refreshes stay outside the queued work and run only after a good read. Both pointer and
    // window handle are tested, since a page may be absent.
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->LoadChannel();
    if (m_pageLevel && m_pageLevel->m_hWnd)
        m_pageLevel->Refresh();
    return TRUE;
}

// ---- all presets ----

BOOL CQE305View::LoadAllPresetsFile()
{
    CQE305Doc* doc = GetQE305Doc();
    CString path, title;
    if (!doc || !ChooseFile(TRUE, 2, g_allPresetsFileExt, g_allPresetsFileFilter, path, title))
        return FALSE;
    CQE305Doc::EFileResult result;
    m_link.RunQueued([&] {
        g_checkPresetName = 0;
        result = doc->ReadAllPresetsFile(path.GetString());
        if (result == CQE305Doc::fileOk) {
            if (m_pageInput && m_pageInput->m_hWnd)
                m_pageInput->RefreshSelectors();
            // A music input beyond the six channels, or a mode beyond the
            // three, leaves the selection.
            if (g_systemSettings[kFilesItem2Input] < kMusicChannelCount)
                g_selectedMusicInput = g_systemSettings[kFilesItem2Input];
            if (g_systemSettings[kFilesItem2Mode] < CInputSourceTable::kModes)
                g_inputMode = g_systemSettings[kFilesItem2Mode];
            g_inputSources.SelectRow(g_systemSettings[kFilesItem2Input], g_systemSettings[kFilesItem2Mode]);
            // Unlike the input and the mode, a source beyond the table is not ignored but set to
            // the last one. The corrected value goes back into g_systemSettings, so the table and
            // the settings agree before SendAllPresets runs.
            if (g_systemSettings[kFilesItem2Source] >= CInputSourceTable::kSources)
                g_systemSettings[kFilesItem2Source] = CInputSourceTable::kSources - 1;
            g_inputSources.selected = g_systemSettings[kFilesItem2Source];
            ShowInputSelection(g_systemSettings[kFilesItem2Input]);
            // Links are reset and roles rebuilt before SendAllPresets, so what is sent belongs to
            // the loaded file and not to the previous pairing.
            ResetOutputLinks();
            RebuildOutputRoles(FALSE);
            SendAllPresets();
            RefreshSpeakerGroups();
            UnlockOutputStrips();
            g_copySource.Clear();
            // The name comes from the loaded data here, not from the file title as with a single
            // preset.
            ShowLoadedPresetName();
        }
    });
    if (result != CQE305Doc::fileOk) {
        ShowFileError("读整机场景文件错误!", "Read all presets file error!");
        return FALSE;
    }
    if (m_pageInput && m_pageInput->m_hWnd)
        m_pageInput->ApplyInputMode(FALSE);
    if (m_pageLevel && m_pageLevel->m_hWnd) {
        m_pageLevel->Refresh();
        m_pageLevel->UpdateMusicLayout();
    }
    return TRUE;
}

// Stores only the path. WriteAllPresetsFile picks it up later from g_allPresetsFilePath, so the
// device can be read between the two steps. A cancel leaves the earlier path in place.
BOOL CQE305View::ChooseAllPresetsFile()
{
    CString path, title;
    if (!ChooseFile(FALSE, 2, g_allPresetsFileExt, g_allPresetsFileFilter, path, title))
        return FALSE;
    g_allPresetsFilePath = path;
    return TRUE;
}

BOOL CQE305View::WriteAllPresetsFile()
{
    CQE305Doc* doc = GetQE305Doc();
    if (!doc || doc->WriteAllPresetsFile(g_allPresetsFilePath.GetString()) != CQE305Doc::fileOk) {
        ShowFileError("保存整机场景文件错误!", "Save all presets file error!");
        return FALSE;
    }
    return TRUE;
}

// ---- the output map ----

BOOL CQE305View::LoadOutputMapFile()
{
    CQE305Doc* doc = GetQE305Doc();
    CString path, title;
    if (!doc || !ChooseFile(TRUE, 3, g_mapFileDefExt, g_mapFileFilter, path, title))
        return FALSE;
    if (doc->ReadOutputMapFile(path.GetString()) != CQE305Doc::fileOk) {
        ShowFileError("读输出配置错误!", "Read output map error!");
        return FALSE;
    }
    // Role codes stand one after another from kSysOutputRoles, one for each output. A code the
    // program does not know becomes 0, the same fallback as in ClampLoadedRoles.
    for (int o = 0; o < kOutputChannelCount; ++o) {
        if (g_systemSettings[kSysOutputRoles + o] >= kRoleCodeCount)
            g_systemSettings[kSysOutputRoles + o] = 0;
    }
    return TRUE;
}

BOOL CQE305View::SaveOutputMapFile()
{
    CQE305Doc* doc = GetQE305Doc();
    CString path, title;
    if (!doc || !ChooseFile(FALSE, 3, g_mapFileDefExt, g_mapFileFilter, path, title))
        return FALSE;
    if (doc->WriteOutputMapFile(path.GetString()) != CQE305Doc::fileOk) {
        // Nothing written: the old file stays.
        ShowFileError("保存输出配置错误!", "Save output map error!");
        return FALSE;
    }
    return TRUE;
}

// ---- the shown preset name ----

void CQE305View::SetPresetNameFromTitle(const CString& text)
{
    const std::vector<CString> chars = Characters(text);
    // Two names come from the same leading characters: the model gets the single-byte ones only,
    // the controls get whole characters. For "场景A1" the model receives "A1", while the shown name
    // stays "场景A1" at 2+2+1+1 = 6 bytes.
    const int n = static_cast<int>(std::min<std::size_t>(chars.size(), kShownNameChars));
    CString device;
    for (int i = 0; i < n; ++i) {
        if (chars[static_cast<std::size_t>(i)].GetLength() == 1)
            device += chars[static_cast<std::size_t>(i)];
    }
    // The shown name: the first 13 characters, the last left out when the
    // one before it is ASCII; never more than 13 bytes on the device, cut
    // on a whole character.
    CString shown;
    int bytes = 0;
    for (int i = 0; i < n; ++i) {
        // With "ABCDEFGHIJKLM" all 13 characters are taken, the twelfth is ASCII, and so the shown
        // name ends at "L"; the model still gets all 13.
        if (n == kShownNameChars && i == kShownNameChars - 1 && chars[kShownNameChars - 2].GetLength() == 1)
            break;
        const int b = GbkBytes(chars[static_cast<std::size_t>(i)]);
        // Seven Chinese characters show as six: six take 12 bytes, and the seventh would make 14,
        // above the limit of 13.
        if (bytes + b > kShownNameChars)
            break;
        bytes += b;
        shown += chars[static_cast<std::size_t>(i)];
    }
    if (m_editName.m_hWnd)
        m_editName.SetWindowText(shown);
    if (m_btnPresetName.m_hWnd) {
        m_btnPresetName.SetSelected(shown.IsEmpty() ? FALSE : TRUE);
        m_btnPresetName.SetWindowText(shown);
        m_btnPresetName.Invalidate();
    }
    {
        CModelLock lock;
        // A title with no single-byte character among those taken leaves device empty, and the
        // default name is stored in its place.
        TextToField(g_currentPreset.name, kLiveNameBytes, device.IsEmpty() ? g_defaultPresetName : device);
    }
    // Keeps the shown form, which can differ from the model's field when the title has characters
    // outside ASCII.
    g_presetName = shown;
    g_presetNamePending = 1;
}

void CQE305View::ShowPresetName(int pending)
{
    CString text;
    {
        // The name is copied under the lock and the controls are updated after it is released, so
        // the lock is not held during window calls.
        CModelLock lock;
        text = FieldToText(g_currentPreset.name, kLiveNameBytes);
    }
    if (m_btnPresetName.m_hWnd) {
        m_btnPresetName.SetSelected(text.IsEmpty() ? FALSE : TRUE);
        m_btnPresetName.SetWindowText(text);
        m_btnPresetName.Invalidate();
    }
    if (m_editName.m_hWnd)
        m_editName.SetWindowText(text);
    g_presetNamePending = pending;
}

void CQE305View::ShowNameOnButton(BOOL anyPreset)
{
    CString text;
    {
        CModelLock lock;
        text = FieldToText(g_currentPreset.name, kLiveNameBytes);
    }
    if (!m_btnPresetName.m_hWnd)
        return;
    if (text.IsEmpty()) {
        m_btnPresetName.SetSelected(FALSE);
        m_btnPresetName.SetWindowText(text);
    } else {
        m_btnPresetName.SetSelected(TRUE);
        // Only the button's text is swapped; the stored name stays the default one. With anyPreset
        // FALSE the swap needs current preset 0 as well.
        const BOOL custom = text == g_defaultPresetName && IsChineseUi() &&
                            (anyPreset || g_systemSettings[kSysCurrentPreset] == 0);
        m_btnPresetName.SetWindowText(custom ? CString("自定义") : text);
    }
    m_btnPresetName.Invalidate();
}

void CQE305View::ShowReadBackPresetName()
{
    ShowNameOnButton(FALSE);
}

void CQE305View::ShowLoadedPresetName()
{
    ShowNameOnButton(TRUE);
    // This is the difference from ShowReadBackPresetName, which leaves the pending flag alone.
    g_presetNamePending = 1;
}

LRESULT CQE305View::OnPresetNameReset(WPARAM, LPARAM)
{
    if (m_btnPresetName.m_hWnd) {
        m_btnPresetName.SetSelected(TRUE);
        // Shows the default label without reading or changing the name in the model.
        m_btnPresetName.SetWindowText(IsChineseUi() ? CString("自定义") : g_defaultPresetName);
        m_btnPresetName.Invalidate();
    }
    g_presetNamePending = 1;
    return 0;
}

// ---- the preset menu's file entries ----

void CQE305View::OnLoadPresetCommand()
{
    LoadPresetFile();
}

void CQE305View::OnSavePresetCommand()
{
    SavePresetFile();
}

void CQE305View::OnLoadAllPresetsCommand()
{
    LoadAllPresetsFile();
}

void CQE305View::OnSaveAllPresetsCommand()
{
    // Only starts the read from the device; no file is written at this point.
    ReadAllPresetsFromDevice();
}

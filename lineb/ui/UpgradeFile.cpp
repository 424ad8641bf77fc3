/*
 * Holds the chosen update file in two globals and moves it between the settings, the file dialog
 * and the link. LoadUpgradeFileSettings has to run before anything can be saved, as it alone
 * creates the key. BrowseUpgradeFile replaces both globals and saves them at once; ReadUpgradeFile
 * uses only the path.
 */
#include "lineb/ui/UpgradeFile.h"

#include "lineb/LineBLink.h"
#include "lineb/ui/LineBBuild.h"
#include "model/UiLanguage.h"
#include "platform/base/SettingsStore.h"
#include "platform/host/FileDialog.h"
#include "platform/ui/AfxMessageBox.h"

namespace lineb {

CString g_firmwareFilePath;
CString g_firmwareFileName;

namespace {

constexpr const char* kUpdateFileErrorCn = "更新文件错误！";
constexpr const char* kUpdateFileErrorEn = "Update file error!";

CString UpgradeFileKey()
{
    // The key hangs below the build's own settings root, so builds with different roots keep
    // separate files.
    return CString(LineBBuild().editor->settingsRoot) + "\\DspMcu";
}

}  // namespace

void LoadUpgradeFileSettings()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = UpgradeFileKey();
    // On the first run the current globals are written, so both values exist from then on.
    if (!settings.KeyExists(key.GetString())) {
        settings.CreateKey(key.GetString());
        settings.SetString(key.GetString(), "Name", g_firmwareFileName.GetString());
        settings.SetString(key.GetString(), "Path", g_firmwareFilePath.GetString());
        return;
    }
    // A value that cannot be read leaves what was there.
    CString value;
    // Name and path are read independently: if only one can be read, the other global keeps its
    // value.
    if (settings.GetString(key.GetString(), "Name", value))
        g_firmwareFileName = value;
    if (settings.GetString(key.GetString(), "Path", value))
        g_firmwareFilePath = value;
}

void SaveUpgradeFileSettings()
{
    CSettingsStore& settings = CSettingsStore::Default();
    const CString key = UpgradeFileKey();
    // A missing key is not an error here; the values then last only as long as the program runs.
    if (!settings.KeyExists(key.GetString()))
        return;
    settings.SetString(key.GetString(), "Name", g_firmwareFileName.GetString());
    settings.SetString(key.GetString(), "Path", g_firmwareFilePath.GetString());
}

BOOL BrowseUpgradeFile(CWnd* parent, CString& pattern)
{
    // "*.bin" names the filter and is its pattern too, so that the list
    // shows the update files.
    CFileDialog dialog(TRUE, nullptr, pattern.GetString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "*.bin|*.bin||", parent);
    // On cancel the globals, the settings and pattern all stay as they were.
    if (dialog.DoModal() != IDOK)
        return FALSE;
    g_firmwareFilePath = dialog.GetPathName();
    g_firmwareFileName = dialog.GetFileName();
    SaveUpgradeFileSettings();
    // The folder the dialog ended in, as the next dialog's start.
    pattern = dialog.GetFolderPath() + "/DataFile/*.bin";
    return TRUE;
}

BOOL ReadUpgradeFile(CLineBLink& link)
{
    const bool chinese = IsChineseUi();
    // Only kLoaded gives TRUE; both failures show a box first, so the caller need not report them.
    switch (link.LoadUpgradeFile(g_firmwareFilePath)) {
    case CLineBLink::EUpgradeFile::kLoaded:
        return TRUE;
    case CLineBLink::EUpgradeFile::kUnreadable:
        ::AfxMessageBox(chinese ? LineBBuild().firmwareOpenErrorCn : LineBBuild().firmwareOpenErrorEn);
        // Only the path in memory is dropped; the name and the saved settings stay.
        g_firmwareFilePath.Empty();
        return FALSE;
    case CLineBLink::EUpgradeFile::kNoUpdate:
        // Leaves the switch for the box below; the path is kept.
        break;
    }
    // Nothing to upload: the link is left as it is.
    ::AfxMessageBox(chinese ? kUpdateFileErrorCn : kUpdateFileErrorEn);
    return FALSE;
}

}  // namespace lineb

#pragma once
// Process-wide texts, file-dialog strings, paths and curve colours read by
// many windows and classes. Every message is a Chinese/English pair; the code
// that shows one picks it by g_chineseUi. Editors other than DSP QE305 put
// their own literals into the file-dialog strings at start-up.
#include <atomic>
#include <vector>

#include "model/UiLanguage.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

// 1 while the response graph draws the other outputs of a speaker group.
extern int g_lineSet;

extern const CString g_msgUsbConnectFailCn, g_msgUsbConnectFailEn;
extern const CString g_msgWifiConnectFailCn, g_msgWifiConnectFailEn;
extern const CString g_msgRestoreAllEqCn, g_msgRestoreAllEqEn;
extern const CString g_msgBypassAllEqCn, g_msgBypassAllEqEn;
extern const CString g_msgResetAllEqCn, g_msgResetAllEqEn;
extern const CString g_msgPeqToGeqCn, g_msgPeqToGeqEn;
extern const CString g_msgGeqToPeqCn, g_msgGeqToPeqEn;
extern const CString g_msgNotConnectedCn, g_msgNotConnectedEn;
extern const CString g_msgConnectedCn, g_msgConnectedEn;
extern const CString g_titlePromptCn, g_titlePromptEn;
extern const CString g_titleWarningCn, g_titleWarningEn;
extern const CString g_msgWifiResetOkCn, g_msgWifiResetOkEn;
extern const CString g_msgWifiResetFailCn, g_msgWifiResetFailEn;
extern const CString g_msgNothingToConnectCn, g_msgNothingToConnectEn;
extern const CString g_msgUpgradeFailedCn, g_msgUpgradeFailedEn;        // link lost, removal, network attempt
extern const CString g_msgUpgradeAbortedCn, g_msgUpgradeAbortedEn;      // last attempt, cancel
extern const CString g_msgFirmwareOutdatedCn, g_msgFirmwareOutdatedEn;

// The text of a pair for the current language.
inline const CString& PickText(const CString& chinese, const CString& english)
{
    return IsChineseUi() ? chinese : english;
}

// File dialogs: each kind's default extension and filter. An editor sets
// its own at start-up (SetFileDialogTexts); the defaults are line A's.
struct SFileDialogTexts {
    const char* presetExt = "pfds";
    const char* presetFilter = "Data1 Files (*.pfds)|*.pfds|Data2 File (*.pfds)|*.pfds||";
    const char* allPresetsExt = "pfda";
    const char* allPresetsFilter = "Data1 Files (*.pfda)|*.pfda|Data2 File (*.pfda)|*.pfda||";
    // Empty: a map is saved under the name as typed.
    const char* mapExt = "";
    const char* mapFilter = "Data1 Files (*.pfdc)|*.pfdc|Data2 File (*.pfdc)|*.pfdc||";
    const char* firmwareExt = "bin";
    const char* firmwareFilter = ".bin|*.bin||";
};
void SetFileDialogTexts(const SFileDialogTexts& texts);
extern CString g_presetFileExt;
extern CString g_presetFileFilter;
extern CString g_presetFileExtCheck[2];
extern CString g_allPresetsFileExt;
extern CString g_allPresetsFileFilter;
extern CString g_mapFileDefExt;
extern CString g_mapFileFilter;
extern CString g_mapFileExtCheck[2];
extern CString g_firmwareFileExt;
extern CString g_firmwareFileFilter;

// Address the network link starts with and returns to after a module reset.
extern CString g_defaultDeviceIpAddress;
extern CString g_deviceIpAddress;
// TCP port of the device's network module.
extern std::atomic<int> g_devicePort;
constexpr int kDefaultDevicePort = 8899;
// The link threads read the address while the user interface may change it:
// read and write it through these (they hold one lock).
CString GetDeviceIpAddress();
void SetDeviceIpAddress(const CString& address);
extern CString g_wifiMenuText;
extern CString g_usbDevicePath;
extern CString g_allPresetsFilePath;
extern CString g_firmwareFilePath;
extern std::vector<CString> g_usbDevicePaths;
extern std::vector<CString> g_deviceChoicePaths;

// A colour with alpha, as the anti-aliased curve drawing takes it.
struct SArgbColor {
    BYTE a, r, g, b;
    constexpr DWORD ToArgb() const
    {
        return (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
    }
    constexpr COLORREF ToColorRef() const { return RGB(r, g, b); }
};

extern const SArgbColor g_colorEffect;
extern const SArgbColor g_colorMic1;
extern const SArgbColor g_colorMusic[6];
extern const SArgbColor g_colorOutput[8];
// The response curves' colour: the installed editor's.
extern SArgbColor g_colorDynCurve;
extern const SArgbColor g_colorDynGrid;

// "延时(秒)=%f " of a performance-counter difference over g_perfFrequency.
// A null pointer or a zero frequency gives 0.
CString FormatElapsedSeconds(const LONGLONG* counterDifference);
// Clears the 14 receive-state bytes of the serial link.
void ResetSerialRxFlags();

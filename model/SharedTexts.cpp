/*
 * Holds the shared texts, settings and colours, with the few functions that have to treat some of
 * them with care. Message pairs are constant, whereas the file-dialog strings begin with the
 * defaults of SFileDialogTexts and are later replaced as a set by SetFileDialogTexts. The current
 * device address is guarded by a mutex and goes through its get and set functions; the port is
 * atomic instead. The serial receive flags and the counter frequency are used here but defined
 * elsewhere.
 */
#include "model/SharedTexts.h"

#include <mutex>

#include "model/LinkState.h"

int g_lineSet = 1;

const CString g_msgUsbConnectFailCn = "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!";
const CString g_msgUsbConnectFailEn = "Connection failure!";
const CString g_msgWifiConnectFailCn = "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!";
const CString g_msgWifiConnectFailEn = "Connection failure!";
const CString g_msgRestoreAllEqCn = "是否恢复所有均衡?";
const CString g_msgRestoreAllEqEn = "Whether Restore All EQ?";
const CString g_msgBypassAllEqCn = "是否直通所有均衡?";
const CString g_msgBypassAllEqEn = "Whether ByPass All EQ?";
const CString g_msgResetAllEqCn = "是否重置所有均衡?";
const CString g_msgResetAllEqEn = "Whether the reset All EQ?";
const CString g_msgPeqToGeqCn = "是否把参量均衡模式转换为图示均衡模式?";
const CString g_msgPeqToGeqEn = "Whether the PEQ Mode convert to GEQ Mode?";
const CString g_msgGeqToPeqCn = "是否把图示均衡模式转换为参量均衡模式?";
const CString g_msgGeqToPeqEn = "Whether the GEQ Mode convert to PEQ Mode?";
const CString g_msgNotConnectedCn = "未连接设备";
const CString g_msgNotConnectedEn = "Not connected devices";
const CString g_msgConnectedCn = "已连接设备";
const CString g_msgConnectedEn = "Connected device";
const CString g_titlePromptCn = "提示";
const CString g_titlePromptEn = "Prompting";
const CString g_titleWarningCn = "警告";
const CString g_titleWarningEn = "Warning";
const CString g_msgWifiResetOkCn = "恢复WIFI出厂设置成功";
const CString g_msgWifiResetOkEn = "Load WIFI factory default success";
const CString g_msgWifiResetFailCn = "恢复WIFI出厂设置失败";
const CString g_msgWifiResetFailEn = "Load WIFI factory default failure";
const CString g_msgNothingToConnectCn = "没有连接可以打开";
const CString g_msgNothingToConnectEn = "No connection can be opened";
const CString g_msgUpgradeFailedCn = "固件更新失败";
const CString g_msgUpgradeFailedEn = "The firmware update failed";
const CString g_msgUpgradeAbortedCn = "固件更新失败!";
const CString g_msgUpgradeAbortedEn = "The firmware update failed!";
const CString g_msgFirmwareOutdatedCn = "设备异常 请更新固件!";
const CString g_msgFirmwareOutdatedEn = "Please Update the Firmware!";

CString g_presetFileExt = SFileDialogTexts().presetExt;
CString g_presetFileFilter = SFileDialogTexts().presetFilter;
CString g_presetFileExtCheck[2] = {"pfds", "pfds"};
CString g_allPresetsFileExt = SFileDialogTexts().allPresetsExt;
CString g_allPresetsFileFilter = SFileDialogTexts().allPresetsFilter;
CString g_mapFileDefExt = SFileDialogTexts().mapExt;
CString g_mapFileFilter = SFileDialogTexts().mapFilter;
CString g_mapFileExtCheck[2] = {"pfdc", "pfdc"};
CString g_firmwareFileExt = SFileDialogTexts().firmwareExt;
CString g_firmwareFileFilter = SFileDialogTexts().firmwareFilter;

// Overwrites all eight dialog strings at once: a field the caller leaves alone carries the
// struct's default and replaces whatever was set before. The two ExtCheck arrays are not touched
// and keep their own values.
void SetFileDialogTexts(const SFileDialogTexts& texts)
{
    g_presetFileExt = texts.presetExt;
    g_presetFileFilter = texts.presetFilter;
    g_allPresetsFileExt = texts.allPresetsExt;
    g_allPresetsFileFilter = texts.allPresetsFilter;
    g_mapFileDefExt = texts.mapExt;
    g_mapFileFilter = texts.mapFilter;
    g_firmwareFileExt = texts.firmwareExt;
    g_firmwareFileFilter = texts.firmwareFilter;
}

CString g_defaultDeviceIpAddress = "192.168.1.200";
// Objects in one source file are initialised in order of definition, so the default address has to
// stay defined before this one.
CString g_deviceIpAddress = g_defaultDeviceIpAddress;
std::atomic<int> g_devicePort{kDefaultDevicePort};
CString g_wifiMenuText = "WIFI";
CString g_usbDevicePath;
CString g_allPresetsFilePath;
CString g_firmwareFilePath;
std::vector<CString> g_usbDevicePaths;
std::vector<CString> g_deviceChoicePaths;

// Members are in the order alpha, red, green, blue. Alpha 220 makes this colour slightly
// see-through, and ToArgb gives 0xDCFF0000 for it.
const SArgbColor g_colorEffect = {220, 255, 0, 0};
const SArgbColor g_colorMic1 = {255, 255, 128, 51};
const SArgbColor g_colorMusic[6] = {
    {255, 0, 255, 255}, {255, 223, 18, 123}, {255, 2, 123, 192},
    {255, 255, 255, 0}, {255, 255, 102, 102}, {255, 153, 0, 153},
};
const SArgbColor g_colorOutput[8] = {
    {255, 255, 0, 0}, {255, 0, 192, 0}, {255, 128, 128, 192}, {255, 255, 64, 255},
    {255, 0, 192, 192}, {255, 192, 168, 0}, {255, 125, 128, 0}, {255, 0, 0, 255},
};
SArgbColor g_colorDynCurve = {255, 255, 127, 39};
const SArgbColor g_colorDynGrid = {255, 100, 100, 100};

CString FormatElapsedSeconds(const LONGLONG* counterDifference)
{
    // Read once, so that the zero test and the division use the same value.
    const LONGLONG frequency = g_perfFrequency;
    double seconds = 0.0;
    if (counterDifference && frequency != 0)
        seconds = static_cast<double>(*counterDifference) / static_cast<double>(frequency);
    CString text;
    // %f prints six decimals: a difference of 5000000 at a frequency of 10000000 shows as
    // 0.500000.
    text.Format("延时(秒)=%f ", seconds);
    return text;
}

// Called for every frame taken off the queue, when most flags are clear
// already: only a set one is stored to.
void ResetSerialRxFlags()
{
    for (auto& flag : g_serialRxFlags) {
        // A relaxed load is enough because the value only decides whether a store is needed. A
        // flag set just after its load stays set until the next call.
        if (flag.load(std::memory_order_relaxed) != 0)
            flag = 0;
    }
}

namespace {
std::mutex& DeviceAddressLock()
{
    // A local static is built on first use, and the language makes that thread-safe, so the mutex
    // exists before its first lock whatever the order of static initialisation.
    static std::mutex m;
    return m;
}
}  // namespace

CString GetDeviceIpAddress()
{
    std::lock_guard lock(DeviceAddressLock());
    // The return value is built before the guard is destroyed, so the read ends under the lock.
    // Returning a reference would move it outside.
    return g_deviceIpAddress;
}

void SetDeviceIpAddress(const CString& address)
{
    std::lock_guard lock(DeviceAddressLock());
    // Only the current address changes; g_defaultDeviceIpAddress remains the value to go back to.
    g_deviceIpAddress = address;
}

#pragma once
// Notices the link posts to the main view. All are posted except the
// output-role notice after system item 6, which is sent.
#include "platform/base/Messages.h"

// Output channel 7 of a block read arrived; wParam = preset byte.
constexpr UINT WM_PRESET_READ_DONE = WM_USER + 110;       // 1134
// Output channel 7 of stored preset 6 arrived (read-all complete); wParam 6.
constexpr UINT WM_ALL_PRESETS_READ_DONE = WM_USER + 111;  // 1135
// Output role codes (item 6, sent) or slot table (item 64, posted) changed.
constexpr UINT WM_OUTPUT_MAP_RECEIVED = WM_USER + 112;    // 1136
// A status report is in g_statusValues; lParam = number of values.
constexpr UINT WM_STATUS_REPORT = WM_USER + 113;          // 1137
// End of a bulk transfer; lParam 1 write ended, 0 read-back ended.
constexpr UINT WM_TRANSFER_END = WM_USER + 150;           // 1174
// Firmware upload ended; lParam 57.
constexpr UINT WM_FIRMWARE_UPDATE_DONE = WM_USER + 151;   // 1175
// The link is lost; lParam 0, 2 (network) or 3 (serial).
constexpr UINT WM_LINK_LOST = WM_USER + 154;              // 1178
// The device answered with an empty payload: its firmware is too old.
constexpr UINT WM_FIRMWARE_OUTDATED = WM_USER + 160;      // 1184
// The device version text has arrived.
constexpr UINT WM_DEVICE_VERSION = WM_USER + 161;         // 1185
// Answer to a long command (factory default); lParam 1 accepted, 0 refused.
constexpr UINT WM_WIFI_DEFAULT_DONE = WM_USER + 300;      // 1324
// The device has become reachable on the network (reachability thread).
constexpr UINT WM_DEVICE_REACHABLE = WM_USER + 500;       // 1524
// The last network attempt of an upgrade failed (posted to the form).
constexpr UINT WM_UPGRADE_CONNECT_FAILED = WM_USER + 158;  // 1182
// A network connect's thread is done (posted to the form); wParam the
// attempt, lParam 1 connected, 0 not (CEditorLink::FinishNetworkConnect).
constexpr UINT WM_NET_CONNECT_DONE = WM_USER + 501;       // 1525
// The reachability checks are stopped once a network link is up (posted to
// the form after the reachability notice's connect).
constexpr UINT WM_STOP_PING = WM_USER + 157;              // 1181

// lParam of WM_FIRMWARE_UPDATE_DONE.
constexpr LPARAM kFirmwareDoneCode = 57;

// A serial port call failed; the text waits in CSerialPort::TakeErrorText.
constexpr UINT WM_SERIAL_PORT_ERROR = WM_USER + 170;      // 1194

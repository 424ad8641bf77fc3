#pragma once
// Notices line B's link engine gives its form (posted, except the one after
// system item 51, which is sent). Numbers as the form's message table has
// them.
#include "platform/base/Messages.h"

namespace lineb {

// The device of a closed link is closed, after the pause the link keeps
// (posted by the link's close, CLinkCore::CloseUnclaimedAfterSettle);
// wParam why the link closed (CDSP827View::EUsbClose).
constexpr UINT WM_USB_LINK_CLOSED = WM_USER + 155;   // 1179
// The last output block of a program arrived: wParam 0 after a whole-block
// read of the live program, the program number after a live group reply.
constexpr UINT WM_LIVE_PROGRAM_READ = WM_USER + 110;      // 1134
// The last output block of stored program 10 of a read-all arrived; wParam 10.
constexpr UINT WM_PROGRAMS_READ_DONE = WM_USER + 111;     // 1135
// The listening positions (item 64) or the crossover cap switch (item 51)
// arrived.
constexpr UINT WM_POSITIONS_READ = WM_USER + 112;         // 1136
// The status values (item 3) are in g_statusInts.
constexpr UINT WM_STATUS_LEVELS = WM_USER + 113;          // 1137
// An effect block of a program numbered 21 or more arrived outside a
// stored-program read; wParam the program number.
constexpr UINT WM_EFFECT_BLOCK_READ = WM_USER + 119;      // 1143
// The effect block of program 40 arrived; wParam 40.
constexpr UINT WM_LAST_EFFECT_READ = WM_USER + 120;       // 1144
// System item 52 (the device's view mode) arrived; wParam its byte.
constexpr UINT WM_DEVICE_VIEW_MODE = WM_USER + 122;       // 1146
// End of a bulk transfer; lParam 1 write ended, 0 read ended.
constexpr UINT WM_TRANSFER_END = WM_USER + 150;           // 1174
// The firmware upload ended; lParam 57.
constexpr UINT WM_FIRMWARE_DONE = WM_USER + 151;          // 1175
// A data reply without payload: the device needs new firmware.
constexpr UINT WM_FIRMWARE_REQUIRED = WM_USER + 160;      // 1184
// The device version text (item 4) arrived.
constexpr UINT WM_DEVICE_VERSION = WM_USER + 161;         // 1185

constexpr LPARAM kFirmwareDoneCode = 57;

}  // namespace lineb

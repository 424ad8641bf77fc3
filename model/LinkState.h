#pragma once
// Link state and transfer flags that the parameter defaults, the change scan
// and the send queue touch. The link, transport and upgrade code own their
// meaning; they are read and written from the user-interface thread and the
// link threads, hence atomic.
#include <atomic>

#include "platform/base/Types.h"

// 0 no link, 1 USB HID, 2 network, 3 serial.
extern std::atomic<int> g_connectionMode;
// The three USB link words; the first is g_usbOpen.
extern std::atomic<int> g_usbLinkFlags[3];
// 1 while the USB device handle is usable.
extern std::atomic<int>& g_usbOpen;
// g_netConnected and the two words after it.
extern std::atomic<int> g_netLinkFlags[3];
// 1 while the network link is open.
extern std::atomic<int>& g_netConnected;
// Performance-counter ticks per second.
extern std::atomic<LONGLONG> g_perfFrequency;
// Receive state of the serial link: [0] written, [1] frame complete,
// [5] frame rejected, [10] sync seen, [12]-[13] count of empty polls.
extern std::atomic<BYTE> g_serialRxFlags[14];

// Transfer and first-data flags.
extern std::atomic<int> g_firstDataPending;
extern std::atomic<int> g_firmwareFinished;
extern std::atomic<int> g_checkPresetName;
extern std::atomic<int> g_presetNamePending;
extern std::atomic<int> g_systemItem5Pending;
extern std::atomic<int> g_systemItem2Pending;
extern std::atomic<int> g_bulkTransferActive;
extern std::atomic<int> g_waitSystemAck;

// State of the firmware-file parser, cleared before a file is read.
struct SHexParseState {
    int state = 0;
    int lineNumber = 0;
    DWORD baseAddress = 0;
    DWORD byteCount = 0;
};
extern SHexParseState g_hexParseState;

// Clears every USB and network link word.
void ResetLinkFlags();
// Clears the three USB words.
void ClearUsbLinkFlags();
// Clears g_netConnected and the two words after it.
void ClearNetLinkFlags();
void ResetHexParseState();

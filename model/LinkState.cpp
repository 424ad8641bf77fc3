/*
 * Defines the link and transfer flags shared between threads, zero at start except for the tick
 * rate, and the calls that clear the link words and the parser state.
 */
#include "model/LinkState.h"

std::atomic<int> g_connectionMode{0};
std::atomic<int> g_usbLinkFlags[3]{};
// A second name for word 0, so clearing the array clears this too.
std::atomic<int>& g_usbOpen = g_usbLinkFlags[0];
std::atomic<int> g_netLinkFlags[3]{};
std::atomic<int>& g_netConnected = g_netLinkFlags[0];
std::atomic<LONGLONG> g_perfFrequency{1000000000};
std::atomic<BYTE> g_serialRxFlags[14]{};

std::atomic<int> g_firstDataPending{0};
std::atomic<int> g_firmwareFinished{0};
std::atomic<int> g_checkPresetName{0};
std::atomic<int> g_presetNamePending{0};
std::atomic<int> g_systemItem5Pending{0};
std::atomic<int> g_systemItem2Pending{0};
std::atomic<int> g_bulkTransferActive{0};
std::atomic<int> g_waitSystemAck{0};

SHexParseState g_hexParseState;

void ClearUsbLinkFlags()
{
    // Cleared word by word: another thread may see some words already 0 and others not.
    for (auto& word : g_usbLinkFlags)
        word = 0;
}

void ClearNetLinkFlags()
{
    for (auto& word : g_netLinkFlags)
        word = 0;
}

void ResetLinkFlags()
{
    ClearUsbLinkFlags();
    ClearNetLinkFlags();
}

void ResetHexParseState()
{
    g_hexParseState = SHexParseState{};
}

/*
 * Keeps the master level and its on switch as bytes inside the shared system settings image.
 */
#include "pages/MasterVolume.h"

#include "model/ModelLock.h"
#include "model/PresetImage.h"

namespace {

constexpr int kMasterWordByte = kSysMasterBlock + 0;
constexpr int kMasterOnByte = kSysMasterBlock + 6;

// The caller holds the lock. The low byte comes first, and the cast restores the sign: 3C 00 reads
// as 60, FF FF as -1.
int WordLocked()
{
    return static_cast<short>(g_systemSettings[kMasterWordByte] | (g_systemSettings[kMasterWordByte + 1] << 8));
}

}  // namespace

int ReadMasterWord()
{
    CModelLock lock;
    return WordLocked();
}

BOOL ReadMasterOn()
{
    CModelLock lock;
    return g_systemSettings[kMasterOnByte] != 0;
}

BOOL StoreMasterLevel(int value, BOOL& switchedOn)
{
    CModelLock lock;
    switchedOn = FALSE;
    // Tested before anything is written, so repeating the current level leaves a switched-off
    // master off.
    if (value == WordLocked())
        return FALSE;
    g_systemSettings[kMasterWordByte] = static_cast<BYTE>(value & 0xFF);
    g_systemSettings[kMasterWordByte + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
    if (g_systemSettings[kMasterOnByte] == 0) {
        g_systemSettings[kMasterOnByte] = 1;
        switchedOn = TRUE;
    }
    return TRUE;
}

void StoreMasterOn(BOOL on)
{
    CModelLock lock;
    g_systemSettings[kMasterOnByte] = static_cast<BYTE>(on ? 1 : 0);
}

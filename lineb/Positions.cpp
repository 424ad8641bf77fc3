/*
 * Reads and writes the delay words and the current index inside whatever block the view points at,
 * and keeps the flag that marks line B's own block for sending.
 */
#include "lineb/Positions.h"

#include <algorithm>
#include <cstdint>

#include "lineb/KTV_Data.h"

namespace lineb {

int CPositions::Current() const
{
    // A stored 200 reads as 3 here, while the byte itself stays 200.
    return std::min(CurrentByte(), kPositionCount - 1);
}

void CPositions::HoldCurrentInRange()
{
    if (!HasCurrent())
        SetCurrent(kPositionCount - 1);
}

int CPositions::Word(int p, int n) const
{
    return DecodeWord(Row(p) + 2 * n);
}

void CPositions::SetWord(int p, int n, int value)
{
    EncodeWord(Row(p) + 2 * n, value);
}

int CPositions::DecodeWord(const BYTE* bytes)
{
    // The int16_t cast restores the sign: bytes FE FF join to 65534 and come back as -2.
    return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

void CPositions::EncodeWord(BYTE* bytes, int value)
{
    bytes[0] = static_cast<BYTE>(value & 0xFF);
    bytes[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

void MarkPositionsPending(BOOL linkOpen)
{
    g_positionPending = linkOpen ? 1 : 0;
}

void ClearPositionsPending()
{
    g_positionPending = 0;
}

}  // namespace lineb

#pragma once
// Bytes as upper-case hex pairs separated by spaces ("0A FF 00"), the form
// the model tests write expected records and frames in.
#include <string>
#include <vector>

#include "platform/base/Types.h"

inline std::string HexBytes(const BYTE* p, int n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// A whole line-A frame as hex from its header fields and payload: the sync
// bytes, the fields (address 1), the payload's length, the payload, the XOR
// of everything after the sync bytes and the closing 0xAA.
inline std::string FrameHex(BYTE cmd, BYTE preset, BYTE type, BYTE ch, BYTE group, BYTE link,
                            const std::vector<BYTE>& payload)
{
    std::vector<BYTE> f = {0x6E, 0x6E, 0x6E, 0xEE, cmd, 1, preset, type, ch, group, link, 0,
                           static_cast<BYTE>(payload.size() & 0xFF), static_cast<BYTE>(payload.size() >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    BYTE x = 0;
    for (size_t i = 4; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return HexBytes(f.data(), static_cast<int>(f.size()));
}

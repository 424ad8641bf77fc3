#pragma once
// Bytes as upper-case hex pairs separated by spaces ("0A FF 00"), the form
// the model tests write expected records and frames in.
#include <string>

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

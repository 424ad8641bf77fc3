/*
 * Turns hex text into byte vectors and back, and builds complete frames and repeatable payloads,
 * with no state kept between calls.
 */
#pragma once
// Small helpers for the simulated processor's tests: hex text to bytes and
// back, and a frame builder of the tests' own (so the tests do not trust the
// simulator's builder to check the simulator).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace simtest {

// Any character that is not a hex digit is skipped, even between the two digits of a byte, and an
// unpaired last digit is dropped: "6E 6" gives the single byte 6E.
inline std::vector<BYTE> Hex(const std::string& text)
{
    std::vector<BYTE> out;
    int nibbles = 0;
    BYTE value = 0;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        value = static_cast<BYTE>((value << 4) | v);
        if (++nibbles == 2) {
            out.push_back(value);
            nibbles = 0;
            value = 0;
        }
    }
    return out;
}

inline std::string ToHex(const std::vector<BYTE>& bytes)
{
    std::string s;
    // Room for a space, two digits and the terminator.
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

// The checksum covers everything from cmd through the payload, leaving out the preamble. The
// length goes low byte first, so 296 bytes become 28 01.
inline std::vector<BYTE> Frame(BYTE cmd, BYTE preset, BYTE block, BYTE item, BYTE group,
                               const std::vector<BYTE>& payload, BYTE address = 1, BYTE link = 0)
{
    const std::size_t n = payload.size();
    const BYTE header[14] = {0x6E, 0x6E, 0x6E, 0xEE, cmd, address, preset, block, item, group, link, 0,
                             static_cast<BYTE>(n & 0xFF), static_cast<BYTE>(n >> 8)};
    std::vector<BYTE> f;
    f.reserve(n + 16);
    for (BYTE b : header)
        f.push_back(b);
    for (BYTE b : payload)
        f.push_back(b);
    BYTE x = 0;
    for (std::size_t i = 4; i < f.size(); ++i)
        x ^= f[i];
    f.push_back(x);
    f.push_back(0xAA);
    return f;
}

// Steps of 7 modulo 256: seed 1 gives 1, 8, 15. No value recurs within 256 bytes, so shifted data
// shows.
inline std::vector<BYTE> Pattern(std::size_t n, BYTE seed)
{
    std::vector<BYTE> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<BYTE>(seed + i * 7);
    return v;
}

inline std::vector<BYTE> Zeros(std::size_t n) { return std::vector<BYTE>(n, 0); }

}  // namespace simtest

/*
 * Judges a processor's version text against the expected one and words the message for a mismatch.
 * The model is tested before the version, so a foreign device is never reported as a mismatch.
 */
#include "link/DeviceIdentity.h"

#include <cstring>

EVersionVerdict CheckDeviceVersion(const BYTE* deviceText, const SDeviceIdentity& identity)
{
    const auto* expected = reinterpret_cast<const BYTE*>(identity.expected);
    if (identity.familyMarkIndex >= 0) {
        if (deviceText[identity.familyMarkIndex] != static_cast<BYTE>(identity.familyMark))
            return EVersionVerdict::kForeign;
    } else if (std::memcmp(deviceText, expected, identity.familyChars) != 0) {
        return EVersionVerdict::kForeign;
    }
    // The terminator plays no part in this comparison, so deviceText must hold at least eight
    // bytes.
    if (std::memcmp(deviceText, expected, kComparedVersionChars) != 0)
        return EVersionVerdict::kMismatch;
    return EVersionVerdict::kMatch;
}

int VersionDigit(BYTE c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

CString VersionMismatchText(const SDeviceIdentity& identity, BYTE deviceDigit, bool chinese)
{
    // Index 7 is the major digit. With "MPKA-DV1.00" expected, s is 1: a device digit '0' gives
    // the range MPKV-WV1.01 to MPKV-WV1.99, and '2' gives PPKV-WV2.01 to PPKV-WV2.99. A character
    // that is no digit counts as 0 and so reads as an older device here.
    const int s = VersionDigit(static_cast<BYTE>(identity.expected[kComparedVersionChars - 1]));
    const int d = VersionDigit(deviceDigit);
    CString text;
    if (d < s) {
        const char* p = chinese ? identity.olderDeviceCn : identity.olderDeviceEn;
        if (chinese)
            text.Format("设备版本比PC软件版本号低，只有版本号为“%s%d.01到%s%d.99”之间的设备才能和该版本的PC软件连接。", p, s,
                        p, s);
        else
            text.Format(" If device version is lower than the software version, only the device at version, %s%d.01 "
                        "to %s%d.99, can be connected with this software.",
                        p, s, p, s);
    } else if (d > s) {
        const char* p = chinese ? identity.olderEditorCn : identity.olderEditorEn;
        if (chinese)
            text.Format("PC软件版本比设备版本号低，只有版本号为“%s%d.01到%s%d.99”之间的PC软件才能和该版本的设备连接。", p, d,
                        p, d);
        else
            text.Format(" If software version is lower than the device version, only the software at version, %s%d.01 "
                        "to %s%d.99, can be connected with this device.",
                        p, d, p, d);
    } else {
        text = chinese ? "设备固件与本软件不匹配，无法连接!"
                       : "The device firmware does not match this software and cannot be connected.";
    }
    return text;
}

#pragma once
// The identity text an editor expects of its processor (system item 4) and
// the version ranges its mismatch message names. The first six characters
// name the model family, the seventh and eighth the firmware line and its
// major version; the rest is not compared.
#include "platform/base/String.h"
#include "platform/base/Types.h"

constexpr int kComparedFamilyChars = 6;
constexpr int kComparedVersionChars = 8;

struct SDeviceIdentity {
    const char* expected = "MPKA-DV1.00";
    // Prefixes of the device versions that would work (device older than
    // the editor) and of the editor versions that would (editor older).
    const char* olderDeviceCn = "MPKV-WV";
    const char* olderDeviceEn = "MPKV-WV";
    const char* olderEditorCn = "PPKV-WV";
    const char* olderEditorEn = "PPKV-WV";
    // How a processor of another kind is told: -1 by the first six
    // characters; else by the one character at this index differing from
    // familyMark (the rest of the family is then a version mismatch).
    int familyMarkIndex = -1;
    char familyMark = 0;
    // Leading characters that tell the model (without a family mark).
    int familyChars = kComparedFamilyChars;
};

enum class EVersionVerdict {
    kMatch,     // the first eight characters agree
    kForeign,   // another model (dropped without a word)
    kMismatch,  // the right model with another firmware line or major version
};

EVersionVerdict CheckDeviceVersion(const BYTE* deviceText, const SDeviceIdentity& identity);

// A version character as a number: a decimal digit, else 0.
int VersionDigit(BYTE c);

// The message for a mismatching device: which versions of the device (it is
// older) or of the editor (it is older) would connect. When the digits are
// equal (only the firmware line differs), the text that says the device's
// firmware does not match.
CString VersionMismatchText(const SDeviceIdentity& identity, BYTE deviceDigit, bool chinese);

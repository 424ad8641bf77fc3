/*
 * Holds a constant table that pairs a value kind with one range, step, offset and unit text, and a
 * function that turns a row plus a code into a fresh field. A kind may stand in several rows, so a
 * row is picked by its name or by walking the whole table.
 */
#pragma once
// Every value kind of the numeric field with every setting the pages give
// it (range, step, offset, unit text), for the kind tests and fuzzing.
#include "controls/NumKinds.h"

struct SNumKindSetting {
    const char* name;
    int kind;
    int minimum;
    int maximum;
    double step;
    // Taken off after the step in kinds such as 23: "level" at code 3 shows 3 * 0.1 - 60 = -59.7.
    double offset;
    const char* unit;
};

inline const SNumKindSetting kNumKindSettings[] = {
    {"delay ms", 0, 0, 259, 0, 0, ""},
    {"delay ms unit", 0, 0, 259, 0, 0, "MS"},
    {"delay cm", 1, 0, 259, 0, 0, ""},
    {"delay cm unit", 1, 0, 259, 0, 0, "CM"},
    {"delay inch", 2, 0, 259, 0, 0, ""},
    {"delay inch unit", 2, 0, 259, 0, 0, "INCH"},
    {"band frequency", 4, 20, 20000, 0, 0, ""},
    {"attack", 5, 0, 206, 0, 0, ""},
    {"release", 6, 50, 5000, 0, 0, "ms"},
    {"crossover", 8, 20, 20000, 0, 0, ""},
    {"band gain", 10, 80, 320, 0.1, 20, ""},
    {"band Q", 11, 0, 295, 0, 0, ""},
    {"hundredths", 14, 0, 100, 0.01, 100, "s"},
    {"seconds", 20, 2, 30, 1, 1, "s"},
    {"port", 20, 1, 65535, 1, 0, ""},
    {"gate", 23, 0, 100, 1, 120, ""},
    {"level", 23, 0, 600, 0.1, 60, ""},
    {"level dBu", 23, 0, 100, 1, 120, "dBu"},
    {"threshold", 24, 0, 420, 0.1, 30, ""},
    {"threshold 360", 24, 0, 360, 0.1, 30, ""},
    {"fader", 25, 0, 66, 1, 60, ""},
    {"strip gain", 25, 0, 600, 0.1, 60, ""},
    {"level 26", 26, 0, 120, 1, 120, ""},
    {"level 26 dB", 26, 0, 120, 1, 120, "dB"},
    {"threshold off", 30, 0, 420, 0.1, 30, ""},
    {"voltage", 32, 0, 420, 0.1, 30, ""},
    {"ratio", 40, 1, 191, 0, 0, ""},
};

// A field of the setting holding code.
inline SNumField NumKindField(const SNumKindSetting& s, int code)
{
    SNumField f;
    f.kind = s.kind;
    f.minimum = s.minimum;
    f.maximum = s.maximum;
    f.step = s.step;
    f.offset = s.offset;
    f.unit = s.unit;
    // The code is stored as given, even outside minimum..maximum, so a test can start from a bad
    // one.
    f.value = code;
    return f;
}

/*
 * Maps equaliser values to plot positions and back, looks up the frequency and Q tables, moves a
 * delay by a centimetre or an inch, and carries text in and out of fixed GBK fields. The plot
 * functions share one scale: 20 Hz at column 0, a decade every w / 3 pixels, 0 dB on the middle
 * row and top at row 0. Delays count in steps of 1/48 ms, limited by the model profile. A change
 * to one direction of a conversion needs the same change in its inverse.
 */
#include "model/Conversions.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "model/ModelProfile.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/CheckedCast.h"
#include "platform/base/Gbk.h"

// Must stay in ascending order: FindFreqIndex stops at the first entry that is not below the
// frequency and compares it only with the one before.
const double g_freqTable[kFreqPoints] = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27, 27.8, 28.7, 29.5, 30.4, 31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3,
    39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2, 49.6, 51.1, 52.6, 54.1, 55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108, 111, 115, 118, 121, 125, 129, 132, 136, 140, 144, 149, 153,
    158, 162, 167, 172, 179, 182, 187, 193, 198, 204, 210, 216, 223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445, 459, 472, 486, 500, 515, 530, 545, 561, 578, 595, 612,
    630, 648, 667, 687, 707, 728, 749, 771, 794, 817, 841, 866, 891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943, 2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448,
    2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084, 3175, 3268, 3364, 3462, 3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772, 8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792,
    10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338, 12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
};

// Q = sqrt(2^N) / (2^N - 1) for N = 0.05 + 0.01 * i octaves, three decimals.
const double g_qTable[kQTableSize] = {
    28.852, 24.043, 20.608, 18.031, 16.027, 14.424, 13.112, 12.019, 11.094, 10.301,
    9.614, 9.012, 8.482, 8.010, 7.588, 7.208, 6.864, 6.551, 6.266, 6.004,
    5.764, 5.541, 5.336, 5.144, 4.966, 4.800, 4.645, 4.499, 4.362, 4.233,
    4.112, 3.997, 3.889, 3.786, 3.688, 3.595, 3.507, 3.423, 3.343, 3.266,
    3.193, 3.123, 3.056, 2.992, 2.930, 2.871, 2.814, 2.759, 2.707, 2.656,
    2.607, 2.560, 2.515, 2.471, 2.428, 2.387, 2.348, 2.309, 2.272, 2.236,
    2.201, 2.167, 2.134, 2.102, 2.071, 2.041, 2.012, 1.983, 1.955, 1.928,
    1.902, 1.877, 1.852, 1.827, 1.804, 1.780, 1.758, 1.736, 1.714, 1.693,
    1.673, 1.653, 1.633, 1.614, 1.596, 1.577, 1.559, 1.542, 1.525, 1.508,
    1.492, 1.475, 1.460, 1.444, 1.429, 1.414, 1.400, 1.385, 1.371, 1.358,
    1.344, 1.331, 1.318, 1.305, 1.293, 1.280, 1.268, 1.256, 1.245, 1.233,
    1.222, 1.211, 1.200, 1.189, 1.179, 1.168, 1.158, 1.148, 1.138, 1.128,
    1.119, 1.109, 1.100, 1.091, 1.082, 1.073, 1.064, 1.056, 1.047, 1.039,
    1.031, 1.023, 1.015, 1.007, 0.999, 0.991, 0.984, 0.976, 0.969, 0.961,
    0.954, 0.947, 0.940, 0.933, 0.927, 0.920, 0.913, 0.907, 0.900, 0.894,
    0.887, 0.881, 0.875, 0.869, 0.863, 0.857, 0.851, 0.845, 0.840, 0.834,
    0.828, 0.823, 0.817, 0.812, 0.807, 0.801, 0.796, 0.791, 0.786, 0.781,
    0.776, 0.771, 0.766, 0.761, 0.757, 0.752, 0.747, 0.742, 0.738, 0.733,
    0.729, 0.724, 0.720, 0.716, 0.711, 0.707, 0.703, 0.699, 0.695, 0.690,
    0.686, 0.682, 0.678, 0.674, 0.671, 0.667, 0.663, 0.659, 0.655, 0.652,
    0.648, 0.644, 0.641, 0.637, 0.633, 0.630, 0.626, 0.623, 0.620, 0.616,
    0.613, 0.609, 0.606, 0.603, 0.600, 0.596, 0.593, 0.590, 0.587, 0.584,
    0.581, 0.577, 0.574, 0.571, 0.568, 0.565, 0.563, 0.560, 0.557, 0.554,
    0.551, 0.548, 0.545, 0.543, 0.540, 0.537, 0.534, 0.532, 0.529, 0.526,
    0.524, 0.521, 0.518, 0.516, 0.513, 0.511, 0.508, 0.506, 0.503, 0.501,
    0.498, 0.496, 0.493, 0.491, 0.489, 0.486, 0.484, 0.482, 0.479, 0.477,
    0.475, 0.473, 0.470, 0.468, 0.466, 0.464, 0.461, 0.459, 0.457, 0.455,
    0.453, 0.451, 0.449, 0.447, 0.445, 0.442, 0.440, 0.438, 0.436, 0.434,
    0.432, 0.430, 0.428, 0.427, 0.425, 0.423, 0.421, 0.419, 0.417, 0.415,
    0.413, 0.411, 0.410, 0.408, 0.406, 0.404,
};

// Two ascending runs, 10 entries from 31 to 16000 and then 21 from 200 to 20000, so the table as a
// whole is not sorted.
const int g_eqFreqTableA[31] = {
    31, 65, 125, 250, 500, 1000, 2000, 4000, 8000, 16000,
    200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000,
};
const int g_eqFreqTableB[15] = {20, 32, 53, 87, 143, 235, 386, 632, 1035, 1696, 2778, 4551, 7455, 12210, 20000};
const int g_effectEqFreqTable[3] = {100, 1000, 10000};
const double g_msPerDelayStep = 1.0 / 48.0;

// Rounds GainToYF to the nearest row by adding a half before the cast. The second argument of the
// cast is the row for 0 dB, used when the level cannot be converted.
int GainToY(double dB, int h, double top)
{
    // A level that is no number draws on the 0 dB line.
    return CheckedCast<int>(GainToYF(dB, h, top) + 0.5, CheckedCast<int>(GainToYF(0.0, h, top) + 0.5));
}

double GainToYF(double dB, int h, double top)
{
    // With h 200 and top 20 a dB takes 5 pixels: 6 dB lands on row 70, 0 dB on 100 and -20 dB on
    // 200.
    return (static_cast<double>(h) / (2.0 * top)) * (top - dB);
}

int FreqToX(double hz, int w)
{
    return CheckedCast<int>(FreqToXF(hz, w));
}

double FreqToXF(double hz, int w)
{
    // Zero and negative values have no logarithm; the tiny value keeps the result finite, about
    // ten decades left of the plot.
    if (hz <= 0.0)
        hz = 1e-9;
    // w / 3 is an integer division: a plot 500 wide has decades of 166 pixels, and 20000 Hz falls
    // on column 498. XToFreq and CFreqColumns divide the same way, which keeps the curve and the
    // pointer on one scale.
    return std::log10(hz / 20.0) * static_cast<double>(w / 3);
}

namespace {

// log10(f / 20) of each grid frequency: its column where a decade is one
// pixel wide (FreqToXF times exactly 1.0).
const double* GridFreqLogs()
{
    // Computed once, on the first call; being static, the array stays valid for the CFreqColumns
    // objects that keep its pointer.
    static const auto logs = [] {
        std::array<double, kFreqPoints> a{};
        for (int i = 0; i < kFreqPoints; ++i)
            a[static_cast<size_t>(i)] = FreqToXF(g_freqTable[i], 3);
        return a;
    }();
    return logs.data();
}

}  // namespace

CFreqColumns::CFreqColumns(int w) : m_logs(GridFreqLogs()), m_decade(static_cast<double>(w / 3)) {}

double YToGain(int y, int h, double top)
{
    if (h <= 0)
        return 0.0;
    // The inverse of GainToYF: with h 200 and top 20, row 70 gives 20 - 14 = 6 dB.
    const double gain = top - 2.0 * top * static_cast<double>(y) / static_cast<double>(h);
    // Tenths of a dB, half away from zero: the resolution the bands keep.
    return std::round(gain * 10.0) / 10.0;
}

int XToFreq(int x, int w)
{
    const int decade = w / 3;
    // A plot under 3 pixels wide has no decade to divide by, so a column right of 0 gives the top
    // of the range and the others the bottom.
    if (decade <= 0)
        return x > 0 ? 20000 : 20;
    // With w 500, column 166 is one decade up, 200 Hz. The limits below come before the cast, so a
    // far-off column cannot overflow the int.
    double hz = 20.0 * std::pow(10.0, static_cast<double>(x) / static_cast<double>(decade));
    if (hz > 20000.0)
        hz = 20000.0;
    if (hz < 20.0)
        hz = 20.0;
    return CheckedCast<int>(hz);
}

int FindFreqIndex(double hz)
{
    for (int i = 0; i < kFreqPoints; ++i) {
        if (g_freqTable[i] >= hz) {
            if (i == 0)
                return 0;
            // The nearer entry wins and a tie goes to the upper one: 100 Hz takes 99.2 rather than
            // 102, and 103.5 takes 105. Above the last entry the last index is returned.
            return (hz - g_freqTable[i - 1] < g_freqTable[i] - hz) ? i - 1 : i;
        }
    }
    return kFreqPoints - 1;
}

int FindQIndex(double q)
{
    for (int i = 0; i < kQTableSize; ++i) {
        // The table descends, so this is the first entry not above q and not always the nearest:
        // 1.428 passes 1.429 and takes 1.414, index 95. A q below the whole table gets the last
        // index.
        if (g_qTable[i] <= q)
            return i;
    }
    return kQTableSize - 1;
}

int SnapRatioStep(int code)
{
    // Codes up to 11 stay. Above that a code ending in 1 or 6 stays, and the others take the 6 of
    // their ten: 13 and 19 give 16, 22 gives 26. The cap comes after the snap, so 195 becomes 196
    // and then 191.
    if (code > 11 && (code - 1) % 5 != 0)
        code = (code / 10) * 10 + 6;
    return code > 191 ? 191 : code;
}

namespace {

// Speed of sound as the distance steppers count it.
constexpr double kSoundSpeed = SoundSpeed(kDelayCelsius);
// The back conversion of the inch stepper uses this one.
constexpr double kSoundSpeedBack = SoundSpeedPrecise(kDelayCelsius);

double StepMs(int step)
{
    return static_cast<double>(step) / 48.0;
}

long RoundedCentimetres(int step)
{
    // A step is less than a centimetre of sound travel, so neighbouring steps can round to the
    // same distance; that is why the stepper walks instead of adding a fixed count.
    return CheckedRound<long>(kSoundSpeed / 1000.0 * StepMs(step) * 100.0);
}

long RoundedInches(int step)
{
    return CheckedRound<long>(kSoundSpeed / 1000.0 * StepMs(step) * kFeetPerMetre * kInchesPerFoot);
}

// Takes a long, so that a converted value is limited before it is narrowed to int.
int ClampStep(long step)
{
    const int limit = ModelProfile().maxDelayStep;
    if (step < 0)
        return 0;
    return step > limit ? limit : static_cast<int>(step);
}

// Walks from step in direction until the rounded distance has moved by at
// least one unit, or the walk reaches the ends; returns the last candidate.
int WalkToNextUnit(int step, int direction, long (*distance)(int))
{
    const int limit = ModelProfile().maxDelayStep;
    const long start = distance(step);
    int candidate = step;
    for (;;) {
        // Moved before the first test, so the result is at least one step from the start and can
        // pass the limit when the start is already there; callers clamp it. Direction must be 1 or
        // -1: with 0 the loop would not end.
        candidate += direction;
        const long d = distance(candidate);
        if (direction > 0 ? d - start >= 1 : d - start <= -1)
            break;
        const int next = candidate + direction;
        if (direction > 0 ? next >= limit : next < 0)
            break;
    }
    return candidate;
}

} // namespace

int StepDelayByCentimetre(int step, int direction)
{
    step = ClampStep(step);
    if (direction == 0)
        return step;
    // Nothing is shorter than no delay, and the walk would begin by measuring step -1.
    if (step <= 0 && direction < 0)
        return 0;
    // Only the sign counts: the walk adds direction itself, and a larger value would skip steps.
    direction = direction < 0 ? -1 : 1;
    return ClampStep(WalkToNextUnit(step, direction, RoundedCentimetres));
}

int StepDelayByInch(int step, int direction)
{
    step = ClampStep(step);
    if (direction == 0)
        return step;
    if (step <= 0 && direction < 0)
        return 0;
    direction = direction < 0 ? -1 : 1;
    const int candidate = WalkToNextUnit(step, direction, RoundedInches);
    // Land on the step of a whole-inch distance.
    const double inches = static_cast<double>(RoundedInches(candidate));
    // Takes the inches back to metres, then to milliseconds of travel; the next line rounds that
    // to the nearest step.
    const double ms = inches / kInchesPerMetre * 1000.0 / kSoundSpeedBack;
    const int landed = ClampStep(CheckedCast<long>(ms * 48.0 + 0.5));
    // A walk that met the end within the last inch would land behind the
    // start (a step up returning a shorter delay): it ends where it stopped.
    if (direction > 0 ? landed < step : landed > step)
        return ClampStep(candidate);
    return landed;
}

CString FieldToText(const BYTE* field, int size)
{
    if (!field || size <= 1)
        return CString();
    // The last byte is the terminator's place and is not read, so a 16-byte field gives at most 15
    // bytes of text. CharsToText reads its full count.
    CString text = GbkFieldToString(field, static_cast<size_t>(size - 1));
    text.Trim();
    return text;
}

CString CharsToText(const BYTE* chars, int count)
{
    if (!chars || count <= 0)
        return CString();
    CString text = GbkFieldToString(chars, static_cast<size_t>(count));
    text.Trim();
    return text;
}

BOOL TextToField(BYTE* field, int size, const CString& text)
{
    if (!field || size <= 0)
        return FALSE;
    std::string gbk;
    // The length counts in GBK bytes, two for a Chinese character, and must leave one for the
    // terminator: a 16-byte field takes 15. Both tests come before any write, so a refused text
    // leaves the field as it was.
    if (!Utf8ToGbk(text.Str(), gbk) || gbk.size() >= static_cast<size_t>(size))
        return FALSE;
    // Clears the remains of a longer old text; IsNameInList compares raw bytes, and leftovers
    // would make equal names differ.
    std::memset(field, 0, static_cast<size_t>(size));
    std::memcpy(field, gbk.data(), gbk.size());
    field[size - 1] = 0;
    return TRUE;
}

BOOL TextToField(BYTE* field, const CString& text, int size)
{
    return TextToField(field, size, text);
}

CString CharLenErrorText()
{
    return g_chineseUi ? CString("字符长度错误!") : CString("Char len error!");
}

BOOL IsPresetNameUsed(int except, const BYTE* name, BOOL byStoredPreset, int n)
{
    if (!byStoredPreset)
        return FALSE;
    // The stride is a whole preset image, which leads from one preset's name to the next.
    return IsNameInList(g_machinePresets[0].name, static_cast<int>(sizeof(SPresetImage)), kStoredPresetCount, except,
                        name, n);
}

BOOL IsNameInList(const BYTE* names, int stride, int count, int except, const BYTE* name, int n)
{
    if (!names || !name || n <= 0)
        return FALSE;
    // Keeps the comparison inside the name field; name itself must hold at least n bytes.
    if (n > kPresetNameSize)
        n = kPresetNameSize;
    for (int i = 0; i < count; ++i) {
        // Lets an entry keep its own name; an index outside the list, such as -1, excludes
        // nothing.
        if (i == except)
            continue;
        if (std::memcmp(names + static_cast<std::ptrdiff_t>(i) * stride, name, static_cast<size_t>(n)) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL IsBlankText(const CString& text)
{
    // Trim changes its object, so it works on a copy.
    CString t = text;
    t.Trim();
    return t.IsEmpty();
}

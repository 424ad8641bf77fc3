#include "controls/NumKinds.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/Conversions.h"
#include "platform/base/CheckedCast.h"

namespace {

const char kOffEnglish[] = "OFF";
const char kOffChinese[] = "关闭";

const SNumKindConstants& K()
{
    return NumKindConstants();
}

CString OffText(bool chinese)
{
    return chinese ? kOffChinese : kOffEnglish;
}

bool IsOffText(const CString& text)
{
    return text == kOffEnglish || text == kOffChinese;
}

// Stores a code, held to the field's range (a range given upside down holds
// to its maximum, as the clamps of the rules read).
void Store(SNumField& f, long long code)
{
    if (code > f.maximum)
        code = f.maximum;
    if (code < f.minimum)
        code = f.minimum;
    f.value = static_cast<int>(code);
}

long long Trunc(double x)
{
    return CheckedCast<long long>(x);
}

// printf's fixed form; a value that prints as zero has no minus sign (a
// level of -0.4 would read "-0dB").
CString Fixed(double x, int decimals)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    if (buf[0] == '-') {
        bool zero = true;
        for (const char* p = buf + 1; *p; ++p) {
            if (*p != '0' && *p != '.')
                zero = false;
        }
        if (zero)
            return CString(buf + 1);
    }
    return CString(buf);
}

CString Int(long long v)
{
    CString s;
    s.Format("%lld", v);
    return s;
}

double Celsius(const SNumField& f)
{
    return static_cast<double>(f.temperatureCode - 50);
}

double LevelOf(const SNumField& f, int code)
{
    return static_cast<double>(code) * f.step - f.offset;
}

double LevelMax(const SNumField& f)
{
    return LevelOf(f, f.maximum);
}

double LevelMin(const SNumField& f)
{
    return LevelOf(f, f.minimum);
}

// ---------------------------------------------------------------- texts

CString UnitWord(const SNumField& f, bool chinese, const char* zh, const char* en)
{
    if (f.unit.IsEmpty())
        return CString();
    return chinese ? zh : en;
}

// Line A rounds a delay text half up before printing it; the direct rows
// print the number as computed.
template <bool direct>
double DelayTextNumber(double x, int decimals)
{
    return direct ? x : NumRound(x, decimals);
}

template <bool direct>
bool TextDelayMs(SNumField& f, bool chinese, CString& text)
{
    const double ms = f.value == f.maximum ? K().maxDelayMs : f.value * g_msPerDelayStep;
    text = Fixed(DelayTextNumber<direct>(ms, 3), 3) + UnitWord(f, chinese, "毫秒", "MS");
    return true;
}

template <bool direct>
bool TextDelayCm(SNumField& f, bool chinese, CString& text)
{
    const double ms = f.value == f.maximum ? K().maxDelayMs : f.value * g_msPerDelayStep;
    const double cm = SoundSpeed(Celsius(f)) / 1000.0 * ms * 100.0;
    text = Fixed(DelayTextNumber<direct>(cm, 0), 0) + UnitWord(f, chinese, "厘米", "CM");
    return true;
}

template <bool direct>
bool TextDelayInch(SNumField& f, bool chinese, CString& text)
{
    const bool top = f.value == f.maximum;
    const double ms = top ? K().maxDelayMs : f.value * g_msPerDelayStep;
    const double speed = top ? SoundSpeedPrecise(Celsius(f)) : SoundSpeed(Celsius(f));
    const double inches = speed / 1000.0 * ms * kFeetPerMetre * kInchesPerFoot;
    text = Fixed(DelayTextNumber<direct>(inches, 0), 0) + UnitWord(f, chinese, "英寸", "INCH");
    return true;
}

bool TextInt(SNumField& f, bool, CString& text)
{
    text = Int(f.value);
    return true;
}

bool TextHz(SNumField& f, bool, CString& text)
{
    text = Int(f.value) + "Hz";
    return true;
}

bool TextShortTime(SNumField& f, bool, CString& text)
{
    if (f.value <= 6)
        text = Fixed((f.value + 3) * 0.1, 1) + "ms";
    else
        text = Int(f.value - 6) + "ms";
    return true;
}

bool TextIntUnit(SNumField& f, bool, CString& text)
{
    text = Int(f.value) + f.unit;
    return true;
}

bool TextQ(SNumField& f, bool, CString& text)
{
    // A code the table lacks shows its nearest entry.
    int i = f.value < 0 ? 0 : f.value;
    if (i >= kQTableSize)
        i = kQTableSize - 1;
    const double q = g_qTable[i];
    text = Fixed(q, q > 10.0 ? 2 : 3);
    return true;
}

bool TextHundredths(SNumField& f, bool, CString& text)
{
    text = Fixed(f.value * 0.01, 2) + f.unit;
    return true;
}

bool TextScaledInt(SNumField& f, bool, CString& text)
{
    text = Int(Trunc(f.value * f.step)) + f.unit;
    return true;
}

bool TextLevel(SNumField& f, bool chinese, CString& text)
{
    const double x = LevelOf(f, f.value);
    switch (f.kind) {
    case 10:
        text = Fixed(x, 1);
        break;
    case 23:
        text = f.value == 0 ? OffText(chinese) : f.unit == "dBu" ? Fixed(x, 0) + "dBu" : Fixed(x, 1) + "dB";
        break;
    case 24:
        text = Fixed(x, 1) + "dBu";
        break;
    case 25:
        text = f.value == f.minimum ? OffText(chinese) : Fixed(x, 0) + "dB";
        break;
    case 26:
        Store(f, f.value);
        text = Fixed(LevelOf(f, f.value), 0) + (f.unit.IsEmpty() ? "dBu" : "dB");
        break;
    default:  // 30
        text = f.value == f.maximum ? OffText(chinese) : Fixed(x, 1) + "dBu";
        break;
    }
    return true;
}

bool TextVoltage(SNumField& f, bool chinese, CString& text)
{
    Store(f, f.value);
    if (f.value == f.maximum)
        text = OffText(chinese);
    else
        text = Fixed(std::pow(10.0, LevelOf(f, f.value) / 20.0) * 2.2, 3) + "Vpp";
    return true;
}

bool TextRatio(SNumField& f, bool, CString& text)
{
    if (f.value == 1) {
        text = "1:1";
    } else {
        const long long v = static_cast<long long>(f.value) + 9;
        text.Format("%lld.%lld:1", v / 10, v % 10 < 0 ? -(v % 10) : v % 10);
    }
    return true;
}

// ---------------------------------------------------------------- a shown text commits to what it shows

using TextFn = bool (*)(SNumField&, bool, CString&);
TextFn TextRuleOf(const SNumField& f);

// The number the field would show for code, or FALSE where it shows none
// (an "OFF" text).
bool ShownNumber(const SNumField& f, int code, bool chinese, double& number)
{
    SNumField probe = f;
    probe.value = code;
    CString text;
    const TextFn fn = TextRuleOf(f);
    if (!fn || !fn(probe, chinese, text) || IsOffText(text))
        return false;
    number = ReadDecimal(text);
    return true;
}

// Truncating a typed number can land one code short of the code whose text
// the user typed (0.104 ms is code 5 shown, 4.992 steps read). Where the
// neighbour beyond the cut shows the very number typed, it is the code.
long long TakeShown(const SNumField& f, long long code, double typed, bool chinese, int beyond = 1)
{
    if (code < f.minimum || code > f.maximum)
        return code;  // held to the range by the caller
    const long long next = code + beyond;
    if (next < f.minimum || next > f.maximum)
        return code;
    double shown = 0.0;
    if (ShownNumber(f, static_cast<int>(next), chinese, shown) && shown == typed)
        return next;
    return code;
}

// ---------------------------------------------------------------- commits and silent readings

double DelayCode(double ms)
{
    return ms / g_msPerDelayStep;
}

ENumCommit CommitDelayMs(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    const double t = ReadDecimal(text);
    if (t < 0)
        Store(f, f.minimum);
    else if (t >= K().maxDelayMs)
        Store(f, f.maximum);
    else
        Store(f, TakeShown(f, Trunc(DelayCode(t)), t, chinese));
    return ENumCommit::Shown;
}

// A delay of ms read from a text: the maximum from the longest delay on.
void StoreRoundedDelay(SNumField& f, double ms)
{
    if (ms >= K().maxDelayMs)
        Store(f, f.maximum);
    else
        Store(f, Trunc(DelayCode(ms) + 0.5));
}

void ReadDelayMs(SNumField& f, const CString& text, bool)
{
    const double t = ReadDecimal(text);
    const double limit = f.kind == 19 ? K().silentLongDelayLimitMs : K().silentDelayLimitMs;
    if (t >= 0 && t <= limit)
        StoreRoundedDelay(f, t);
}

// Line A commits a distance at 331 m/s, line B at 331.4 m/s (both show it
// at 331 m/s).
template <bool precise>
double CommitSpeed(const SNumField& f)
{
    return precise ? SoundSpeedPrecise(Celsius(f)) : SoundSpeed(Celsius(f));
}

template <bool precise>
ENumCommit CommitDelayCm(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    const double c = CommitSpeed<precise>(f);
    const double dmax = c / 1000.0 * K().maxDelayMs;
    double d = ReadDecimal(text) / 100.0;
    if (d > dmax)
        d = dmax;
    if (!(d >= 0))
        d = 0;
    Store(f, Trunc(DelayCode(d * 1000.0 / c) + 0.5));
    return ENumCommit::Shown;
}

template <bool precise>
void ReadDelayCm(SNumField& f, const CString& text, bool)
{
    const double c = CommitSpeed<precise>(f);
    const double dmax = c / 1000.0 * K().maxDelayMs;
    const double d = ReadDecimal(text) / 100.0;
    if (d >= 0 && d <= dmax)
        StoreRoundedDelay(f, d * 1000.0 / c);
}

double InchMax(const SNumField& f)
{
    return SoundSpeedPrecise(Celsius(f)) / 1000.0 * K().maxDelayMs * kFeetPerMetre * kInchesPerFoot;
}

double InchesToMs(const SNumField& f, double inches)
{
    return inches / kInchesPerMetre * 1000.0 / SoundSpeedPrecise(Celsius(f));
}

ENumCommit CommitDelayInch(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    double t = ReadDecimal(text);
    const double imax = InchMax(f);
    if (t > imax)
        t = imax;
    if (t < 0)
        t = 0;
    Store(f, Trunc(DelayCode(InchesToMs(f, t)) + 0.5));
    return ENumCommit::Shown;
}

void ReadDelayInch(SNumField& f, const CString& text, bool)
{
    const double t = ReadDecimal(text);
    if (t >= 0 && t <= InchMax(f))
        StoreRoundedDelay(f, InchesToMs(f, t));
}

ENumCommit CommitInt(SNumField& f, const CString& text, bool edited, bool)
{
    if (text == kOffEnglish)
        return ENumCommit::None;
    Store(f, ReadInteger(text));
    return edited ? ENumCommit::Shown : ENumCommit::Stored;
}

void ReadInt(SNumField& f, const CString& text, bool)
{
    const long long a = ReadInteger(text);
    if (a >= f.minimum && a <= f.maximum)
        Store(f, a);
}

// Kind 5: 0.3..0.9 ms in tenths below code 7, whole milliseconds above.
bool StoreShortTime(SNumField& f, double t, long long top, bool chinese)
{
    if (t >= 0.3 && t <= 0.9) {
        Store(f, TakeShown(f, Trunc((t - 0.3) / 0.1), t, chinese));
        return true;
    }
    if (t >= 1 && t <= static_cast<double>(top)) {
        Store(f, Trunc(t) + 6);
        return true;
    }
    return false;
}

// Line A takes whole milliseconds up to the range's top, line B up to a
// fixed 106 ms (top > 0).
template <int top>
ENumCommit CommitShortTime(SNumField& f, const CString& text, bool edited, bool chinese)
{
    double t = ReadDecimal(text);
    if (t < 0.3)
        t = 0.3;
    if (t + 6 > f.maximum)
        t = f.maximum - 6.0;
    if (!edited)
        return ENumCommit::None;
    StoreShortTime(f, t, top > 0 ? top : f.maximum, chinese);
    return ENumCommit::Shown;
}

template <int top>
void ReadShortTime(SNumField& f, const CString& text, bool chinese)
{
    StoreShortTime(f, ReadDecimal(text), top > 0 ? top : static_cast<long long>(f.maximum) - 6, chinese);
}

ENumCommit CommitIntUnit(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    Store(f, ReadInteger(text));
    return ENumCommit::Shown;
}

void ReadIntUnit(SNumField& f, const CString& text, bool)
{
    Store(f, ReadInteger(text));
}

// Levels: an "OFF" text stands for the kind's level, a number is held to
// the levels of the range's ends.
struct SLevel {
    double x;
    bool off;
};

SLevel ReadLevel(const SNumField& f, const CString& text)
{
    SLevel l{0.0, IsOffText(text)};
    if (l.off) {
        switch (f.kind) {
        case 23: l.x = K().offLevel23; break;
        case 24: l.x = K().offLevel24; break;
        case 25: l.x = K().offLevel25; break;
        case 30: l.x = K().offLevel30; break;
        case 10: l.x = 0.0; break;              // no "OFF" of its own: 0 dB
        default: l.x = LevelMin(f); break;      // 26: its minimum
        }
    } else {
        l.x = ReadDecimal(text);
    }
    return l;
}

// The code of a level held to the range; the ends map to the end codes
// whatever the rounding of their levels.
long long LevelCode(const SNumField& f, double x)
{
    if (x >= LevelMax(f))
        return f.maximum;
    if (x <= LevelMin(f))
        return f.minimum;
    return Trunc((x + f.offset) * 10.0 / (f.step * 10.0));
}

void StoreLevel(SNumField& f, SLevel l, bool chinese)
{
    const long long code = LevelCode(f, l.x);
    Store(f, l.off ? code : TakeShown(f, code, l.x, chinese));
}

ENumCommit CommitLevel(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    StoreLevel(f, ReadLevel(f, text), chinese);
    return ENumCommit::Shown;
}

void ReadLevelSilently(SNumField& f, const CString& text, bool chinese)
{
    StoreLevel(f, ReadLevel(f, text), chinese);
}

SLevel ReadVoltage(const SNumField& f, const CString& text)
{
    if (IsOffText(text))
        return SLevel{K().offLevel32, true};
    const double v = ReadDecimal(text);
    // No level for no voltage: the range's lowest.
    if (!(v > 0))
        return SLevel{LevelMin(f), true};
    return SLevel{20.0 * std::log10(v / 2.2), false};
}

// The voltage texts are compared as voltages, not levels.
void StoreVoltage(SNumField& f, SLevel l, double typed, bool chinese)
{
    const long long code = LevelCode(f, l.x);
    Store(f, l.off ? code : TakeShown(f, code, typed, chinese));
}

ENumCommit CommitVoltage(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    StoreVoltage(f, ReadVoltage(f, text), ReadDecimal(text), chinese);
    return ENumCommit::Shown;
}

void ReadVoltageSilently(SNumField& f, const CString& text, bool chinese)
{
    StoreVoltage(f, ReadVoltage(f, text), ReadDecimal(text), chinese);
}

ENumCommit CommitQ(SNumField& f, const CString& text, bool edited, bool chinese)
{
    double t = ReadDecimal(text);
    if (t > g_qTable[0])
        t = g_qTable[0];
    if (t < g_qTable[kQTableSize - 1])
        t = g_qTable[kQTableSize - 1];
    if (!edited)
        return ENumCommit::None;
    // Higher codes are lower Q: the cut lies on the other side.
    Store(f, TakeShown(f, FindQIndex(t), t, chinese, -1));
    return ENumCommit::Shown;
}

void ReadQ(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    if (t >= g_qTable[kQTableSize - 1] && t <= g_qTable[0])
        Store(f, TakeShown(f, FindQIndex(t), t, chinese, -1));
}

// Kinds 14 and 20: a number in hundredths or in steps, held to the numbers
// of the range's ends, its code cut toward zero.
// (Line B's kind 21 counts in tenths.)
double ScaleOf(const SNumField& f)
{
    return f.kind == 14 ? 0.01 : f.kind == 21 ? 0.1 : f.step;
}

long long ScaledCode(const SNumField& f, double t)
{
    return f.kind == 14 ? Trunc(t * 100.0) : f.kind == 21 ? Trunc(t * 10.0) : Trunc(t / f.step);
}

ENumCommit CommitScaled(SNumField& f, const CString& text, bool edited, bool chinese)
{
    double t = ReadDecimal(text);
    const double hi = f.maximum * ScaleOf(f);
    const double lo = f.minimum * ScaleOf(f);
    if (t > hi)
        t = hi;
    if (t < lo)
        t = lo;
    if (!edited)
        return ENumCommit::None;
    Store(f, TakeShown(f, ScaledCode(f, t), t, chinese));
    return ENumCommit::Shown;
}

void ReadScaled(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    if (t >= f.minimum * ScaleOf(f) && t <= f.maximum * ScaleOf(f))
        Store(f, TakeShown(f, ScaledCode(f, t), t, chinese));
}

// ---------------------------------------------------------------- line B's own kinds

bool TextCentred(SNumField& f, bool, CString& text)
{
    text = Fixed((f.value - f.maximum / 2) * f.step, 1) + f.unit;
    return true;
}

// Kind 3: a number about the middle code, held to half the range each way.
bool CentredCode(const SNumField& f, double t, bool clamp, long long& code)
{
    const double half = (f.maximum / 2) * f.step;
    if (!(t >= -half && t <= half)) {
        if (!clamp)
            return false;
        t = t > half ? half : -half;
    }
    code = f.maximum / 2 + Trunc(t / f.step);
    return f.step != 0.0;
}

ENumCommit CommitCentred(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    const double t = ReadDecimal(text);
    long long code = 0;
    if (CentredCode(f, t, true, code))
        Store(f, TakeShown(f, code, t, chinese));
    return ENumCommit::Shown;
}

void ReadCentred(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    long long code = 0;
    if (CentredCode(f, t, false, code))
        Store(f, TakeShown(f, code, t, chinese));
}

bool TextScaled2(SNumField& f, bool, CString& text)
{
    text = Fixed(f.value * f.step + 0.05, 2) + f.unit;
    return true;
}

// Kind 7: 0.05..3 in steps above 0.05.
ENumCommit CommitScaled2(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    double t = ReadDecimal(text);
    t = t > 3.0 ? 3.0 : t < 0.05 ? 0.05 : t;
    if (f.step != 0.0)
        Store(f, TakeShown(f, Trunc((t - 0.05) / f.step), t, chinese));
    return ENumCommit::Shown;
}

void ReadScaled2(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    if (t >= 0.05 && t <= 3.0 && f.step != 0.0)
        Store(f, TakeShown(f, Trunc((t - 0.05) / f.step), t, chinese));
}

// Kinds 9, 28 and 29: the ends show fixed frequencies.
template <int low, int high>
bool TextHzEnds(SNumField& f, bool, CString& text)
{
    if (low > 0 && f.value == f.minimum)
        text = Int(low) + "Hz";
    else if (f.value == f.maximum)
        text = Int(high) + "Hz";
    else
        text = Int(f.value) + "Hz";
    return true;
}

bool TextTemperature(SNumField& f, bool, CString& text)
{
    const int celsius = f.temperatureCode - 50;
    text = Int(celsius) + "C(" + Int(celsius * 9 / 5 + 32) + "F)";
    return true;
}

// Kinds 13, 20 and 27.
bool TextScaledIntUnit(SNumField& f, bool, CString& text)
{
    text = Int(Trunc(f.value * f.step)) + (f.kind == 13 ? "%" : f.kind == 27 ? "dB" : "") + f.unit;
    return true;
}

// Kinds 14 (hundredths) and 21 (tenths).
bool TextFraction(SNumField& f, bool, CString& text)
{
    text = f.kind == 14 ? Fixed(f.value * 0.01, 2) : Fixed(f.value * 0.1, 1);
    text += f.unit;
    return true;
}

// Kinds 15 (the code) and 22 (twice the code), the code held to the top.
bool TextClampedInt(SNumField& f, bool, CString& text)
{
    const long long v = f.value > f.maximum ? f.maximum : f.value;
    text = Int(f.kind == 22 ? v * 2 : v) + f.unit;
    return true;
}

long long ClampedIntCode(const SNumField& f, long long typed)
{
    return f.kind == 22 ? typed / 2 : typed;
}

ENumCommit CommitClampedInt(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    Store(f, ClampedIntCode(f, ReadInteger(text)));
    return ENumCommit::Shown;
}

void ReadClampedInt(SNumField& f, const CString& text, bool)
{
    const long long code = ClampedIntCode(f, ReadInteger(text));
    if (code >= f.minimum && code <= f.maximum)
        Store(f, code);
}

ENumCommit CommitRangedInt(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    Store(f, ReadInteger(text));
    return ENumCommit::Shown;
}

// Long delays: kind 16 counts 0.0104 ms steps up to 100 ms and 0.021 ms
// steps beyond; kinds 17 and 18 show 0.021 ms steps as centimetres or feet.
constexpr int kLongDelayKnee = 9616;

double LongDelayNumber(const SNumField& f, long long code)
{
    const double speed = SoundSpeedPrecise(Celsius(f));
    switch (f.kind) {
    case 16:
        if (code < kLongDelayKnee)
            return code * 0.0104;
        return 100.0 + (code - kLongDelayKnee) * 0.021;
    case 17: return speed / 1000.0 * code * 0.021 * 100.0;
    default: return speed / 1000.0 * code * 0.021 * kFeetPerMetre;
    }
}

long long LongDelayCode(const SNumField& f, double t)
{
    const double speed = SoundSpeedPrecise(Celsius(f));
    switch (f.kind) {
    case 16:
        if (t < 100.0)
            return Trunc(t / 0.0104);
        return kLongDelayKnee + Trunc((t - 100.0) / 0.021);
    case 17: return Trunc(t / 100.0 * 1000.0 / speed / 0.021);
    default: return Trunc(t / kFeetPerMetre * 1000.0 / speed / 0.021);
    }
}

bool TextLongDelay(SNumField& f, bool, CString& text)
{
    const int decimals = f.kind == 16 && f.value < kLongDelayKnee ? 4 : 3;
    text = Fixed(LongDelayNumber(f, f.value), decimals) + f.unit;
    return true;
}

ENumCommit CommitLongDelay(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    double t = ReadDecimal(text);
    const double hi = LongDelayNumber(f, f.maximum), lo = LongDelayNumber(f, f.minimum);
    t = t > hi ? hi : t < lo ? lo : t;
    Store(f, t >= hi ? f.maximum : TakeShown(f, LongDelayCode(f, t), t, chinese));
    return ENumCommit::Shown;
}

void ReadLongDelay(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    if (t >= LongDelayNumber(f, f.minimum) && t <= LongDelayNumber(f, f.maximum))
        Store(f, TakeShown(f, LongDelayCode(f, t), t, chinese));
}

bool TextBalance(SNumField& f, bool chinese, CString& text)
{
    if (f.value == 100)
        text = OffText(chinese);
    else if (f.value < 100)
        text = "R_" + Int(100 - f.value) + "%";
    else
        text = "L_" + Int(f.value - 100) + "%";
    return true;
}

// Line B's dB kinds: no unit words, its own texts and off codes.
bool TextGainDb(SNumField& f, bool chinese, CString& text)
{
    if (f.kind == 26)
        Store(f, f.value);
    const double x = LevelOf(f, f.value);
    switch (f.kind) {
    case 10: text = Fixed(x, 1); break;
    case 23: text = f.value == 0 ? OffText(chinese) : Fixed(x, 0) + "dBu"; break;
    case 24: text = Fixed(x, 1) + "dBu"; break;
    case 25: text = f.value == f.minimum ? OffText(chinese) : Fixed(x, 0) + "dB"; break;
    case 30: text = f.value == f.maximum ? OffText(chinese) : Fixed(x, 1) + "dB"; break;
    default: text = Fixed(x, 0) + "dB"; break;  // 26
    }
    return true;
}

// Only kinds 23, 24, 25 and 30 have an "OFF"; any other text is a number.
SLevel ReadGainDbText(const SNumField& f, const CString& text)
{
    if (IsOffText(text)) {
        switch (f.kind) {
        case 23: return SLevel{K().offLevel23, true};
        case 24: return SLevel{K().offLevel24, true};
        case 25: return SLevel{K().offLevel25, true};
        case 30: return SLevel{K().offLevel30, true};
        default: break;
        }
    }
    return SLevel{ReadDecimal(text), false};
}

ENumCommit CommitGainDb(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    StoreLevel(f, ReadGainDbText(f, text), chinese);
    return ENumCommit::Shown;
}

// A level outside the range is not taken while typing.
void ReadGainDb(SNumField& f, const CString& text, bool chinese)
{
    const SLevel l = ReadGainDbText(f, text);
    if (l.x >= LevelMin(f) && l.x <= LevelMax(f))
        StoreLevel(f, l, chinese);
}

ENumCommit CommitNothing(SNumField&, const CString&, bool, bool)
{
    return ENumCommit::None;
}

void ReadNothing(SNumField&, const CString&, bool) {}

struct SKindRule {
    const char* name;
    int kind;
    TextFn text;
    ENumCommit (*commit)(SNumField&, const CString&, bool edited, bool chinese);
    void (*read)(SNumField&, const CString&, bool chinese);
    // In force unless an editor chooses another row for the kind.
    bool standard;
};

const SKindRule kRules[] = {
    {"delay ms", 0, TextDelayMs<false>, CommitDelayMs, ReadDelayMs, true},
    {"delay cm", 1, TextDelayCm<false>, CommitDelayCm<false>, ReadDelayCm<false>, true},
    {"delay inch", 2, TextDelayInch<false>, CommitDelayInch, ReadDelayInch, true},
    {"integer", 4, TextInt, CommitInt, ReadInt, true},
    {"short time", 5, TextShortTime, CommitShortTime<0>, ReadShortTime<0>, true},
    {"integer unit", 6, TextIntUnit, CommitIntUnit, ReadIntUnit, true},
    {"hertz", 8, TextHz, CommitInt, ReadInt, true},
    {"band gain", 10, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"Q", 11, TextQ, CommitQ, ReadQ, true},
    {"hundredths", 14, TextHundredths, CommitScaled, ReadScaled, true},
    {"scaled", 20, TextScaledInt, CommitScaled, ReadScaled, true},
    {"level 23", 23, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"level 24", 24, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"level 25", 25, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"level 26", 26, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"level 30", 30, TextLevel, CommitLevel, ReadLevelSilently, true},
    {"voltage", 32, TextVoltage, CommitVoltage, ReadVoltageSilently, true},
    {"ratio", 40, TextRatio, CommitNothing, ReadNothing, true},
    {kNumRowDelayMsDirect, 0, TextDelayMs<true>, CommitDelayMs, ReadDelayMs, false},
    {kNumRowLongDelayMs, 19, TextDelayMs<true>, CommitDelayMs, ReadDelayMs, false},
    {kNumRowDelayCmDirect, 1, TextDelayCm<true>, CommitDelayCm<false>, ReadDelayCm<false>, false},
    {kNumRowDelayInchDirect, 2, TextDelayInch<true>, CommitDelayInch, ReadDelayInch, false},
};

// Line B's table: every kind it has, and only those. The rounding delay
// rows come first and serve only an editor that rounds its delay texts.
const SKindRule kLineBRules[] = {
    {"delay ms rounded", 0, TextDelayMs<false>, CommitDelayMs, ReadDelayMs, false},
    {"long delay ms rounded", 19, TextDelayMs<false>, CommitDelayMs, ReadDelayMs, false},
    {"delay cm rounded", 1, TextDelayCm<false>, CommitDelayCm<true>, ReadDelayCm<true>, false},
    {"delay inch rounded", 2, TextDelayInch<false>, CommitDelayInch, ReadDelayInch, false},
    {"delay ms", 0, TextDelayMs<true>, CommitDelayMs, ReadDelayMs, true},
    {"long delay ms", 19, TextDelayMs<true>, CommitDelayMs, ReadDelayMs, true},
    {"delay cm", 1, TextDelayCm<true>, CommitDelayCm<true>, ReadDelayCm<true>, true},
    {"delay inch", 2, TextDelayInch<true>, CommitDelayInch, ReadDelayInch, true},
    {"centred", 3, TextCentred, CommitCentred, ReadCentred, true},
    {"integer", 4, TextInt, CommitInt, ReadInt, true},
    {"short time", 5, TextShortTime, CommitShortTime<106>, ReadShortTime<106>, true},
    {"scaled 2", 7, TextScaled2, CommitScaled2, ReadScaled2, true},
    {"hertz", 8, TextHz, CommitInt, ReadNothing, true},
    {"hertz to 20k", 9, TextHzEnds<0, 20000>, CommitInt, ReadNothing, true},
    {"band gain", 10, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"Q", 11, TextQ, CommitQ, ReadQ, true},
    {"temperature", 12, TextTemperature, CommitNothing, ReadNothing, true},
    {"percent", 13, TextScaledIntUnit, CommitScaled, ReadScaled, true},
    {"hundredths", 14, TextFraction, CommitScaled, ReadScaled, true},
    {"clamped", 15, TextClampedInt, CommitClampedInt, ReadClampedInt, true},
    {"long delay ms 100", 16, TextLongDelay, CommitLongDelay, ReadLongDelay, true},
    {"long delay cm", 17, TextLongDelay, CommitLongDelay, ReadLongDelay, true},
    {"long delay feet", 18, TextLongDelay, CommitLongDelay, ReadLongDelay, true},
    {"scaled", 20, TextScaledIntUnit, CommitScaled, ReadScaled, true},
    {"tenths", 21, TextFraction, CommitScaled, ReadScaled, true},
    {"doubled", 22, TextClampedInt, CommitClampedInt, ReadClampedInt, true},
    {"level 23", 23, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"level 24", 24, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"level 25", 25, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"level 26", 26, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"scaled dB", 27, TextScaledIntUnit, CommitScaled, ReadScaled, true},
    {"frequency low", 28, TextHzEnds<20, 1000>, CommitRangedInt, ReadInt, true},
    {"frequency high", 29, TextHzEnds<5000, 20000>, CommitRangedInt, ReadInt, true},
    {"level 30", 30, TextGainDb, CommitGainDb, ReadGainDb, true},
    {"balance", 31, TextBalance, CommitNothing, ReadNothing, true},
};

// The rows the editor in force chose, resolved once when it is set.
const SKindRule* g_chosenRows[kNumKindRowChoices] = {};

void ChooseRows(const SNumKindConstants& constants)
{
    for (int i = 0; i < kNumKindRowChoices; ++i) {
        g_chosenRows[i] = nullptr;
        const char* name = constants.rows[i];
        for (const SKindRule& r : kRules) {
            if (name && !r.standard && std::strcmp(r.name, name) == 0)
                g_chosenRows[i] = &r;
        }
    }
}

const SKindRule* RuleOf(const SNumField& f)
{
    const int kind = f.kind;
    if (f.table == kNumTableLineB) {
        const bool rounded = K().lineBDelayTextsRound;
        for (const SKindRule& r : kLineBRules) {
            if (r.kind == kind && (r.standard || rounded))
                return &r;
        }
        return nullptr;
    }
    for (const SKindRule* r : g_chosenRows) {
        if (r && r->kind == kind)
            return r;
    }
    for (const SKindRule& r : kRules) {
        if (r.standard && r.kind == kind)
            return &r;
    }
    return nullptr;
}

TextFn TextRuleOf(const SNumField& f)
{
    const SKindRule* r = RuleOf(f);
    return r ? r->text : nullptr;
}

}  // namespace

namespace {
// The constants in force; line A's until an editor sets its own.
SNumKindConstants& CurrentNumKinds()
{
    static SNumKindConstants constants = LineANumKinds();
    return constants;
}
}  // namespace

const SNumKindConstants& LineANumKinds()
{
    static const SNumKindConstants kinds = [] {
        SNumKindConstants k;
        k.maxDelayMs = 5.396;
        k.silentDelayLimitMs = 5.0;
        k.silentLongDelayLimitMs = 0;
        k.offLevel23 = -120.0;
        k.offLevel24 = 20.0;
        k.offLevel25 = -60.0;
        k.offLevel30 = 12.0;
        k.offLevel32 = 12.0;
        return k;
    }();
    return kinds;
}

const SNumKindConstants& TwentyMsDelayNumKinds()
{
    static const SNumKindConstants kinds = [] {
        SNumKindConstants k = LineANumKinds();
        k.maxDelayMs = 20.0;
        k.silentDelayLimitMs = 20.0;
        k.silentLongDelayLimitMs = 60.0;
        const char* rows[kNumKindRowChoices] = {kNumRowDelayMsDirect, kNumRowLongDelayMs, kNumRowDelayCmDirect,
                                                kNumRowDelayInchDirect};
        std::copy(rows, rows + kNumKindRowChoices, k.rows);
        return k;
    }();
    return kinds;
}

const SNumKindConstants& NumKindConstants()
{
    return CurrentNumKinds();
}

void SetNumKindConstants(const SNumKindConstants& constants)
{
    CurrentNumKinds() = constants;
    ChooseRows(constants);
}

double NumRound(double x, int n)
{
    if (n < 0)
        n = 0;
    for (int i = 0; i <= n; ++i)
        x *= 10.0;
    long long k = Trunc(x);
    const long long r = k % 10;
    k -= r;
    if (r >= 5)
        k += 10;
    double y = static_cast<double>(k);
    for (int i = 0; i <= n; ++i)
        y /= 10.0;
    return y;
}

double ReadDecimal(const CString& text)
{
    const double v = std::strtod(text.GetString(), nullptr);
    return v != v ? 0.0 : v;
}

long long ReadInteger(const CString& text)
{
    // strtoll holds an overflow to LLONG_MIN / LLONG_MAX.
    return std::strtoll(text.GetString(), nullptr, 10);
}

bool NumKindKnown(int kind, int table)
{
    SNumField f;
    f.kind = kind;
    f.table = table;
    return RuleOf(f) != nullptr;
}

bool NumKindText(SNumField& f, bool chinese, CString& text)
{
    const SKindRule* r = RuleOf(f);
    return r && r->text(f, chinese, text);
}

ENumCommit NumKindCommit(SNumField& f, const CString& text, bool edited, bool chinese)
{
    const SKindRule* r = RuleOf(f);
    return r ? r->commit(f, text, edited, chinese) : ENumCommit::None;
}

void NumKindRead(SNumField& f, const CString& text, bool chinese)
{
    if (const SKindRule* r = RuleOf(f))
        r->read(f, text, chinese);
}

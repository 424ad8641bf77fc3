/*
 * Turns the integer code of a numeric field into the text it shows, and a typed text back into a
 * code. RuleOf picks one row of rules by the field's kind and table, and the row supplies three
 * functions: text from code, commit of an edited text, and silent reading. The rules here write
 * the code through Store, which holds it to the range. Commits that cut a number to a code call
 * the text rules again through TakeShown, so a changed text format can change the code a typed
 * number gets. The constants in force and the rows chosen with them are shared by all fields and
 * are replaced together by SetNumKindConstants.
 */
#include "controls/NumKinds.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "controls/NumKindRules.h"
#include "model/Conversions.h"
#include "platform/base/CheckedCast.h"

namespace num_kinds_detail {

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
    // The parameter is wider than the field, so a huge typed integer is held to the range before
    // this narrowing and cannot wrap.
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
    // The largest double has 309 digits before the point, so 400 bytes hold it with a sign and the
    // at most three decimals asked for here.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    if (buf[0] == '-') {
        bool zero = true;
        // "-0.0" consists of zeros and a point and loses its sign; any other character, such as
        // the 5 in "-0.5" or the letters of an infinity, keeps it.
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

// The code carries a bias of 50: the default code 75 is 25 degrees.
double Celsius(const SNumField& f)
{
    return static_cast<double>(f.temperatureCode - 50);
}

// The linear rule behind the level kinds. With step 0.5 and offset 60, code 100 is 100 * 0.5 - 60
// = -10. LevelCode is its inverse, so the two have to change together.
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
    // The field's unit only decides whether a unit is printed; the word itself comes from the
    // language.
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
    // The maximum code shows the constant instead of the product. CommitDelayMs compares a typed
    // number with the same constant, so the longest delay reads back as the maximum code.
    const double ms = f.value == f.maximum ? K().maxDelayMs : f.value * g_msPerDelayStep;
    text = Fixed(DelayTextNumber<direct>(ms, 3), 3) + UnitWord(f, chinese, "毫秒", "MS");
    return true;
}

template <bool direct>
bool TextDelayCm(SNumField& f, bool chinese, CString& text)
{
    const double ms = f.value == f.maximum ? K().maxDelayMs : f.value * g_msPerDelayStep;
    // Metres per second over 1000 are metres per millisecond. At 340 m/s a delay of 5 ms gives
    // 0.34 * 5 * 100 = 170 cm.
    const double cm = SoundSpeed(Celsius(f)) / 1000.0 * ms * 100.0;
    text = Fixed(DelayTextNumber<direct>(cm, 0), 0) + UnitWord(f, chinese, "厘米", "CM");
    return true;
}

template <bool direct>
bool TextDelayInch(SNumField& f, bool chinese, CString& text)
{
    const bool top = f.value == f.maximum;
    const double ms = top ? K().maxDelayMs : f.value * g_msPerDelayStep;
    // The top code uses the precise speed because InchMax does: the longest distance shown is then
    // the limit that typed inches are held to.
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
    // Codes 0 to 6 are tenths, 0.3 to 0.9 ms; from code 7 on they are whole milliseconds, so 7
    // shows "1ms". StoreShortTime reverses both halves.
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
    // Values above 10 print two decimals, 10 and below three. TakeShown compares against these
    // printed digits.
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
    // The product is cut to a whole number, so with a step of 0.5 code 5 shows 2 and shares that
    // text with code 4.
    text = Int(Trunc(f.value * f.step)) + f.unit;
    return true;
}

// Which code reads "OFF" depends on the kind: code 0 for 23, the minimum for 25, the maximum for
// 30. Kinds 10, 24 and 26 have no such text.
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
        // Kind 26 writes the held code back into the field. x was computed from the code before
        // that, so the level is worked out again.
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
    // The code is held first, so one beyond the maximum also shows as "OFF".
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
        // From code 2 on the ratio is code + 9 in tenths: code 2 gives 11, "1.1:1", and code 11
        // gives 20, "2.0:1". Widening first keeps the addition from overflowing near the top of
        // int.
        const long long v = static_cast<long long>(f.value) + 9;
        text.Format("%lld.%lld:1", v / 10, v % 10 < 0 ? -(v % 10) : v % 10);
    }
    return true;
}

// ---------------------------------------------------------------- a shown text commits to what it shows

TextFn TextRuleOf(const SNumField& f);

// The number the field would show for code, or FALSE where it shows none
// (an "OFF" text).
bool ShownNumber(const SNumField& f, int code, bool chinese, double& number)
{
    // Text rules take the field by reference and some store into it, so the trial runs on a copy
    // and the real field keeps its code.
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
long long TakeShown(const SNumField& f, long long code, double typed, bool chinese, int beyond)
{
    if (code < f.minimum || code > f.maximum)
        return code;  // held to the range by the caller
    const long long next = code + beyond;
    if (next < f.minimum || next > f.maximum)
        return code;
    // Exact comparison works because both numbers normally come from ReadDecimal: the same decimal
    // digits give the same double, whereas a computed level or delay could differ in its last
    // bits.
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

// Cuts to a whole step and takes the next code only if that one shows the typed number. Numbers
// outside the delays go to an end code; an empty text reads as 0.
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

// Unlike the commit, the silent reading rounds half up and ignores a number out of bounds. A delay
// of 4.6 steps becomes code 5 here, but code 4 in CommitDelayMs unless code 5 shows that very
// number.
void ReadDelayMs(SNumField& f, const CString& text, bool)
{
    const double t = ReadDecimal(text);
    // Kind 19 has its own limit. A limit of 0 lets only a delay of 0 through.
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

// Works in metres: the typed centimetres are divided by 100, held between 0 and the distance sound
// travels in the longest delay, then turned into milliseconds and rounded half up to a code.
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
    // The negated test would also catch a NaN, which a plain d < 0 lets pass.
    if (!(d >= 0))
        d = 0;
    // At 340 m/s a typed 170 is 1.7 m, and 1.7 * 1000 / 340 = 5 ms.
    Store(f, Trunc(DelayCode(d * 1000.0 / c) + 0.5));
    return ENumCommit::Shown;
}

template <bool precise>
void ReadDelayCm(SNumField& f, const CString& text, bool)
{
    const double c = CommitSpeed<precise>(f);
    const double dmax = c / 1000.0 * K().maxDelayMs;
    const double d = ReadDecimal(text) / 100.0;
    // A distance out of bounds leaves the code alone, where the commit holds it to the nearer end.
    if (d >= 0 && d <= dmax)
        StoreRoundedDelay(f, d * 1000.0 / c);
}

// The same product TextDelayInch prints for the maximum code; if either changes, the longest
// distance shown no longer matches the limit.
double InchMax(const SNumField& f)
{
    return SoundSpeedPrecise(Celsius(f)) / 1000.0 * K().maxDelayMs * kFeetPerMetre * kInchesPerFoot;
}

// Inches to metres, then metres over speed times 1000. Both the commit and the silent reading go
// through here, so they agree on the speed.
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

// An unedited text is stored too, but reported as Stored so that it is not shown again. A text
// without a number reads 0, which a range of 20 to 100 turns into 20.
ENumCommit CommitInt(SNumField& f, const CString& text, bool edited, bool)
{
    if (text == kOffEnglish)
        return ENumCommit::None;
    Store(f, ReadInteger(text));
    return edited ? ENumCommit::Shown : ENumCommit::Stored;
}

// With a range of 0 to 100, 150 is ignored here, while CommitInt stores 100.
void ReadInt(SNumField& f, const CString& text, bool)
{
    const long long a = ReadInteger(text);
    if (a >= f.minimum && a <= f.maximum)
        Store(f, a);
}

// Kind 5: 0.3..0.9 ms in tenths below code 7, whole milliseconds above.
bool StoreShortTime(SNumField& f, double t, long long top, bool chinese)
{
    // The division can land just under a whole number: 0.6 gives 2.9999999999999996, cut to code
    // 2. TakeShown then finds that code 3 shows 0.6 and takes it.
    if (t >= 0.3 && t <= 0.9) {
        Store(f, TakeShown(f, Trunc((t - 0.3) / 0.1), t, chinese));
        return true;
    }
    if (t >= 1 && t <= static_cast<double>(top)) {
        // Fractions are dropped: 4.7 becomes 4 + 6 = code 10, shown as "4ms".
        Store(f, Trunc(t) + 6);
        return true;
    }
    // Nothing is stored below 0.3, between 0.9 and 1, or above top; the result leaves that case to
    // the caller.
    return false;
}

ENumCommit CommitIntUnit(SNumField& f, const CString& text, bool edited, bool)
{
    if (!edited)
        return ENumCommit::None;
    Store(f, ReadInteger(text));
    return ENumCommit::Shown;
}

// In contrast to ReadInt, a number out of range is held to the nearest end and stored.
void ReadIntUnit(SNumField& f, const CString& text, bool)
{
    Store(f, ReadInteger(text));
}

// Levels: a number is held to the levels of the range's ends.
SLevel ReadLevel(const SNumField& f, const CString& text)
{
    SLevel l{0.0, IsOffText(text)};
    if (l.off) {
        // "OFF" is read as a level, not a code, so that LevelCode can map it like a typed number.
        // With line A's -60 for kind 25 and a range that starts at -60 or higher, it lands on the
        // minimum, the code TextLevel shows as "OFF".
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
    // Testing the ends first also keeps infinities out of the division. With a step of 0 both ends
    // have the same level, so every number returns at one of these tests and nothing is divided by
    // zero.
    if (x >= LevelMax(f))
        return f.maximum;
    if (x <= LevelMin(f))
        return f.minimum;
    // With step 0.5 and offset 60, level -10 gives 50 * 10 / 5 = code 100. The factor of ten turns
    // a step of 0.1 into exactly 1.
    return Trunc((x + f.offset) * 10.0 / (f.step * 10.0));
}

void StoreLevel(SNumField& f, SLevel l, bool chinese)
{
    const long long code = LevelCode(f, l.x);
    // An "OFF" has no typed number to compare with a neighbour's text, so its code is taken as it
    // is.
    Store(f, l.off ? code : TakeShown(f, code, l.x, chinese));
}

ENumCommit CommitLevel(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    StoreLevel(f, ReadLevel(f, text), chinese);
    return ENumCommit::Shown;
}

// Levels are held to the range even when read silently, so an out-of-range number still changes
// the code.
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
    // 2.2 V gives level 0 and 22 V gives 20.
    return SLevel{20.0 * std::log10(v / 2.2), false};
}

// The voltage texts are compared as voltages, not levels.
void StoreVoltage(SNumField& f, SLevel l, double typed, bool chinese)
{
    // l.x is a level while the field shows volts, so TakeShown needs the typed voltage passed
    // separately.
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
    // The table falls from its largest value at index 0 to its smallest at the end, so the upper
    // limit is the first entry and the lower limit the last.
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
    // A number beyond the table's ends is ignored here; CommitQ moves it to the end value.
    if (t >= g_qTable[kQTableSize - 1] && t <= g_qTable[0])
        Store(f, TakeShown(f, FindQIndex(t), t, chinese, -1));
}

// Kinds 14 and 20: a number in hundredths or in steps, held to the numbers
// of the range's ends, its code cut toward zero.
// (Line B's kind 21 counts in tenths.)
double ScaleOf(const SNumField& f)
{
    // What one code is worth in the number shown. ScaledCode is the inverse and has to list the
    // same kinds.
    return f.kind == 14 ? 0.01 : f.kind == 21 ? 0.1 : f.step;
}

long long ScaledCode(const SNumField& f, double t)
{
    // 0.29 * 100 comes out just under 29 and is cut to 28; TakeShown then sees that code 29 shows
    // 0.29 and returns it.
    return f.kind == 14 ? Trunc(t * 100.0) : f.kind == 21 ? Trunc(t * 10.0) : Trunc(t / f.step);
}

ENumCommit CommitScaled(SNumField& f, const CString& text, bool edited, bool chinese)
{
    double t = ReadDecimal(text);
    // The limits are compared in shown units, before the conversion, so an overflowing number is
    // brought back to an end before it is cut to an integer.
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
    // Only a number within the range is stored; others leave the code as it was.
    if (t >= f.minimum * ScaleOf(f) && t <= f.maximum * ScaleOf(f))
        Store(f, TakeShown(f, ScaledCode(f, t), t, chinese));
}

// NumKindCommit and NumKindRead call a row's functions without testing for null, so a kind that
// takes no typed text still needs functions that do nothing.
ENumCommit CommitNothing(SNumField&, const CString&, bool, bool)
{
    return ENumCommit::None;
}

void ReadNothing(SNumField&, const CString&, bool) {}

namespace {

// The last column marks a row as standard. Standard rows serve their kind by default; the others
// at the end count only while the constants name them, which is why kind 19 is unknown until its
// row is chosen.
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

// The tables editor lines brought, by table id (line A's is kRules).
std::span<const SKindRule> g_lineTables[kNumTables];

// The rows the editor in force chose, resolved once when it is set.
const SKindRule* g_chosenRows[kNumKindRowChoices] = {};

void ChooseRows(const SNumKindConstants& constants)
{
    // The choices are reset on every call, so a name that is null or matches no optional row
    // leaves the standard row in force. The pointers lead into kRules, which lives as long as the
    // program.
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
    if (f.table != kNumTableLineA) {
        if (f.table < 0 || f.table >= kNumTables)
            return nullptr;
        // In a line's own table the non-standard rows count only while rounding is on. The first
        // match wins, so such a row has to stand before the standard row of its kind to take
        // effect.
        const bool rounded = K().lineBDelayTextsRound;
        for (const SKindRule& r : g_lineTables[f.table]) {
            if (r.kind == kind && (r.standard || rounded))
                return &r;
        }
        return nullptr;
    }
    // Chosen rows are searched first, which is how they replace the standard row of the same kind.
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

}  // namespace

// ShownNumber needs the rule of a field before kRules is defined, hence the earlier declaration. A
// null result means that the field has no text.
TextFn TextRuleOf(const SNumField& f)
{
    const SKindRule* r = RuleOf(f);
    return r ? r->text : nullptr;
}

// The forms of the shared rules other tables take.
template bool TextDelayMs<false>(SNumField&, bool, CString&);
template bool TextDelayMs<true>(SNumField&, bool, CString&);
template bool TextDelayCm<false>(SNumField&, bool, CString&);
template bool TextDelayCm<true>(SNumField&, bool, CString&);
template bool TextDelayInch<false>(SNumField&, bool, CString&);
template bool TextDelayInch<true>(SNumField&, bool, CString&);
// kRules uses only the false forms of these two, so the true forms exist for other tables to link
// against only because of these lines.
template ENumCommit CommitDelayCm<true>(SNumField&, const CString&, bool, bool);
template void ReadDelayCm<true>(SNumField&, const CString&, bool);

// The span is kept, not the rows, so the caller's array has to outlive its use here. Line A's id
// and ids out of bounds are ignored.
void SetNumKindTable(int table, std::span<const SKindRule> rows)
{
    if (table > kNumTableLineA && table < kNumTables)
        g_lineTables[table] = rows;
}

}  // namespace num_kinds_detail

using namespace num_kinds_detail;

namespace {
// The constants in force; line A's until an editor sets its own.
SNumKindConstants& CurrentNumKinds()
{
    // Built on first use, so it also works during static initialisation. Line A's constants name
    // no rows, which matches the empty g_chosenRows at start.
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
        // Starts as a copy, so the "OFF" levels follow any change to line A's.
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
    // RuleOf uses the resolved rows, not the names, so both steps have to stay together.
    // References handed out by NumKindConstants see the new values.
    CurrentNumKinds() = constants;
    ChooseRows(constants);
}

// Scales by 10^(n + 1), cuts, and rounds on the last digit. For n = 3, 0.0625 becomes 625, its
// last digit 5 lifts it to 630, and the result is 0.063; 0.0624 gives 0.062. A negative number has
// a negative remainder and so is only cut.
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
    // strtod and the snprintf in Fixed use the same locale's decimal point, so the printed texts
    // read back.
    const double v = std::strtod(text.GetString(), nullptr);
    return v != v ? 0.0 : v;
}

long long ReadInteger(const CString& text)
{
    // strtoll holds an overflow to LLONG_MIN / LLONG_MAX.
    return std::strtoll(text.GetString(), nullptr, 10);
}

// RuleOf reads only the kind and the table, so a default field is enough. The answer can change
// with the constants, as for kind 19.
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

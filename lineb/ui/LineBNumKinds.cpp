/*
 * Turns the codes of line B's numeric fields into display text and typed text back into codes.
 * Each row of kLineBRules ties a kind to a text, a commit and a read function, some defined here
 * and the rest taken from num_kinds_detail. The commit functions here do nothing for unedited
 * text; the read functions take a number only when it lies in range, so half-typed input leaves
 * the field as it was. InstallLineBNumKindTable registers the rows under kNumTableLineB.
 */
#include "lineb/ui/LineBNumKinds.h"

#include <cmath>
#include <iterator>

#include "controls/NumKindRules.h"
#include "model/Conversions.h"

namespace lineb {

namespace line_b_kinds {

using namespace num_kinds_detail;

// The middle code shows as zero: with maximum 40 and step 0.5, code 30 gives (30 - 20) * 0.5 =
// "5.0" and code 0 gives "-10.0", each followed by the unit.
bool TextCentred(SNumField& f, bool, CString& text)
{
    text = Fixed((f.value - f.maximum / 2) * f.step, 1) + f.unit;
    return true;
}

// Kind 3: a number about the middle code, held to half the range each way.
bool CentredCode(const SNumField& f, double t, bool clamp, long long& code)
{
    const double half = (f.maximum / 2) * f.step;
    // Written as a negated range test so that a NaN also counts as outside; with clamp set it then
    // ends at -half.
    if (!(t >= -half && t <= half)) {
        if (!clamp)
            return false;
        t = t > half ? half : -half;
    }
    // Inverse of TextCentred: with maximum 40 and step 0.5, 5.0 gives 20 + 10 = 30, and 12 is
    // first held to 10, giving 40.
    code = f.maximum / 2 + Trunc(t / f.step);
    // A zero step yields no usable code; false makes both callers skip the store.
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
    // An edited text reports Shown even when nothing was stored.
    return ENumCommit::Shown;
}

// Passes clamp as false, so a number beyond half the range is ignored here, where CommitCentred
// pulls it to the end.
void ReadCentred(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    long long code = 0;
    if (CentredCode(f, t, false, code))
        Store(f, TakeShown(f, code, t, chinese));
}

// Code 0 stands for 0.05, not zero; with step 0.5, code 2 shows 1.05. CommitScaled2 and
// ReadScaled2 take the same 0.05 off again, so the three must change together.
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
    // The zero-step test guards the division; the field then keeps its value.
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
    // A low of 0 switches the fixed bottom text off, as for kind 9. With <20, 1000> the minimum
    // code shows "20Hz" and the maximum "1000Hz", whatever the codes themselves are.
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
    // Reads temperatureCode, not value, with an offset of 50: code 70 shows "20C(68F)". The
    // Fahrenheit part is integer arithmetic, so 21 degrees gives 189 / 5 = 37, plus 32 = 69.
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
    // The factors are fixed by kind and f.step is not used: code 25 shows 0.25 as kind 14 and 2.5
    // as kind 21.
    text = f.kind == 14 ? Fixed(f.value * 0.01, 2) : Fixed(f.value * 0.1, 1);
    text += f.unit;
    return true;
}

// Kinds 15 (the code) and 22 (twice the code), the code held to the top.
bool TextClampedInt(SNumField& f, bool, CString& text)
{
    // Holds only the shown number; the field's value is not changed, and the lower end is not
    // held.
    const long long v = f.value > f.maximum ? f.maximum : f.value;
    text = Int(f.kind == 22 ? v * 2 : v) + f.unit;
    return true;
}

// Undoes the doubling of kind 22. Integer division drops the odd half, so a typed 7 becomes code
// 3, which shows as 6.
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
    // The range is tested on the code, after halving: for kind 22 with maximum 100, a typed 200 is
    // accepted.
    if (code >= f.minimum && code <= f.maximum)
        Store(f, code);
}

// These kinds show their code directly in hertz between the ends, so the typed integer is the code
// and needs no conversion.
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

// The knee is where 0.0104 ms steps reach 100 ms: code 9615 is 99.996, code 9616 is exactly 100
// and 9617 is 100.021. For distances, speed / 1000 is metres per millisecond; at 340 m/s, code 100
// is 2.1 ms, or 71.4 cm.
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

// Inverse of LongDelayNumber; both must keep the same knee, step sizes and temperature. For kind
// 16, 99.999 gives 9615, while 100.5 gives 9616 + 23 = 9639, which shows as 100.483.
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
    // Steps of 0.0104 need four decimals to be shown in full; steps of 0.021 and the distances get
    // three.
    const int decimals = f.kind == 16 && f.value < kLongDelayKnee ? 4 : 3;
    text = Fixed(LongDelayNumber(f, f.value), decimals) + f.unit;
    return true;
}

ENumCommit CommitLongDelay(SNumField& f, const CString& text, bool edited, bool chinese)
{
    if (!edited)
        return ENumCommit::None;
    double t = ReadDecimal(text);
    // The limits come from the end codes through LongDelayNumber, so for centimetres and feet they
    // move with the temperature.
    const double hi = LongDelayNumber(f, f.maximum), lo = LongDelayNumber(f, f.minimum);
    t = t > hi ? hi : t < lo ? lo : t;
    // The top is stored as the maximum code itself, because converting it back by division and
    // truncation could land one code lower.
    Store(f, t >= hi ? f.maximum : TakeShown(f, LongDelayCode(f, t), t, chinese));
    return ENumCommit::Shown;
}

void ReadLongDelay(SNumField& f, const CString& text, bool chinese)
{
    const double t = ReadDecimal(text);
    if (t >= LongDelayNumber(f, f.minimum) && t <= LongDelayNumber(f, f.maximum))
        Store(f, TakeShown(f, LongDelayCode(f, t), t, chinese));
}

// Code 100 is the centre and shows the off text; 70 shows "R_30%" and 130 shows "L_30%".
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
    // Kind 26 passes its value through Store first, so the level below is worked out from what the
    // field holds afterwards. This text function can therefore write to the field.
    if (f.kind == 26)
        Store(f, f.value);
    const double x = LevelOf(f, f.value);
    // The off code differs by kind: 0 for kind 23, the minimum for 25 and the maximum for 30. Kind
    // 24 shows a number at every code, though ReadGainDbText accepts "OFF" for it.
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
    // The off levels come from K(), and the true flag marks the level as an "OFF" rather than a
    // number. For other kinds the text falls through to ReadDecimal.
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
    // An "OFF" goes through the same test: it is taken while typing only if its off level lies
    // within the field's range.
    if (l.x >= LevelMin(f) && l.x <= LevelMax(f))
        StoreLevel(f, l, chinese);
}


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

}  // namespace line_b_kinds

void InstallLineBNumKindTable()
{
    // The local static runs the registration once, on the first call; later or simultaneous calls
    // do not repeat it.
    static const bool installed = [] {
        num_kinds_detail::SetNumKindTable(kNumTableLineB, line_b_kinds::kLineBRules);
        return true;
    }();
    (void)installed;
}

}  // namespace lineb

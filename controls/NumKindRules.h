#pragma once
// What a rule table of value kinds is made of, for an editor line that
// brings a table of its own: each row names a kind with its text, commit and
// silent-read rules. The building blocks below are the rules line A's rows
// use; another table takes those that read the same way and adds its own.
#include <span>

#include "controls/NumKinds.h"

namespace num_kinds_detail {

using TextFn = bool (*)(SNumField&, bool chinese, CString& text);
using CommitFn = ENumCommit (*)(SNumField&, const CString& text, bool edited, bool chinese);
using ReadFn = void (*)(SNumField&, const CString& text, bool chinese);

struct SKindRule {
    const char* name;
    int kind;
    TextFn text;
    CommitFn commit;
    ReadFn read;
    // In force unless an editor chooses another row for the kind (in another
    // line's table: the other rows serve an editor that rounds its delay
    // texts).
    bool standard;
};

// Puts a line's table in force for the fields that name it (table ids
// above line A's).
void SetNumKindTable(int table, std::span<const SKindRule> rows);

// The constants in force.
const SNumKindConstants& K();
CString OffText(bool chinese);
bool IsOffText(const CString& text);
// Stores a code, held to the field's range.
void Store(SNumField& f, long long code);
long long Trunc(double x);
// printf's fixed form; a value that prints as zero has no minus sign.
CString Fixed(double x, int decimals);
CString Int(long long v);
double Celsius(const SNumField& f);
double LevelOf(const SNumField& f, int code);
double LevelMax(const SNumField& f);
double LevelMin(const SNumField& f);
// The field's unit in the language, or nothing where the field has none.
CString UnitWord(const SNumField& f, bool chinese, const char* zh, const char* en);
// Where the neighbour beyond a truncated code shows the very number typed,
// that neighbour.
long long TakeShown(const SNumField& f, long long code, double typed, bool chinese, int beyond = 1);

// Delays: texts printed as computed (direct) or rounded half up first.
template <bool direct>
bool TextDelayMs(SNumField& f, bool chinese, CString& text);
template <bool direct>
bool TextDelayCm(SNumField& f, bool chinese, CString& text);
template <bool direct>
bool TextDelayInch(SNumField& f, bool chinese, CString& text);
ENumCommit CommitDelayMs(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadDelayMs(SNumField& f, const CString& text, bool chinese);
// Distances committed at 331 m/s, or at 331.4 m/s (precise).
template <bool precise>
ENumCommit CommitDelayCm(SNumField& f, const CString& text, bool edited, bool chinese);
template <bool precise>
void ReadDelayCm(SNumField& f, const CString& text, bool chinese);
ENumCommit CommitDelayInch(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadDelayInch(SNumField& f, const CString& text, bool chinese);

bool TextInt(SNumField& f, bool chinese, CString& text);
ENumCommit CommitInt(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadInt(SNumField& f, const CString& text, bool chinese);
bool TextHz(SNumField& f, bool chinese, CString& text);
bool TextShortTime(SNumField& f, bool chinese, CString& text);
bool StoreShortTime(SNumField& f, double t, long long top, bool chinese);
bool TextQ(SNumField& f, bool chinese, CString& text);
ENumCommit CommitQ(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadQ(SNumField& f, const CString& text, bool chinese);
// Kinds 14, 20 and 21: numbers in hundredths, steps or tenths.
double ScaleOf(const SNumField& f);
long long ScaledCode(const SNumField& f, double t);
ENumCommit CommitScaled(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadScaled(SNumField& f, const CString& text, bool chinese);
ENumCommit CommitNothing(SNumField& f, const CString& text, bool edited, bool chinese);
void ReadNothing(SNumField& f, const CString& text, bool chinese);

// Levels: an "OFF" text stands for the kind's level.
struct SLevel {
    double x;
    bool off;
};
void StoreLevel(SNumField& f, SLevel l, bool chinese);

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

}  // namespace num_kinds_detail

#pragma once
// The value kinds of the numeric field: how a code shows as text, how a
// typed text commits back to a code when the field loses the focus, and how
// it is read silently when the code is asked for while the text is still
// marked edited. Window-free, so the rules stand alone in tests and fuzzing.
//
// Every kind is one row of a rule table; the numbers the rules reckon with
// are data (SNumKindConstants), so an editor with longer delays or other
// limits brings its own row or constants rather than another copy.
#include "platform/base/String.h"

// What a field holds that the kinds read (and the two kinds that pull the
// code into range write).
struct SNumField {
    int value = 0;
    int kind = 0;
    int maximum = 0;
    int minimum = 0;
    double step = 0.0;
    double offset = 0.0;
    int temperatureCode = 75;  // degrees Celsius + 50
    CString unit;
    // The rule table the field is read by (kNumTable...).
    int table = 0;
};

// Line A's rows with those the editor chose, or a line's own table, which
// that line puts in force (NumKindRules.h): line B's sits with line B.
constexpr int kNumTableLineA = 0;
constexpr int kNumTableLineB = 1;
constexpr int kNumTables = 2;

// Rows of the rule table an editor may choose in place of line A's rows of
// the same kinds: the delay texts printed as computed (line A first rounds
// them half up), and kind 19, the long delay in ms, which line A lacks.
inline constexpr const char kNumRowDelayMsDirect[] = "delay ms direct";
inline constexpr const char kNumRowLongDelayMs[] = "long delay ms";
inline constexpr const char kNumRowDelayCmDirect[] = "delay cm direct";
inline constexpr const char kNumRowDelayInchDirect[] = "delay inch direct";
constexpr int kNumKindRowChoices = 4;

// The value kinds as one editor has them; each editor starts from one of
// the presets below.
struct SNumKindConstants {
    double maxDelayMs = 0;              // the delay shown for the maximum delay code
    double silentDelayLimitMs = 0;      // the largest delay kind 0 reads silently
    double silentLongDelayLimitMs = 0;  // the same for kind 19
    // Level an "OFF" text stands for, by kind.
    double offLevel23 = 0;
    double offLevel24 = 0;
    double offLevel25 = 0;
    double offLevel30 = 0;
    double offLevel32 = 0;
    // Names of the rows chosen (null: none); a chosen row serves its kind.
    const char* rows[kNumKindRowChoices] = {};
    // Line B's table: its delay texts (kinds 0, 1, 2 and 19) are rounded
    // half up (NumRound) before they are printed, as line A's are; else
    // they print the number as computed.
    bool lineBDelayTextsRound = false;
};
// Line A's: delays up to 5.396 ms (the maximum delay code; not 259 / 48),
// read silently up to 5 ms, line A's "OFF" levels and its own rows.
const SNumKindConstants& LineANumKinds();
// Line A's levels with delays up to 20 ms (long delays read silently up to
// 60 ms), the delay texts printed as computed and the long-delay kind: the
// second line-A editor's kinds, on which line B builds its own.
const SNumKindConstants& TwentyMsDelayNumKinds();

// Line A's until an editor sets its own at start-up.
const SNumKindConstants& NumKindConstants();
void SetNumKindConstants(const SNumKindConstants& constants);

// What a commit did.
enum class ENumCommit {
    None,    // the code stays, the text stays
    Stored,  // the code was stored; text and parent untouched
    Shown,   // stored; the text is shown again and the parent told
};

// The text of the field's code, TRUE; FALSE for a kind without a text (the
// field keeps what it shows). Kinds 26 and 32 pull the code into range.
bool NumKindText(SNumField& f, bool chinese, CString& text);
ENumCommit NumKindCommit(SNumField& f, const CString& text, bool edited, bool chinese);
// The silent reading: may change the code, never the text.
void NumKindRead(SNumField& f, const CString& text, bool chinese);
// TRUE for a kind of the table.
bool NumKindKnown(int kind, int table = kNumTableLineA);

// x rounded half up at the n-th decimal after cutting off everything beyond
// the (n + 1)-th, the rounding of the delay texts.
double NumRound(double x, int n);

// The leading decimal number of a text as the C library reads it (a trailing
// unit is ignored, no number reads 0); "nan" reads as no number, infinities
// and overflows as themselves (the rules hold them to their ends).
double ReadDecimal(const CString& text);
// The leading integer; numbers beyond the type read as its nearest end.
long long ReadInteger(const CString& text);

#pragma once
// Conversions and tables shared by the filter, channel, graph and edit
// classes: the 241-point frequency grid, bandwidth to Q, default band
// frequencies, dB/Hz to graph pixels, snapping, delay steps as distance and
// the fixed-width text fields of the parameter image.
#include "platform/base/CheckedCast.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

constexpr int kFreqPoints = 241;
constexpr int kQTableSize = 296;

// Response-curve frequencies, 1/24 octave apart, 19.7 Hz .. 20 kHz.
extern const double g_freqTable[kFreqPoints];
// Q of a bandwidth of 0.05 + 0.01 * i octaves, three decimals; falls with i.
extern const double g_qTable[kQTableSize];
// Default band frequencies in Hz.
extern const int g_eqFreqTableA[31];
extern const int g_eqFreqTableB[15];
extern const int g_effectEqFreqTable[3];
// Milliseconds per delay step (48 steps per millisecond).
extern const double g_msPerDelayStep;

// Speed of sound in m/s at celsius degrees: 331 + 0.6 T, and the 331.4 form
// some conversions use.
constexpr double SoundSpeed(double celsius) { return 331.0 + 0.6 * celsius; }
constexpr double SoundSpeedPrecise(double celsius) { return 331.4 + 0.6 * celsius; }
// The air temperature the delay distances are reckoned at.
constexpr double kDelayCelsius = 25.0;
// Showing inches goes through feet; reading them uses one factor.
constexpr double kFeetPerMetre = 3.2808;
constexpr double kInchesPerFoot = 12.0;
constexpr double kInchesPerMetre = 39.3696;

// Graph mapping: +top dB at the top, -top dB at the bottom of a plot h
// pixels high (line A's scale is +-12 dB); three decades from 20 Hz across a
// plot w pixels wide (w >= 3).
int GainToY(double dB, int h, double top = 12.0);
double GainToYF(double dB, int h, double top = 12.0);
int FreqToX(double hz, int w);
double FreqToXF(double hz, int w);
// The columns of the grid frequencies across a plot w pixels wide: X(i) and
// XF(i) are FreqToX and FreqToXF of g_freqTable[i] to the bit. Every plot
// and every channel lays the same columns out, so the logarithms are taken
// once for all of them and only scaled to the width here.
class CFreqColumns {
public:
    explicit CFreqColumns(int w);
    double XF(int i) const { return m_logs[i] * m_decade; }
    int X(int i) const { return CheckedCast<int>(XF(i)); }

private:
    const double* m_logs;
    double m_decade;
};

// Gain in dB at pixel row y, rounded to the 0.1 dB the bands store (so the
// middle row is exactly 0 dB).
double YToGain(int y, int h, double top = 12.0);
// Whole Hz at pixel column x, held to 20..20000.
int XToFreq(int x, int w);

// Index of the nearest grid frequency; a tie goes to the upper entry.
int FindFreqIndex(double hz);
// First Q-table index whose Q is at or below q (295 when none).
int FindQIndex(double q);
// Compressor ratio code snapped to the steps the drag allows, at most 191.
int SnapRatioStep(int code);

// Next delay step (direction +1 or -1) whose distance differs by at least one
// whole centimetre / inch from the distance of step; 0..ModelProfile().maxDelayStep.
int StepDelayByCentimetre(int step, int direction);
int StepDelayByInch(int step, int direction);

// Text of a NUL-terminated field of size bytes (at most size - 1 of them),
// trimmed. The field holds GBK bytes.
CString FieldToText(const BYTE* field, int size);
// Text of exactly count bytes (all may be non-zero), trimmed.
CString CharsToText(const BYTE* chars, int count);
// Writes text into a field of size bytes, zero-filled, the last byte 0.
// FALSE, leaving the field as it was, when the text needs size GBK bytes or
// more (or cannot be written in GBK); the caller then shows
// CharLenErrorText() on the user-interface thread.
BOOL TextToField(BYTE* field, int size, const CString& text);
// The same test and fill with the output name packer's argument order.
BOOL TextToField(BYTE* field, const CString& text, int size);
// "Char len error!" / "字符长度错误!" by the language flag.
CString CharLenErrorText();

// TRUE when the first n bytes of name equal those of a stored preset's name
// other than preset index except (0..5). Only stored presets are compared.
BOOL IsPresetNameUsed(int except, const BYTE* name, BOOL byStoredPreset, int n);
// The loop behind it: TRUE when the first n bytes of name (at most the 16
// name bytes) equal those of one of count names stride bytes apart, name
// index except skipped.
BOOL IsNameInList(const BYTE* names, int stride, int count, int except, const BYTE* name, int n);
// TRUE when the text is empty after trimming.
BOOL IsBlankText(const CString& text);

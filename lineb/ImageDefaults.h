#pragma once
// Line B's start-up defaults of the parameter image and the small
// conversions and text helpers that live beside it.
#include "platform/base/String.h"
#include "platform/base/Types.h"

namespace lineb {

// The defaults, run once at start-up before any window exists. Every byte of
// the programs and system records that the defaults do not name is zero
// afterwards, so running it again changes nothing.
void ResetParameterImage();
// Holds three live values to the limits of system items 34..39: the effect
// byte 3 of group 17, and the signed microphone and music gain words. Each
// is lowered to its upper limit first and then raised to its lower limit,
// so a lower limit above the upper one wins.
void ClampLevelsToLimits();
// The same for one value each, as the reply engine applies them after a
// live group reply.
void ClampMicGain();
void ClampMusicGain();
void ClampEffectLevel();
// Index 0..240 of the nearest frequency of the shared grid; a tie goes to the
// upper entry, anything above the grid to 240.
int FreqToIndex(double hz);
// Copies text into a field of size bytes, zero-filled. FALSE, leaving the
// field untouched, when the text needs size (GBK) bytes or more; the caller
// then shows CharLenErrorText().
BOOL CopyStringToField(char* field, const CString& text, int size);
// The same into a NUL-terminated buffer of count bytes.
BOOL CopyStringToBuffer(char* buffer, int count, const CString& text);
// "char Len error!" / "字符长度错误!" by the language last applied to the form.
CString CharLenErrorText();
// TRUE when the first length bytes of name (at most 16) equal the name of
// another program: with storedPrograms, stored programs 1..10 (elements
// 0..9); without, effect programs 21..40 (elements 0..19). Element except
// is skipped.
BOOL IsPresetNameUsed(int except, const BYTE* name, BOOL storedPrograms, int length);

}  // namespace lineb

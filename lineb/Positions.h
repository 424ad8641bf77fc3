#pragma once
// The listening-position block (system item 64) and its one layout: four
// rows of six signed little-endian delay words (position p's output n at
// 12p + 2n), then the current position at byte 48 and the position last
// loaded from a mode file at byte 49. The processor, a file or a mode file
// may leave an index beyond the four in either byte: Current() holds it to
// the last position, HasCurrent() says whether it names one.
//
// Changes to g_positionBlock and the pending mark are made under the model
// lock (the link worker's scan reads both under it); the callers take it.
#include "lineb/ProgramImage.h"
#include "platform/base/Types.h"

namespace lineb {

constexpr int kPositionBytes = 12;
constexpr int kCurrentPositionByte = 48;
constexpr int kLoadedPositionByte = 49;
static_assert(kPositionBytes * kPositionCount == kCurrentPositionByte);
static_assert(kLoadedPositionByte + 1 == kPositionBlockSize);

class CPositions {
public:
    // A view of a block of kPositionBlockSize bytes; by default line B's own.
    explicit CPositions(BYTE* block = g_positionBlock) : m_block(block) {}

    // Byte 48 as it is, and held to 0..3.
    int CurrentByte() const { return m_block[kCurrentPositionByte]; }
    int Current() const;
    // Whether byte 48 names one of the four positions.
    bool HasCurrent() const { return CurrentByte() < kPositionCount; }
    // Byte 48; p is taken as it is (the caller checks its range).
    void SetCurrent(int p) { m_block[kCurrentPositionByte] = static_cast<BYTE>(p); }
    // An index beyond the four becomes the last.
    void HoldCurrentInRange();
    // Byte 49.
    int Loaded() const { return m_block[kLoadedPositionByte]; }
    void SetLoaded(int p) { m_block[kLoadedPositionByte] = static_cast<BYTE>(p); }

    // Output n's word of position p (signed).
    int Word(int p, int n) const;
    // Output n's word of position p: the low 16 bits of value.
    void SetWord(int p, int n, int value);
    // Position p's kPositionBytes bytes.
    const BYTE* Row(int p) const { return m_block + kPositionBytes * p; }
    BYTE* Row(int p) { return m_block + kPositionBytes * p; }

    // A signed delay word from its two bytes, and back.
    static int DecodeWord(const BYTE* bytes);
    static void EncodeWord(BYTE* bytes, int value);

private:
    BYTE* m_block;
};

// The block is marked for the link worker's next scan while a link is
// open, and unmarked otherwise. The caller holds the model lock.
void MarkPositionsPending(BOOL linkOpen);
// Whatever was marked is dropped (the link closed).
void ClearPositionsPending();

}  // namespace lineb

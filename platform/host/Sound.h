#pragma once
// Short sounds a control plays: the desktop's beep and a wave from memory.
// They go through one output, which tests replace with a recording one.
// There is no audio library: the desktop's output beeps and plays no wave.
#include <cstddef>

#include "platform/ui/RawResource.h"

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_MEMORY = 0x0004;
constexpr DWORD SND_PURGE = 0x0040;

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    virtual void Beep() = 0;
    // A whole wave file's bytes; FALSE when it cannot be played.
    virtual BOOL PlayWave(const void* data, std::size_t size, BOOL async) = 0;
};

// Null restores the desktop's output. The output must outlive its use.
void SetSoundOutput(ISoundOutput* output);
ISoundOutput& GetSoundOutput();

// Every beep type plays the desktop's one beep.
BOOL MessageBeep(UINT uType);
// Only sounds from memory (SND_MEMORY, pszSound the wave's bytes); a null
// sound stops nothing and succeeds, as there is nothing playing.
BOOL PlaySound(LPCTSTR pszSound, HMODULE hmod, DWORD fdwSound);

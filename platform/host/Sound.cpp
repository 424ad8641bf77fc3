/*
 * Routes beeps and waves held in memory to one replaceable output, with a desktop output as the
 * fallback. PlaySound filters by flag and RIFF tag and derives the length, so an output receives a
 * pointer and a complete size.
 */
#include "platform/host/Sound.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include <QApplication>

#include "platform/base/Trace.h"

namespace {

// RIFF/WAVE header fields, little-endian.
std::uint32_t ReadLe32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

class CDesktopSound : public ISoundOutput {
public:
    void Beep() override
    {
        // QApplication::beep needs a GUI application; with a plain QCoreApplication, or none, the
        // cast yields null and the beep is dropped.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    }
    BOOL PlayWave(const void*, std::size_t, BOOL) override
    {
        TRACE("sound: no wave output\n");
        return FALSE;
    }
};

CDesktopSound g_desktop;
std::atomic<ISoundOutput*> g_output{nullptr};

}  // namespace

void SetSoundOutput(ISoundOutput* output)
{
    g_output = output;
}

ISoundOutput& GetSoundOutput()
{
    ISoundOutput* o = g_output;
    return o ? *o : g_desktop;
}

BOOL MessageBeep(UINT)
{
    GetSoundOutput().Beep();
    return TRUE;
}

BOOL PlaySound(LPCTSTR pszSound, HMODULE, DWORD fdwSound)
{
    if (!pszSound)
        return TRUE;
    if (!(fdwSound & SND_MEMORY))
        return FALSE;  // sounds by file or alias name are not kept here
    // The wave's own header gives its length: "RIFF", size of what follows.
    const auto* p = reinterpret_cast<const unsigned char*>(pszSound);
    if (std::memcmp(p, "RIFF", 4) != 0)
        return FALSE;
    // The stored size leaves out the tag and the size field itself, 8 bytes together: a stored 36
    // means 44 bytes in all.
    const std::size_t size = static_cast<std::size_t>(ReadLe32(p + 4)) + 8;
    return GetSoundOutput().PlayWave(p, size, (fdwSound & SND_ASYNC) ? TRUE : FALSE);
}

/*
 * Sends trace text to standard error or a log file. One mutex-guarded state holds the stream and
 * level, set up from the environment on first use unless SetTraceFile came earlier. Formatted
 * traces and debugger texts pass their own checks, then share one writer.
 */
#include "platform/base/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct TraceState {
    std::mutex mutex;
    bool configured = false;
    FILE* out = nullptr;
    bool ownsFile = false;
    int level = kTraceOff;

    void ConfigureLocked()
    {
        if (configured)
            return;
        // Set before the variable is read, so finding it unset also counts as the answer.
        configured = true;
        const char* env = std::getenv("DSP_TRACE");
        if (!env || !*env || std::strcmp(env, "0") == 0)
            return;
        level = kTraceLink;
        if (std::strcmp(env, "2") == 0)
            level = kTraceBytes;
        else if (std::strcmp(env, "3") == 0)
            level = kTraceDebugger;
        // Any other value is a path and keeps level 1. If it cannot be opened, out stays null and
        // tracing is off.
        if (level != kTraceLink || std::strcmp(env, "1") == 0 || std::strcmp(env, "stderr") == 0) {
            out = stderr;
            return;
        }
        out = std::fopen(env, "ae");
        ownsFile = out != nullptr;
    }
    // Standard error is not owned and so stays open.
    void CloseLocked()
    {
        if (ownsFile && out)
            std::fclose(out);
        out = nullptr;
        ownsFile = false;
    }
};

TraceState& State()
{
    static TraceState* state = new TraceState;
    return *state;
}

void WriteText(const char* text, size_t length)
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.ConfigureLocked();
    if (!s.out)
        return;
    std::fwrite(text, 1, length, s.out);
    std::fflush(s.out);
}

}  // namespace

void TraceOutput(const char* format, ...)
{
    if (!format || !IsTraceEnabled())
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, hence the copy. For "abc" n is 3, the buffer takes 4
    // bytes with the terminator, and 3 are written.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string text(static_cast<size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        WriteText(text.data(), static_cast<size_t>(n));
    }
    va_end(args);
}

void OutputDebugString(const char* text)
{
    if (text && TraceLevel() >= kTraceDebugger)
        WriteText(text, std::strlen(text));
}

BOOL IsTraceEnabled()
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.ConfigureLocked();
    return s.out ? TRUE : FALSE;
}

int TraceLevel()
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.ConfigureLocked();
    return s.out ? s.level : kTraceOff;
}

void SetTraceFile(const char* path, int level)
{
    TraceState& s = State();
    std::lock_guard lock(s.mutex);
    s.CloseLocked();
    // Keeps a later first trace from reading the environment over this choice.
    s.configured = true;
    s.level = level;
    if (path && *path) {
        s.out = std::fopen(path, "ae");
        s.ownsFile = s.out != nullptr;
    }
}

#pragma once
// Starts a program as a process of its own: the full path as its argv[0]
// and no other argument, no shell, the given working directory, this
// process's environment, a session of its own. It is never waited for and
// leaves no zombie behind; it outlives the starter.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class IProcessStarter {
public:
    virtual ~IProcessStarter() = default;
    // TRUE once the program runs; FALSE with the reason in error when it
    // could not be started (no such file, not executable, no such folder).
    virtual BOOL StartDetached(const char* path, const char* workingDir, CString& error) = 0;
};

// Fork, a second fork so that the program is nobody's child here, exec;
// an exec that fails writes its error into a pipe closed on exec, so the
// starter learns of it.
class CDetachedProcessStarter : public IProcessStarter {
public:
    BOOL StartDetached(const char* path, const char* workingDir, CString& error) override;
};

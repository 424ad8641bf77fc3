#pragma once
// The case watchdog every test program carries (CaseWatchdog.cpp).

namespace testsupport {

// Run by the watchdog's thread just before it ends a program whose case ran
// past its limit: what the program started that would outlive it (child
// processes) is ended there. One hook; a later call replaces it.
using CaseTimeoutHook = void (*)();
void SetCaseTimeoutHook(CaseTimeoutHook hook);

}  // namespace testsupport

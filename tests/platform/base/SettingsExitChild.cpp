// A program for the settings store's tests, ending as an editor ends: it
// points the default store at the file named first, sets "Last" under
// "Software\Exit.exe" to 1, 2, ... up to the count named second (its writer
// busy with the first of them meanwhile), prints "changed", and returns
// from main with 0 once SIGTERM comes.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/base/SettingsStore.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // Blocked before any thread starts, so that every thread leaves it to sigwait.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, nullptr);

    CSettingsStore& store = CSettingsStore::Default();
    store.SetFilePath(argv[1]);
    const int count = std::atoi(argv[2]);
    for (int i = 1; i <= count; ++i)
        store.SetNumber("Software\\Exit.exe", "Last", static_cast<DWORD>(i));
    std::printf("changed\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}

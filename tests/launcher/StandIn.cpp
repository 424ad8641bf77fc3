// A stand-in for an editor in the launcher's tests: it stays up until
// SIGTERM or SIGINT, then ends with 0.
#include <csignal>

int main()
{
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}

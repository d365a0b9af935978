#pragma once
// Passing a signal on to the handler that was installed before ours, for
// handlers that take only the signals that are theirs (a repaired page of
// the shared block, a crash inside a plug-in) and leave every other one as
// if they were not there.
#include <signal.h>

namespace lumio {

inline void passToPreviousHandler(const struct sigaction& before, int sig, siginfo_t* info, void* context) {
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) before.sa_sigaction(sig, info, context);
        return;
    }
    if (before.sa_handler == SIG_IGN) return;
    if (before.sa_handler != SIG_DFL && before.sa_handler) {
        before.sa_handler(sig);
        return;
    }
    // The default action: the faulting instruction runs again and ends the process.
    signal(sig, SIG_DFL);
}

} // namespace lumio

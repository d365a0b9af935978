#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "apps/lumio-listen/system.h"
#include "platform/posix/shared_block_posix.h"

namespace lumio::listen {

namespace {
std::atomic<int>* g_stop = nullptr;
void onStopSignal(int) {
    if (g_stop) g_stop->store(1);
}
} // namespace

void watchStopSignals(std::atomic<int>& stop) {
    g_stop = &stop;
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    // A meter piped into a program that ended is no reason to die mid-write.
    signal(SIGPIPE, SIG_IGN);
    // Whoever started us may have left them blocked.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}

void writeText(Stream stream, std::string_view text) {
    std::FILE* to = stream == Stream::Out ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

bool outputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

// Beside the block: in the runtime folder, or beside the shared memory.
std::string instanceLockPath() {
    const SharedBlockLocation where = userSharedBlockLocation();
    return (where.file ? where.name : "/dev/shm" + where.name) + ".listen.lock";
}

std::string programPath() {
    std::array<char, 4096> path{};
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

} // namespace lumio::listen

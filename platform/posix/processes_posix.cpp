// Starting a registered program on Linux: fork, then exec of exactly the
// program the command names, with its arguments as words (no shell). The
// child forks once more and leaves, so the program is nobody's child here
// and nothing needs to wait for it; it gets a session of its own and an
// empty signal mask (the saver blocks its ending signals in every thread).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"

namespace lumio {

bool runProgramCommand(const std::string& command) {
    const ProgramCommand split = splitProgramCommand(command);
    const std::string program(split.program);
    if (program.empty() || !fileExists(program) || access(program.c_str(), X_OK) != 0) return false;
    std::vector<std::string> words = splitArgumentWords(split.arguments);
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The exec's failure comes back through a pipe that a successful exec closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    sigset_t none;
    sigemptyset(&none);
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the parent has threads.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild > 0) _exit(0);
        if (grandchild < 0) {
            // Said like a failed exec, so the caller does not count it as started.
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
            _exit(127);
        }
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
    close(report[0]);
    return got == 0;
}

} // namespace lumio

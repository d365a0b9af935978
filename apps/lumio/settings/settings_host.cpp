/*
 * Carries out what the configuration pages ask for beyond their own controls. Questions, messages
 * and the help text go back to the window through the two callbacks given at construction. A
 * preview saver comes from the pane, once setPane() has supplied one. A full-screen test forks and
 * runs this program again, and the ChildSaver returned holds the pid through which the caller
 * polls, closes or kills it. FrameTimer fires nothing itself: the window polls it against SDL's
 * millisecond clock.
 */
#include "apps/lumio/settings/settings_host.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "apps/lumio/settings/preview_pane.h"
#include "platform/processes.h"
#include "runtime/services.h"

namespace lumio::app {

namespace {

// A full-screen test: a child `lumio --fullscreen`, ended by SIGTERM as its
// "close", which it takes as a clean end.
class ChildSaver final : public config::SaverProcess {
public:
    explicit ChildSaver(pid_t pid) : pid_(pid) {}
    ~ChildSaver() override {
        // Nobody asked it to stop: it ends when the user ends it; its exit
        // status is collected here so no zombie is left.
        if (!gone_) waitpid(pid_, nullptr, WNOHANG);
    }
    void waitUntilIdle(uint32_t) override {}
    // Polls every 10 ms, then once more after the last delay: ms = 50 gives five polls with delays
    // and a final one. On false the child has not been reaped and terminate() can still follow.
    bool close(uint32_t ms) override {
        if (gone_) return true;
        kill(pid_, SIGTERM);
        for (uint32_t waited = 0; waited < ms; waited += 10) {
            if (ended()) return true;
            SDL_Delay(10);
        }
        return ended();
    }
    void terminate() override {
        if (gone_) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        gone_ = true;
    }
    bool ended() override {
        // waitpid reports an ended child only once, so gone_ remembers it. It also keeps close()
        // and terminate() from signalling a pid that the system may have given to another process
        // since.
        if (!gone_ && waitpid(pid_, nullptr, WNOHANG) == pid_) gone_ = true;
        return gone_;
    }

private:
    pid_t pid_;
    bool gone_ = false;
};

std::string ownProgram() {
    char path[PATH_MAX + 1] = {};
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("lumio");
}

} // namespace

void FrameTimer::start(uint32_t ms) {
    armed_ = true;
    deadline_ = SDL_GetTicks() + ms;
}

// The signed difference survives the wrap of the 32-bit tick count. Started at 0xFFFFFFF0 with 32
// ms, the deadline is 0x10; at 0xFFFFFFF8 the difference is -24, not yet due, and at 0x10 it is 0,
// due. Asking does not disarm the timer: it stays due until stop() or a new start().
bool FrameTimer::due() const { return armed_ && static_cast<int32_t>(SDL_GetTicks() - deadline_) >= 0; }

uint32_t FrameTimer::remainingMs() const {
    if (!armed_) return 0;
    const int32_t left = static_cast<int32_t>(deadline_ - SDL_GetTicks());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

bool SettingsHost::askYesNo(std::string_view text, std::string_view caption, config::QuestionIcon) {
    return ask_(text, caption, true);
}

void SettingsHost::showMessage(std::string_view text, std::string_view caption) { ask_(text, caption, false); }

void SettingsHost::beep() { errorBeep(); }

void SettingsHost::sleep(uint32_t ms) { SDL_Delay(ms); }

std::unique_ptr<config::SaverProcess> SettingsHost::startPreview(config::PreviewPlace place) {
    if (place != kPanePlace || !pane_) return nullptr;
    return pane_->startSaver();
}

std::unique_ptr<config::SaverProcess> SettingsHost::startFullScreen() {
    const std::string program = ownProgram();
    const pid_t pid = fork();
    if (pid < 0) return nullptr;
    if (pid == 0) {
        // No signal stays blocked or ignored for the saver.
        sigset_t none;
        // The signal mask and ignored signals survive execv. With SIGTERM still blocked, close()
        // could not end the child and only terminate() would.
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--fullscreen"), nullptr};
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the parent, which has its ChildSaver already and sees just a child that ended.
        _exit(127);
    }
    return std::make_unique<ChildSaver>(pid);
}

void SettingsHost::openHelp(std::string_view topicPath) {
    notice_("There is no help file on Linux; the README's \"lumio settings\" section describes the pages" +
            (topicPath.empty() ? std::string(".") : " (asked for: " + std::string(topicPath) + ")."));
}

bool SettingsHost::runCommand(const std::string& command) { return runProgramCommand(command); }

} // namespace lumio::app

// lumio-listen: the sound publisher. It hears what the machine plays (the
// monitor of the default output on Linux, loopback capture of the default
// render device on Windows) and publishes its levels and 16 bands in the
// shared block, where the saver's sound sources read them.
//   lumio-listen [--meter] [--log FILE] [--companion | /PPLAY]
//   lumio-listen --register | --unregister
// Exit codes: 0 ended (a signal, or as a companion a saver's request), 1 the
// settings could not be written, 2 a bad argument, 3 another publisher
// already runs in this session.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "apps/lumio-listen/capture.h"
#include "apps/lumio-listen/listener.h"
#include "apps/lumio-listen/meter.h"
#include "apps/lumio-listen/publish.h"
#include "apps/lumio-listen/system.h"
#include "base/version.h"
#include "platform/process_lock.h"
#include "platform/settings_store.h"
#include "runtime/companion.h"
#include "store/settings.h"

namespace lumio::listen {

namespace {

constexpr int kExitSettings = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAlreadyRunning = 3;
// The meter's pace: a terminal picture ten times a second, a line a second elsewhere.
constexpr std::chrono::milliseconds kScreenEvery{100};
constexpr std::chrono::milliseconds kLineEvery{1000};
constexpr uint32_t kWatchWaitMs = 100;

std::atomic<int> g_stop{0};

struct Args {
    bool meter = false;
    bool companion = false;
    bool registerCompanion = false, unregisterCompanion = false;
    std::string log;
};

void usage(Stream to) {
    writeText(to, "usage: lumio-listen [--meter] [--log FILE] [--companion | /PPLAY]\n"
                  "       lumio-listen --register | --unregister\n"
                  "  (no option)   publish what this machine plays to the saver's shared block until ended\n"
                  "  --meter       also show the levels and bands live (or those of the publisher that runs)\n"
                  "  --log FILE    add every message to FILE as well\n"
                  "  --companion   run as a saver's companion: leave when the saver that started it ends\n"
                  "                (/PPLAY, as a saver starts its companion, means the same)\n"
                  "  --register    make this program the saver's companion and turn \"AutoRun\" on\n"
                  "  --unregister  no companion any more, \"AutoRun\" off\n");
}

// Answers -1 to go on, else the exit code.
int parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(Stream::Out);
            return 0;
        }
        if (arg == "--version") {
            writeText(Stream::Out, "lumio-listen " + formatVersion(productVersion()) + "\n");
            return 0;
        }
        if (arg == "--meter") {
            a.meter = true;
        } else if (arg == "--companion" || arg == "/PPLAY" || arg == "/pplay") {
            a.companion = true;
        } else if (arg == "--register") {
            a.registerCompanion = true;
        } else if (arg == "--unregister") {
            a.unregisterCompanion = true;
        } else if (arg == "--log" && i + 1 < argc) {
            a.log = argv[++i];
        } else {
            writeText(Stream::Err, "lumio-listen: bad argument " + std::string(arg) + "\n");
            usage(Stream::Err);
            return kExitUsage;
        }
    }
    if (a.registerCompanion && a.unregisterCompanion) {
        writeText(Stream::Err, "lumio-listen: --register or --unregister, not both\n");
        return kExitUsage;
    }
    return -1;
}

// Messages go to standard error and, with --log, to that file too.
class Messages {
public:
    explicit Messages(const std::string& logPath) {
        if (!logPath.empty()) log_.reset(std::fopen(logPath.c_str(), "a"));
        if (!logPath.empty() && !log_) say("the log file " + logPath + " cannot be written; messages go here only");
    }
    void say(std::string_view text) {
        const std::string line = "lumio-listen: " + std::string(text) + "\n";
        writeText(Stream::Err, line);
        if (log_) {
            std::fwrite(line.data(), 1, line.size(), log_.get());
            std::fflush(log_.get());
        }
        ++said_;
    }
    int said() const { return said_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> log_;
    int said_ = 0;
};

// The meter on standard output: redrawn in place on a terminal, a line at a
// time elsewhere. A message in between starts a fresh picture below it.
class MeterOutput {
public:
    explicit MeterOutput(const Messages& messages) : messages_(messages), terminal_(outputIsTerminal()) {}
    void show(const SoundFrame& frame) {
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) return;
        next_ = now + (terminal_ ? kScreenEvery : kLineEvery);
        const MeterReading reading = meterReading(frame);
        if (terminal_) {
            const bool redraw = drawn_ && messages_.said() == saidAtLastDraw_;
            writeText(Stream::Out, meterScreen(reading, redraw));
            drawn_ = true;
            saidAtLastDraw_ = messages_.said();
        } else {
            writeText(Stream::Out, meterLine(reading));
        }
    }

private:
    const Messages& messages_;
    bool terminal_;
    bool drawn_ = false;
    int saidAtLastDraw_ = 0;
    std::chrono::steady_clock::time_point next_{};
};

int registerCompanion(bool on, Messages& messages) {
    SettingsStore& store = settingsStore();
    bool ok = true;
    std::string what;
    if (on) {
        // Quoted, so a path with blanks names the whole program.
        const std::string command = "\"" + programPath() + "\"";
        ok = store.createKey(RegRoot::LocalMachine, kCompanionKeyPath) == kRegOk &&
             store.writeString(RegRoot::LocalMachine, kCompanionKeyPath, "", command) == kRegOk;
        what = "the saver's companion is now " + command;
    } else {
        const int32_t rc = store.deleteValue(RegRoot::LocalMachine, kCompanionKeyPath, "");
        ok = rc == kRegOk || !store.readString(RegRoot::LocalMachine, kCompanionKeyPath, "");
        what = "the saver has no companion now";
    }
    ok = ok && CreateSaverKey() && SetSaverInt("AutoRun", on ? 1 : 0, kRegDword);
    if (!ok) {
        messages.say("the saver's settings cannot be written");
        return kExitSettings;
    }
    messages.say(what + std::string(on ? "; \"AutoRun\" is on" : "; \"AutoRun\" is off"));
    return 0;
}

// Another publisher runs: the meter shows what it publishes.
int watchBlock(MeterOutput& meter, Messages& messages) {
    SharedBlockRefusal why = SharedBlockRefusal::None;
    SharedBlockPtr mapping = openSharedBlock(&why);
    if (!mapping) {
        messages.say("the shared block " + sharedBlockWhere() + " cannot be had");
        return kExitAlreadyRunning;
    }
    messages.say("another lumio-listen publishes in this session; showing what it publishes");
    SharedBlock block = sharedBlockView(*mapping);
    uint32_t seen = block.newFrameCounter();
    while (g_stop.load() == 0) {
        waitForNewFrame(*mapping, seen, kWatchWaitMs);
        seen = block.newFrameCounter();
        meter.show(frameFromBlock(block));
    }
    return 0;
}

int run(int argc, char** argv) {
    Args args;
    if (const int rc = parseArgs(argc, argv, args); rc >= 0) return rc;
    Messages messages(args.log);
    if (args.registerCompanion || args.unregisterCompanion) return registerCompanion(args.registerCompanion, messages);

    watchStopSignals(g_stop);
    MeterOutput meter(messages);
    bool held = false;
    const std::unique_ptr<ProcessLock> instance = takeProcessLock(instanceLockPath(), &held);
    if (!instance && held) {
        if (args.meter) return watchBlock(meter, messages);
        messages.say("another lumio-listen already publishes in this session");
        return kExitAlreadyRunning;
    }
    const std::unique_ptr<CaptureSource> capture = makeCaptureSource();
    ListenerSetup setup;
    setup.capture = capture.get();
    setup.openBlock = [](SharedBlockRefusal* why) { return openSharedBlock(why); };
    setup.blockWhere = sharedBlockWhere();
    setup.say = [&messages](std::string_view text) { messages.say(text); };
    if (args.meter) setup.onFrame = [&meter](const SoundFrame& frame) { meter.show(frame); };
    setup.stop = &g_stop;
    setup.companion = args.companion;
    return runListener(setup);
}

} // namespace

} // namespace lumio::listen

int main(int argc, char** argv) { return lumio::listen::run(argc, argv); }

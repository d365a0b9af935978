// The wallpaper on Linux: the pictures folder, and the desktop's own command.
#include "platform/posix/wallpaper_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/files.h"
#include "platform/wallpaper.h"

// Sets a picture as the wallpaper by starting the desktop's own command-line tools and judging
// them by their exit codes. setDesktopWallpaper works out the desktop from the environment, gets a
// list of alternatives for it and tries them in order until one succeeds. The functions in the
// wallpaper namespace only turn strings into command lists and start nothing. runProgram does the
// running, and its caller blocks until the program has ended or been killed. XFCE needs one step
// more: a listing is run first and its output decides the commands.
extern char** environ;

namespace lumio {

namespace {

// A desktop command that has not answered by then is not waiting for us.
constexpr int kCommandTimeoutMs = 5000;
// 1048576 bytes. What a program writes beyond this is still read, but dropped.
constexpr std::size_t kOutputLimit = 1u << 20;
constexpr std::string_view kXfceChannel = "xfce4-desktop";

} // namespace

namespace wallpaper {

namespace {

// Compares whole entries, not parts of them, and lowers only the list's side, so the names passed
// in must already be in lower case. "ubuntu:GNOME" is tried as "ubuntu", then as "gnome".
bool listNames(std::string_view list, std::initializer_list<std::string_view> names) {
    while (!list.empty()) {
        const std::size_t end = list.find(':');
        std::string entry(list.substr(0, end));
        for (char& c : entry) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::string_view n : names)
            if (entry == n) return true;
        // On the last entry find gave npos, which substr took as "the rest"; going on to
        // remove_prefix would wrap npos + 1 to 0 and loop forever.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// The order of the tests decides, not the order in the list: "GNOME:KDE" gives Kde, because that
// family is tested before Gnome.
Desktop desktopOf(std::string_view names) {
    if (listNames(names, {"x-cinnamon", "cinnamon"})) return Desktop::Cinnamon;
    if (listNames(names, {"mate"})) return Desktop::Mate;
    if (listNames(names, {"xfce", "xubuntu"})) return Desktop::Xfce;
    if (listNames(names, {"kde", "plasma", "plasmawayland"})) return Desktop::Kde;
    if (listNames(names, {"gnome", "gnome-classic", "gnome-xorg", "ubuntu", "unity", "pantheon", "budgie",
                          "budgie-desktop"}))
        return Desktop::Gnome;
    return Desktop::None;
}

// A JavaScript string literal of the text (for Plasma's scripting).
std::string scriptString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Marks all commands as required; a caller then sets the optional ones by index. The flags are
// sized before the move empties `commands`, and runAll relies on both lists having the same
// length.
Alternative all(std::vector<Command> commands) {
    Alternative a;
    a.optional.assign(commands.size(), false);
    a.commands = std::move(commands);
    return a;
}

} // namespace

Desktop detectDesktop(std::string_view currentDesktop, std::string_view session, bool xDisplay) {
    if (const Desktop d = desktopOf(currentDesktop); d != Desktop::None) return d;
    if (const Desktop d = desktopOf(session); d != Desktop::None) return d;
    // A name that is set but not recognised gives None even with an X display: some desktop is
    // running, so the bare X tools are not tried.
    return currentDesktop.empty() && session.empty() && xDisplay ? Desktop::BareX : Desktop::None;
}

const char* desktopName(Desktop desktop) {
    switch (desktop) {
    case Desktop::Gnome: return "GNOME";
    case Desktop::Cinnamon: return "Cinnamon";
    case Desktop::Mate: return "MATE";
    case Desktop::Xfce: return "XFCE";
    case Desktop::Kde: return "KDE Plasma";
    case Desktop::BareX: return "an X session without a desktop";
    case Desktop::None: break;
    }
    return "no desktop";
}

std::string fileUri(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::vector<Alternative> wallpaperAlternatives(Desktop desktop, const std::string& path) {
    const std::string uri = fileUri(path);
    auto gsettings = [](std::string schema, std::string key, std::string value) {
        return Command{"gsettings", "set", std::move(schema), std::move(key), std::move(value)};
    };
    switch (desktop) {
    case Desktop::Gnome: {
        // The dark style's picture is a key of GNOME 42 and later.
        Alternative a = all({gsettings("org.gnome.desktop.background", "picture-options", "wallpaper"),
                             gsettings("org.gnome.desktop.background", "picture-uri", uri),
                             gsettings("org.gnome.desktop.background", "picture-uri-dark", uri)});
        // Index 2 is the picture-uri-dark command above; it must follow if the order of the
        // commands changes.
        a.optional[2] = true;
        return {a};
    }
    case Desktop::Cinnamon:
        return {all({gsettings("org.cinnamon.desktop.background", "picture-options", "wallpaper"),
                     gsettings("org.cinnamon.desktop.background", "picture-uri", uri)})};
    case Desktop::Mate:
        // MATE's key takes the plain path, where the GNOME and Cinnamon keys take the URI.
        return {all({gsettings("org.mate.background", "picture-options", "wallpaper"),
                     gsettings("org.mate.background", "picture-filename", path)})};
    case Desktop::Kde: {
        // Plasma 6 takes a fill mode; Plasma 5 only the picture; older ones
        // through the shell's scripting.
        const std::string script =
            "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i];"
            " d.wallpaperPlugin = \"org.kde.image\"; d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
            " d.writeConfig(\"Image\", " + scriptString(uri) + "); d.writeConfig(\"FillMode\", 3); }";
        // A later entry runs only when the one before it failed, and a program that is not
        // installed counts as failed. The three qdbus names carry the same script.
        std::vector<Alternative> out;
        out.push_back(all({{"plasma-apply-wallpaperimage", "--fill-mode", "tile", path}}));
        out.push_back(all({{"plasma-apply-wallpaperimage", path}}));
        for (const char* qdbus : {"qdbus", "qdbus-qt5", "qdbus6"})
            out.push_back(all({{qdbus, "org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", script}}));
        return out;
    }
    case Desktop::BareX:
        return {all({{"feh", "--no-fehbg", "--bg-tile", path}}), all({{"nitrogen", "--set-tiled", "--save", path}})};
    case Desktop::Xfce: // its commands depend on what it lists (xfceCommands)
    case Desktop::None: break;
    }
    return {};
}

std::vector<Command> xfceCommands(std::string_view listing, const std::string& path) {
    constexpr std::string_view image = "/last-image";
    auto set = [&](const std::string& property, const char* type, const std::string& value) {
        // With -n the property is created when it does not exist yet, which is why a type has to
        // be given.
        return Command{"xfconf-query", "-c", std::string(kXfceChannel), "-p", property, "-n", "-t", type, "-s", value};
    };
    std::vector<Command> out;
    auto both = [&](const std::string& property) {
        out.push_back(set(property, "string", path));
        // Swaps the 11 characters of "/last-image" for the sibling property:
        // "/backdrop/screen0/monitor0/workspace0/last-image" gives
        // "/backdrop/screen0/monitor0/workspace0/image-style".
        out.push_back(set(property.substr(0, property.size() - image.size()) + "/image-style", "int", "2"));
    };
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        std::string_view line = listing.substr(0, end);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        if (line.starts_with("/backdrop/") && line.ends_with(image)) both(std::string(line));
        if (end == std::string_view::npos) break;
        listing.remove_prefix(end + 1);
    }
    // Also reached when the listing could not be had, since the caller then passes an empty one.
    // The result therefore always holds at least two commands.
    if (out.empty()) both("/backdrop/screen0/monitor0/workspace0/last-image");
    return out;
}

} // namespace wallpaper

namespace {

// exitCode is also -1 for a program that never started; `started` tells the two apart.
struct Ran {
    bool started = false;
    int exitCode = -1; // -1: killed or timed out
    std::string output;
};

int elapsedMs(const timespec& since) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s is 1000 - 800 =
    // 200 ms.
    return static_cast<int>((now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000);
}

// Runs a program found on PATH with its arguments (no shell), its output
// kept, its errors dropped, with the signals this process blocks given back
// to their defaults; waits at most kCommandTimeoutMs, then kills it.
Ran runProgram(const wallpaper::Command& command) {
    Ran ran;
    int out[2];
    // Close-on-exec keeps both pipe ends out of the child except for the copy made as its
    // descriptor 1. The parent closes its own write end after the spawn, as otherwise the read
    // below would never see the end of the output.
    if (command.empty() || ::pipe2(out, O_CLOEXEC) != 0) return ran;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // Ignored signals and the signal mask both survive an exec, so without this a tool could
    // inherit, say, an ignored SIGPIPE.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    // The pointers lead into the strings of `command`, which outlives the spawn.
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return ran;
    }
    ran.started = true;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    char buf[4096];
    bool timedOut = false;
    while (true) {
        // Measured from the start each time round, so a program that keeps writing does not extend
        // its time.
        const int left = kCommandTimeoutMs - elapsedMs(start);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Reading goes on past the limit so that the program does not block on a full pipe. The
        // size is tested before appending, so the output can exceed the limit by less than one
        // buffer.
        if (ran.output.size() < kOutputLimit) ran.output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    // Output closed: the program ends (or left a child holding it, which is
    // not ours to wait for).
    while (!timedOut) {
        // Polled without blocking, because a program may close its output and keep running. The
        // time limit still counts from the start, not from here.
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) {
            ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return ran;
        }
        if (w < 0 && errno != EINTR) return ran;
        if (elapsedMs(start) >= kCommandTimeoutMs) timedOut = true;
        else ::usleep(5000);
    }
    ::kill(pid, SIGKILL);
    // Collects the killed child so that it does not remain as a zombie. exitCode stays -1, which
    // callers take as a failure.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ran;
}

// Runs the commands in order; false at the first that fails and is not optional.
bool runAll(const wallpaper::Alternative& alternative, bool& anyStarted) {
    // Commands that ran before a failing one are not undone. anyStarted is only ever raised, so it
    // gathers over all the alternatives tried.
    for (std::size_t i = 0; i < alternative.commands.size(); ++i) {
        const Ran ran = runProgram(alternative.commands[i]);
        anyStarted = anyStarted || ran.started;
        if (ran.exitCode != 0 && !alternative.optional[i]) return false;
    }
    return true;
}

} // namespace

std::string wallpaperFolder() { return defaultPictureFolder(); }

WallpaperAnswer setDesktopWallpaper(const std::string& path) {
    using namespace wallpaper;
    auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    const Desktop desktop = detectDesktop(env("XDG_CURRENT_DESKTOP"), env("DESKTOP_SESSION"), !env("DISPLAY").empty());
    WallpaperAnswer answer;
    if (desktop == Desktop::None) {
        answer.why = "no desktop that takes a wallpaper from a command was found (GNOME, Cinnamon, MATE, XFCE, "
                     "KDE Plasma, or feh or nitrogen in a bare X session)";
        return answer;
    }
    std::vector<Alternative> alternatives = wallpaperAlternatives(desktop, path);
    if (desktop == Desktop::Xfce) {
        // The limit applies to each program, not to the whole call: on KDE, five alternatives of
        // one command could take about 25 seconds. The XFCE listing has its own limit too.
        const Ran listed = runProgram({"xfconf-query", "-c", std::string(kXfceChannel), "-l"});
        // A failed listing is passed on as empty, even if it wrote something, so the default
        // monitor's property is tried.
        alternatives.push_back(all(xfceCommands(listed.exitCode == 0 ? listed.output : "", path)));
    }
    bool anyStarted = false;
    for (const Alternative& a : alternatives)
        if (runAll(a, anyStarted)) {
            answer.set = true;
            return answer;
        }
    // Separates tools that ran and failed from tools that could not be started at all, such as
    // those not installed.
    answer.why = std::string(anyStarted ? "the commands of " : "none of the commands of ") + desktopName(desktop) +
                 (anyStarted ? " did not take it" : " could be run");
    return answer;
}

} // namespace lumio

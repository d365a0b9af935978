/*
 * Turns the saver's command line, plus a window id handed over by XScreenSaver, into a SaverArgs.
 * A loop matches each word against the option table and notes which kinds of window were asked
 * for; the checks after it reject combinations and settle the screen mode. The first problem stops
 * the parse with false and a message, and `a` may then be partly filled.
 */
#include "apps/lumio/host/saver_args.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace lumio {

namespace {

enum class Opt { FullScreen, Window, Root, WindowId, Display, Fps, Delay, Install, Visual };

// The options and whether a value follows.
struct OptionRow {
    std::string_view name;
    Opt opt;
    bool takesValue;
};
constexpr OptionRow kOptions[] = {
    {"fullscreen", Opt::FullScreen, false}, {"window", Opt::Window, false},
    {"root", Opt::Root, false},             {"window-id", Opt::WindowId, true},
    {"display", Opt::Display, true},        {"fps", Opt::Fps, false},
    {"delay", Opt::Delay, true},
    // XScreenSaver's colormap and visual choices: the saver keeps the
    // visual of the window it draws into and makes its own colormap where
    // the visual needs one.
    {"install", Opt::Install, false},       {"visual", Opt::Visual, true},
};

bool parseWindowId(const char* text, uint64_t& id) {
    // A leading minus is refused here because strtoull would wrap it into a large number.
    if (!text || !*text || text[0] == '-') return false;
    // strtoull does not clear errno on success, so an old value would look like an overflow.
    errno = 0;
    char* end = nullptr;
    // Base 0 reads decimal, 0x for hexadecimal and a leading 0 as octal. Zero is refused below
    // because it stands for no window.
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (errno != 0 || *end != '\0' || v == 0) return false;
    id = v;
    return true;
}

bool parseMicros(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end test refuses trailing text such as "20ms"; a number beyond 32 bits fails through
    // `ec`.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

uint32_t animationDelayForMicros(uint32_t micros) {
    // Widened to 64 bits so that adding 50 cannot wrap near the top of the range.
    const uint64_t ms10 = (uint64_t{micros} + 50) / 100; // tenths of a millisecond
    // From 10 ms up the result is 15 plus a tenth of the milliseconds: 20000 µs gives 200, then
    // 1750 / 100 = 17. Below that it is 1.6 per millisecond: 5000 µs gives 50, then 850 / 100 = 8.
    // Both give 16 where they meet.
    if (ms10 >= 100) return static_cast<uint32_t>((ms10 + 1500 + 50) / 100);
    return static_cast<uint32_t>((ms10 * 16 + 50) / 100);
}

bool parseSaverArgs(int argc, const char* const* argv, const char* handedWindow, SaverArgs& a, std::string& error) {
    bool fullScreen = false, ownWindow = false, root = false, windowGiven = false;
    // Starts at 0, so the caller passes the words without the program's name.
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" counts as a display file, not an option.
        if (arg.size() < 2 || arg[0] != '-') {
            if (!a.file.empty()) {
                error = "one display file at a time (\"" + a.file + "\" and \"" + std::string(arg) + "\")";
                return false;
            }
            a.file = arg;
            continue;
        }
        // One dash or two mean the same: -root and --root.
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        std::string_view value;
        bool inlineValue = false;
        // Splits at the first '=', so a value may contain more of them.
        if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (r.name == name) row = &r;
        if (!row) {
            error = "unknown option " + std::string(arg) + " (lumio --help lists them)";
            return false;
        }
        if (row->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like, even if it starts with a dash.
            value = argv[++i];
        } else if (!row->takesValue && inlineValue) {
            error = "--" + std::string(row->name) + " takes no value";
            return false;
        }
        switch (row->opt) {
        case Opt::FullScreen: fullScreen = true; break;
        case Opt::Window: ownWindow = true; break;
        case Opt::Root: root = true; break;
        case Opt::WindowId: {
            // strtoull needs a terminated string, which a string_view does not promise.
            const std::string text(value);
            if (!parseWindowId(text.c_str(), a.windowId)) {
                error = "\"" + text + "\" is not a window id (give it in decimal or as 0x...)";
                return false;
            }
            windowGiven = true;
            break;
        }
        case Opt::Display:
            if (value.empty()) {
                error = "--display needs the name of a display (lumio list names them)";
                return false;
            }
            a.display = value;
            break;
        case Opt::Fps: a.showFrameRate = true; break;
        case Opt::Delay: {
            uint32_t micros = 0;
            if (!parseMicros(value, micros)) {
                error = "\"" + std::string(value) + "\" is not a delay (microseconds between frames, 0 or more)";
                return false;
            }
            a.animationDelay = animationDelayForMicros(micros);
            break;
        }
        case Opt::Install:
        // Accepted without effect; the value of --visual has already been consumed above.
        case Opt::Visual: break;
        }
    }
    if (!a.display.empty() && !a.file.empty()) {
        error = "give a display name or a display file, not both";
        return false;
    }
    // Each true counts as 1, and root with a window id counts once: --window --root makes 2 and is
    // refused, --root --window-id=0x1 makes 1.
    if (fullScreen + ownWindow + (root || windowGiven) > 1) {
        error = "--fullscreen, --window and --root or --window-id exclude each other";
        return false;
    }
    a.mode = fullScreen ? ScreenMode::FullScreen : ScreenMode::Window;
    // XScreenSaver names the window it hands over in the environment; a
    // window of one's own asked for on the command line stays one.
    if (!windowGiven && !fullScreen && !ownWindow && handedWindow && *handedWindow) {
        if (!parseWindowId(handedWindow, a.windowId)) {
            error = "XSCREENSAVER_WINDOW=\"" + std::string(handedWindow) + "\" is not a window id";
            return false;
        }
        windowGiven = true;
    }
    // Overrides the mode set above. With --root and no id from either source, the mode is Foreign
    // with window id 0.
    if (windowGiven || root) a.mode = ScreenMode::Foreign;
    if (!windowGiven) a.windowId = 0;
    return true;
}

} // namespace lumio

// The saver's command line as XScreenSaver, its settings preview and users
// give it.
#include <gtest/gtest.h>

#include <vector>

#include "apps/lumio/host/saver_args.h"

namespace lumio {
namespace {

struct Parsed {
    bool ok = false;
    SaverArgs args;
    std::string error;
};

// The arguments start at the first option, with no program name before them. The handed text plays
// the part of XSCREENSAVER_WINDOW, null when unset, so no test has to change the process
// environment. An empty list may give a null data pointer, so the count of 0 has to be enough for
// the parser.
Parsed parse(std::vector<const char*> argv, const char* handed = nullptr) {
    Parsed p;
    p.ok = parseSaverArgs(static_cast<int>(argv.size()), argv.data(), handed, p.args, p.error);
    return p;
}

// A windowId of 0 does not tell the modes apart: it goes with an own window, with full screen and
// with the root window, so mode is checked as well.
struct WhereCase {
    std::vector<const char*> argv;
    const char* handed;
    ScreenMode mode;
    uint64_t windowId;
};

TEST(SaverArgs, WhereItDraws) {
    // Window numbers come in hexadecimal or decimal: 4194305 is 0x400001. An explicit window id
    // beats the handed one, and the handed one counts only if neither an own window nor full
    // screen was asked for.
    const WhereCase cases[] = {
        {{}, nullptr, ScreenMode::Window, 0},
        {{"--window"}, "0x400001", ScreenMode::Window, 0}, // asked for: its own window all the same
        {{"-fullscreen"}, nullptr, ScreenMode::FullScreen, 0},
        {{"--fullscreen"}, "0x400001", ScreenMode::FullScreen, 0},
        {{"-root"}, nullptr, ScreenMode::Foreign, 0}, // 0: the root window
        {{"--root"}, "0x400001", ScreenMode::Foreign, 0x400001},
        {{}, "4194305", ScreenMode::Foreign, 0x400001}, // XScreenSaver's window without --root
        {{"-window-id", "0x2a"}, nullptr, ScreenMode::Foreign, 42},
        {{"--window-id=42"}, nullptr, ScreenMode::Foreign, 42},
        // The settings preview appends its window to the command line it was
        // given, and the window given wins over --root and the environment.
        {{"--root", "--window-id", "0x2a"}, "0x400001", ScreenMode::Foreign, 42},
        {{"-window-id", "42", "-root"}, nullptr, ScreenMode::Foreign, 42},
    };
    for (const WhereCase& c : cases) {
        std::string line;
        for (const char* a : c.argv) line += std::string(a) + " ";
        SCOPED_TRACE(line + (c.handed ? std::string("XSCREENSAVER_WINDOW=") + c.handed : ""));
        const Parsed p = parse(c.argv, c.handed);
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.args.mode, c.mode);
        EXPECT_EQ(p.args.windowId, c.windowId);
    }
}

TEST(SaverArgs, HackOptionsWithOneOrTwoDashes) {
    for (const char* dash : {"-", "--"}) {
        // Named strings, because the argument list keeps only their c_str pointers, which must
        // stay valid until the parser has run.
        const std::string fps = std::string(dash) + "fps", delay = std::string(dash) + "delay",
                          install = std::string(dash) + "install", visual = std::string(dash) + "visual",
                          display = std::string(dash) + "display";
        // The install and visual options must be accepted though no field is checked for them. The
        // word "default" has to be consumed as the visual's value, or it would be left over as a
        // file name beside the display name.
        const Parsed p = parse({"-root", fps.c_str(), delay.c_str(), "20000", install.c_str(), visual.c_str(),
                                "default", display.c_str(), "[D] Bezier"});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(p.args.showFrameRate);
        ASSERT_TRUE(p.args.animationDelay.has_value());
        EXPECT_EQ(*p.args.animationDelay, 17u); // 10 x 17 - 150 = 20 ms a frame
        EXPECT_EQ(p.args.display, "[D] Bezier");
    }
    const Parsed plain = parse({"--display=[D] Plasma", "My.LUM"});
    ASSERT_FALSE(plain.ok); // a name and a file
    const Parsed file = parse({"My.LUM"});
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.args.file, "My.LUM");
    EXPECT_FALSE(file.args.showFrameRate);
    EXPECT_FALSE(file.args.animationDelay.has_value());
}

// Fractions must not be cut off. 624 microseconds is 0.624 ms, and 0.624 x 16 / 10 = 0.998 gives
// 1, where truncation would give 0; likewise 9374 gives 15, not 14. The largest input checks for
// overflow: adding 150000 microseconds to it in 32 bits would wrap.
TEST(SaverArgs, DelayMapsOntoTheRunsPauses) {
    // Below 16 the run pauses 10 ms in d of 16 frames; from 16, 10 d - 150 ms.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {624, 1}, {5000, 8}, {9374, 15}, {10000, 16}, {20000, 17}, {100000, 25}, {4294967295u, 429512},
    };
    for (const auto& [micros, delay] : cases) EXPECT_EQ(animationDelayForMicros(micros), delay) << micros;
}

TEST(SaverArgs, RefusalsSayWhatIsWrong) {
    // Each text is a fragment the message must contain, so the rest of the wording may change.
    // Zero is refused as a typed window id, and a number must be used up to its last character,
    // which is why 0x2ag fails.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--window-id"}, "needs a value"},
        {{"--window-id", "0"}, "not a window id"},
        {{"--window-id", "-5"}, "not a window id"},
        {{"--window-id", "0x2ag"}, "not a window id"},
        {{"--delay", "fast"}, "not a delay"},
        {{"--delay", "-1"}, "not a delay"},
        {{"--display"}, "needs a value"},
        {{"--display="}, "needs the name"},
        {{"--fps=1"}, "takes no value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--fullscreen", "--root"}, "exclude each other"},
        {{"--window", "--window-id", "7"}, "exclude each other"},
        {{"a.LUM", "b.LUM"}, "one display file at a time"},
    };
    for (const auto& [argv, words] : cases) {
        const Parsed p = parse(argv);
        EXPECT_FALSE(p.ok) << argv[0];
        EXPECT_NE(p.error.find(words), std::string::npos) << p.error;
        // Errors must stay on a single line.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
    // A bad value from the environment is refused too, not ignored. The message has to name the
    // variable, since the user typed no option it could point to.
    const Parsed handed = parse({}, "window");
    EXPECT_FALSE(handed.ok);
    EXPECT_NE(handed.error.find("XSCREENSAVER_WINDOW"), std::string::npos);
}

} // namespace
} // namespace lumio

// `lumio render` and `lumio list`: headless, reproducible renders of a
// display into numbered 8-bit PNG files or an animated GIF, and the displays
// of the settings folder.
#include "apps/lumio/render.h"

#include <lodepng.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/lumio/exit_codes.h"
#include "apps/lumio/host/gif_file.h"
#include "platform/files.h"
#include "runtime/display_run.h"
#include "runtime/render.h"
#include "runtime/saver_start.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio::app {

namespace {

// A refusal of the arguments, in one line.
int refuse(const char* what, std::string_view detail) {
    std::fprintf(stderr, "lumio render: %s%.*s (lumio render --help lists the options)\n", what,
                 static_cast<int>(detail.size()), detail.data());
    return kExitUsage;
}

// from_chars takes no sign or leading space here and reports overflow, so "-1" and "4294967296"
// fail. It stops at the first non-digit, so the end test is what refuses "12x"; out may already
// hold 12 by then, and counts only when the answer is true.
bool parseNumber(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" fails because "480x2" is
// no number. width and height are written only on success.
bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    uint32_t w = 0, h = 0;
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    // The range is tested while the values are still unsigned, so the casts below cannot turn a
    // huge number negative.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kRenderMaxSide) || h > static_cast<uint32_t>(kRenderMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

struct RenderArgs {
    std::string display;
    // These values hold for each option left out. The seed is a fixed 1 rather than the clock, so
    // a plain repeat of the command asks for the same run.
    RenderRequest request{.width = 640, .height = 480, .frames = 100, .every = 1, .seed = 1};
    std::string out; // PNG files into this folder
    std::string gif; // one animated GIF
};

// Answers 0 when the arguments are sound, else the exit code (after a message).
// Every option takes one dash or two, its value as the next word or after "=".
int parseRenderArgs(int argc, char** argv, RenderArgs& args) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" is refused here too, which leaves arg[1] readable on the next line.
        if (arg.size() < 2 || arg[0] != '-') return refuse("unexpected argument ", arg);
        std::string_view opt = arg.substr(arg[1] == '-' ? 2 : 1), value;
        // The one option without a value, so it is matched before a value is fetched; otherwise it
        // would swallow the next word. "--overlays=1" does not match here and ends as an unknown
        // option.
        if (opt == "overlays") {
            args.request.overlays = true;
            continue;
        }
        // Only the first "=" splits, so "--out=a=b" names the folder "a=b". Without one the next
        // word is the value even if it starts with a dash: "--out --gif" names a folder "--gif".
        if (const std::size_t eq = opt.find('='); eq != std::string_view::npos) {
            value = opt.substr(eq + 1);
            opt = opt.substr(0, eq);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refuse("a value is missing after ", arg);
        }
        bool ok = true;
        if (opt == "display") {
            args.display = value;
            ok = !value.empty();
        } else if (opt == "size") {
            if (!parseSize(value, args.request.width, args.request.height))
                return refuse(("give the size as WIDTHxHEIGHT, each 1.." + std::to_string(kRenderMaxSide) + ", not ").c_str(),
                              value);
        } else if (opt == "frames") {
            ok = parseNumber(value, args.request.frames) && args.request.frames > 0;
        } else if (opt == "seed") {
            ok = parseNumber(value, args.request.seed);
        } else if (opt == "every") {
            ok = parseNumber(value, args.request.every) && args.request.every > 0;
        } else if (opt == "out") {
            args.out = value;
            ok = !value.empty();
        } else if (opt == "gif") {
            args.gif = value;
            ok = !value.empty();
        } else {
            return refuse("unknown option ", arg);
        }
        // The branches only set ok, so one message serves them all; size answers for itself
        // because it has to state its range.
        if (!ok) return refuse(("bad value for --" + std::string(opt) + ": ").c_str(), value);
    }
    // Tested after the loop because options come in any order. Both targets may be given, and each
    // frame then goes to both.
    if (args.out.empty() && args.gif.empty()) return refuse("say where the frames go: --out DIR or --gif FILE", "");
    return 0;
}

// One frame as an 8-bit PNG whose colour table is the frame's colours.
bool writePng(const std::string& path, const gfx::Surface& picture, const gfx::ColourTable& colours) {
    lodepng::State state;
    // info_raw describes the pixels handed in and info_png the file to be made. Both get the same
    // palette mode, so the frame values pass through without conversion.
    for (LodePNGColorMode* mode : {&state.info_png.color, &state.info_raw}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = 8;
        for (uint32_t c : colours)
            lodepng_palette_add(mode, static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                static_cast<unsigned char>(c), 255);
    }
    // Left on, lodepng would choose a colour type and depth of its own from the picture, and the
    // file might no longer carry the full table.
    state.encoder.auto_convert = 0;
    const auto w = static_cast<std::size_t>(picture.width()), h = static_cast<std::size_t>(picture.height());
    std::vector<unsigned char> pixels(w * h);
    // lodepng reads 8-bit rows laid end to end, so they are gathered through row() whatever the
    // surface's own spacing is.
    for (std::size_t y = 0; y < h; ++y)
        std::copy_n(picture.row(static_cast<int>(y)), w, pixels.begin() + static_cast<std::ptrdiff_t>(y * w));
    std::vector<unsigned char> png;
    if (lodepng::encode(png, pixels, static_cast<unsigned>(w), static_cast<unsigned>(h), state) != 0) return false;
    return writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

// A display named by a file path rather than by name: it contains a folder
// separator or names an existing file.
bool namesAFile(const std::string& display) {
    // A slash decides even when nothing exists at that path, so the user hears of a missing file
    // and not of an unknown name. A bare word that names an existing file wins over a stored
    // display of the same name.
    if (display.find('/') != std::string::npos) return true;
    return fileExists(display);
}

} // namespace

int runRender(int argc, char** argv) {
    RenderArgs args;
    // Arguments are judged before the store or the disk is touched, so a mistyped command changes
    // nothing.
    if (const int bad = parseRenderArgs(argc, argv, args)) return bad;

    StoreLink link;
    link.ignoreBlankTimeout(true);
    TestDisplayInstall installed;
    if (!args.display.empty()) {
        // On a first run this creates the factory displays, so they can be named.
        healStaleTestDisplay();
        StartDisplayStore();
        if (namesAFile(args.display)) {
            if (!fileExists(args.display)) {
                std::fprintf(stderr, "lumio render: no display file %s\n", args.display.c_str());
                return kExitNoDisplay;
            }
            const TestDisplayInstall::Result result = installed.install(args.display);
            // Busy is told apart first, because the next test takes in every other failure and
            // would call the file unreadable.
            if (result == TestDisplayInstall::Result::Busy) {
                std::fprintf(stderr, "lumio render: %s\n", kTryOutRunning);
                return kExitBusy;
            }
            if (result != TestDisplayInstall::Result::Installed) {
                // A problem text means the store has already reported the failure, so only the
                // exit code is left to give. Without one the file itself is at fault and the
                // message comes from here.
                if (!installed.problem().empty()) return kExitWrite; // said by the store's report
                std::fprintf(stderr, "lumio render: %s is not a display file that can be read\n",
                             args.display.c_str());
                return kExitDamaged;
            }
            // The link looks displays up by name, so it gets the name the file was installed
            // under, not its path.
            link.showInstead(std::string(kTestingDisplay));
        } else {
            if (!DisplayFileExists(args.display)) {
                std::fprintf(stderr, "lumio render: no display named \"%s\" in %s\n", args.display.c_str(),
                             SettingsFolder().c_str());
                return kExitNoDisplay;
            }
            link.showInstead(args.display);
        }
    }
    if (!args.out.empty() && !createFolders(args.out)) {
        std::fprintf(stderr, "lumio render: cannot create the folder %s\n", args.out.c_str());
        return kExitWrite;
    }
    // Each GIF frame stays as long as the frames it stands for took.
    const uint32_t delayCs = std::min<uint32_t>(args.request.every * (RunConfig{}.virtualFrameMs / 10), 65535);
    std::optional<GifFile> gif;
    if (!args.gif.empty()) gif.emplace(args.request.width, args.request.height, static_cast<uint16_t>(delayCs));

    // The callback can only answer true or false, so these two carry out which failure it met and
    // so pick the exit code below.
    bool writeFailed = false;
    bool damaged = false;
    const int64_t written = renderFrames(link, args.request, [&](uint32_t n, const gfx::Surface& picture,
                                                                 const gfx::ColourTable& colours) {
        // Tested before any output, so a display found not loaded at the first frame leaves
        // neither a PNG nor a GIF.
        if (link.insteadLoaded() == 0) {
            damaged = true;
            return false;
        }
        if (gif && !gif->add(picture, colours)) {
            std::fprintf(stderr, "lumio render: cannot make the GIF %s: %s\n", args.gif.c_str(), gif->error().c_str());
            writeFailed = true;
            return false;
        }
        if (args.out.empty()) return true;
        char name[32];
        // Frame 7 becomes frame-000007.png, and the zeros keep names in order up to 999999. The
        // largest 32-bit number has ten digits and makes 20 characters, well inside the buffer.
        std::snprintf(name, sizeof name, "frame-%06u.png", n);
        const std::string path = joinPath(args.out, name);
        if (!writePng(path, picture, colours)) {
            std::fprintf(stderr, "lumio render: cannot write %s\n", path.c_str());
            writeFailed = true;
            return false;
        }
        return true;
    });
    // The GIF is written in one piece after the last frame, and only if no frame failed and at
    // least one came, so a broken render leaves no partial animation. PNG files written before a
    // failure stay.
    if (gif && !writeFailed && !damaged && written > 0) {
        const std::string bytes = gif->finish();
        if (bytes.empty() || !writeFileAtomic(args.gif, bytes)) {
            // Empty bytes mean the encoder failed and holds the reason; otherwise the write failed
            // and the reason comes from the file layer.
            std::fprintf(stderr, "lumio render: cannot write %s: %s\n", args.gif.c_str(),
                         bytes.empty() ? gif->error().c_str() : describeFileFailure(lastFileFailure()).c_str());
            writeFailed = true;
        }
    }
    // Ahead of the checks, so that each return below comes after the restore.
    installed.restore();
    // Looked at before the count, so the message that names the display wins when both failures
    // apply.
    if (damaged) {
        std::fprintf(stderr, "lumio render: the display \"%s\" is damaged or holds no module\n",
                     args.display.c_str());
        return kExitDamaged;
    }
    if (written < 0) {
        std::fprintf(stderr, "lumio render: the display could not be started\n");
        return kExitDamaged;
    }
    if (writeFailed) return kExitWrite;
    if (!args.out.empty())
        std::printf("%lld frames written to %s\n", static_cast<long long>(written), args.out.c_str());
    if (gif) std::printf("%lld frames written to %s\n", static_cast<long long>(written), args.gif.c_str());
    return 0;
}

int runList(int argc, char** argv) {
    if (argc != 0) {
        std::fprintf(stderr, "lumio list: it takes no arguments, not %s (lumio list --help)\n", argv[0]);
        return kExitUsage;
    }
    // Like every role, listing starts the store: a first run creates the
    // factory displays, so the list is never empty on a fresh machine; what a
    // killed try-out left is undone first, so "Active" is marked rightly.
    healStaleTestDisplay();
    StartDisplayStore();
    std::vector<std::string> names = ListDisplayNames();
    // Compared in upper case, "aquarium" sorts before "Zebra"; by plain bytes each capital letter
    // would come before the small ones.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return toUpperAscii(a) < toUpperAscii(b); });
    const std::string active = GetSaverString(kActiveValue).value_or("");
    if (names.empty()) {
        std::printf("No displays in %s yet: the first run of the saver or of `lumio render` creates them.\n",
                    SettingsFolder().c_str());
        return 0;
    }
    // The case is ignored here as in the sort, so an active value of "AQUARIUM" still puts the
    // star beside "Aquarium".
    for (const std::string& name : names) std::printf("%s %s\n", equalsNoCase(name, active) ? "*" : " ", name.c_str());
    return 0;
}

} // namespace lumio::app

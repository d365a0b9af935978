// `lumio render` and `lumio list`: headless, reproducible renders of a
// display into numbered 8-bit PNG files, and the displays of the settings folder.
#include "apps/lumio/render.h"

#include <lodepng.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/lumio/exit_codes.h"
#include "platform/files.h"
#include "runtime/render.h"
#include "runtime/saver_start.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio::app {

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: lumio render [--display NAME|FILE] --size WxH --frames N --seed S [--every K] [--overlays] --out DIR\n"
                 "       lumio list\n");
}

bool parseNumber(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    uint32_t w = 0, h = 0;
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kRenderMaxSide) || h > static_cast<uint32_t>(kRenderMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

struct RenderArgs {
    std::string display;
    RenderRequest request;
    std::string out;
};

// Answers 0 when the arguments are sound, else the exit code (after a message).
int parseRenderArgs(int argc, char** argv, RenderArgs& args) {
    bool haveSize = false, haveFrames = false, haveSeed = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view opt = argv[i];
        if (opt == "--overlays") {
            args.request.overlays = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "lumio render: %s needs a value\n", argv[i]);
            return kExitUsage;
        }
        const std::string_view value = argv[++i];
        bool ok = true;
        if (opt == "--display") {
            args.display = value;
            ok = !value.empty();
        } else if (opt == "--size") {
            ok = haveSize = parseSize(value, args.request.width, args.request.height);
            if (!ok) {
                std::fprintf(stderr, "lumio render: bad size \"%s\": give WIDTHxHEIGHT, each 1..%d\n", argv[i],
                             kRenderMaxSide);
                return kExitUsage;
            }
        } else if (opt == "--frames") {
            ok = haveFrames = parseNumber(value, args.request.frames) && args.request.frames > 0;
        } else if (opt == "--seed") {
            ok = haveSeed = parseNumber(value, args.request.seed);
        } else if (opt == "--every") {
            ok = parseNumber(value, args.request.every) && args.request.every > 0;
        } else if (opt == "--out") {
            args.out = value;
            ok = !value.empty();
        } else {
            std::fprintf(stderr, "lumio render: unknown option %s\n", argv[i - 1]);
            usage();
            return kExitUsage;
        }
        if (!ok) {
            std::fprintf(stderr, "lumio render: bad value \"%s\" for %s\n", argv[i], argv[i - 1]);
            return kExitUsage;
        }
    }
    if (!haveSize || !haveFrames || !haveSeed || args.out.empty()) {
        usage();
        return kExitUsage;
    }
    return 0;
}

// One frame as an 8-bit PNG whose colour table is the frame's colours.
bool writePng(const std::string& path, const gfx::Surface& picture, const gfx::ColourTable& colours) {
    lodepng::State state;
    for (LodePNGColorMode* mode : {&state.info_png.color, &state.info_raw}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = 8;
        for (uint32_t c : colours)
            lodepng_palette_add(mode, static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                static_cast<unsigned char>(c), 255);
    }
    state.encoder.auto_convert = 0;
    const auto w = static_cast<std::size_t>(picture.width()), h = static_cast<std::size_t>(picture.height());
    std::vector<unsigned char> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y)
        std::copy_n(picture.row(static_cast<int>(y)), w, pixels.begin() + static_cast<std::ptrdiff_t>(y * w));
    std::vector<unsigned char> png;
    if (lodepng::encode(png, pixels, static_cast<unsigned>(w), static_cast<unsigned>(h), state) != 0) return false;
    return writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

// A display named by a file path rather than by name: it contains a folder
// separator or names an existing file.
bool namesAFile(const std::string& display) {
    if (display.find('/') != std::string::npos) return true;
    return fileExists(display);
}

} // namespace

int runRender(int argc, char** argv) {
    RenderArgs args;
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
            if (result == TestDisplayInstall::Result::Busy) {
                std::fprintf(stderr, "lumio render: %s\n", kTryOutRunning);
                return kExitBusy;
            }
            if (result != TestDisplayInstall::Result::Installed) {
                if (!installed.problem().empty()) return kExitWrite; // said by the store's report
                std::fprintf(stderr, "lumio render: %s is not a display file that can be read\n",
                             args.display.c_str());
                return kExitDamaged;
            }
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
    if (!createFolders(args.out)) {
        std::fprintf(stderr, "lumio render: cannot create the folder %s\n", args.out.c_str());
        return kExitWrite;
    }

    bool writeFailed = false;
    bool damaged = false;
    const int64_t written = renderFrames(link, args.request, [&](uint32_t n, const gfx::Surface& picture,
                                                                 const gfx::ColourTable& colours) {
        if (link.insteadLoaded() == 0) {
            damaged = true;
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06u.png", n);
        const std::string path = joinPath(args.out, name);
        if (!writePng(path, picture, colours)) {
            std::fprintf(stderr, "lumio render: cannot write %s\n", path.c_str());
            writeFailed = true;
            return false;
        }
        return true;
    });
    installed.restore();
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
    std::printf("%lld frames written to %s\n", static_cast<long long>(written), args.out.c_str());
    return 0;
}

int runList(int argc, char**) {
    if (argc != 0) {
        usage();
        return kExitUsage;
    }
    // Like every role, listing starts the store: a first run creates the
    // factory displays, so the list is never empty on a fresh machine; what a
    // killed try-out left is undone first, so "Active" is marked rightly.
    healStaleTestDisplay();
    StartDisplayStore();
    std::vector<std::string> names = ListDisplayNames();
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return toUpperAscii(a) < toUpperAscii(b); });
    const std::string active = GetSaverString(kActiveValue).value_or("");
    if (names.empty()) {
        std::printf("No displays in %s yet: the first run of the saver or of `lumio render` creates them.\n",
                    SettingsFolder().c_str());
        return 0;
    }
    for (const std::string& name : names) std::printf("%s %s\n", equalsNoCase(name, active) ? "*" : " ", name.c_str());
    return 0;
}

} // namespace lumio::app

// Stands in for the sound publisher on Linux: opens the shared block like any
// saver does, writes levels, bands, track texts and requests, and can hold the
// block open.
//   lumio-publisher [--name SECTION] [--levels L R] [--bands V] [--track A B C] [--running N]
//                   [--request NAME] [--dump] [--hold MS]
// Prints "ready" once everything is written; exit 1 when the block cannot be
// had, 2 for a bad argument.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "framework/shared_block.h"
#include "platform/posix/shared_block_posix.h"

namespace {

using lumio::SharedBlock;

struct Request {
    const char* name;
    void (SharedBlock::*set)(int32_t);
    int32_t (SharedBlock::*get)() const;
};
constexpr Request kRequests[] = {
    {"restart", &SharedBlock::setRestartModulesRequest, &SharedBlock::restartModulesRequest},
    {"save", &SharedBlock::setSaveDisplayRequest, &SharedBlock::saveDisplayRequest},
    {"companionexit", &SharedBlock::setCompanionExitRequest, &SharedBlock::companionExitRequest},
    {"reload", &SharedBlock::setReloadPreviewRequest, &SharedBlock::reloadPreviewRequest},
    {"external", &SharedBlock::setExternalPreviewActive, &SharedBlock::externalPreviewActive},
    {"capturefull", &SharedBlock::setCaptureFullRequest, &SharedBlock::captureFullRequest},
    {"wallpaper", &SharedBlock::setWallpaperRequest, &SharedBlock::wallpaperRequest},
    {"capture", &SharedBlock::setCaptureRequest, &SharedBlock::captureRequest},
};

} // namespace

int main(int argc, char** argv) {
    // --name first: tests use a private section so they never meet a real saver.
    std::string section(lumio::kSharedBlockName);
    if (argc > 2 && std::strcmp(argv[1], "--name") == 0) {
        section = argv[2];
        argv += 2;
        argc -= 2;
    }
    lumio::SharedBlockPtr mapping = lumio::openSharedBlockNamed(section);
    if (!mapping) {
        std::fprintf(stderr, "lumio-publisher: the shared block cannot be had\n");
        return 1;
    }
    SharedBlock b = lumio::sharedBlockView(*mapping);
    bool dump = false;
    long holdMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto more = [&](int n) { return i + n < argc; };
        if (a == "--levels" && more(2)) {
            b.setLevelLeft(std::strtof(argv[i + 1], nullptr));
            b.setLevelRight(std::strtof(argv[i + 2], nullptr));
            b.setLevelScale(1.0f);
            b.setLevelCount(1);
            i += 2;
        } else if (a == "--bands" && more(1)) {
            const float v = std::strtof(argv[++i], nullptr);
            b.setBandScale(1.0f);
            for (int band = 0; band < 16; ++band) {
                b.setBandLeft(band, v);
                b.setBandRight(band, v);
            }
        } else if (a == "--track" && more(3)) {
            for (int t = 0; t < 3; ++t) b.setTrackText(t, argv[i + 1 + t]);
            b.setTrackIdentifier(b.trackIdentifier() + 1);
            i += 3;
        } else if (a == "--running" && more(1)) {
            b.setCompanionRunning(std::atoi(argv[++i]));
        } else if (a == "--request" && more(1)) {
            const std::string name = argv[++i];
            const Request* r = nullptr;
            for (const Request& q : kRequests)
                if (name == q.name) r = &q;
            if (!r) return 2;
            (b.*(r->set))(1);
        } else if (a == "--dump") {
            dump = true;
        } else if (a == "--hold" && more(1)) {
            holdMs = std::strtol(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "lumio-publisher: bad argument %s\n", a.c_str());
            return 2;
        }
    }
    if (dump) {
        std::printf("size=%d version=%d levels=%g,%g running=%d saverCount=%d modulesUseSound=%d\n",
                    b.blockSize(), b.blockVersion(), static_cast<double>(b.levelLeft()),
                    static_cast<double>(b.levelRight()), b.companionRunning(), b.saverCount(), b.modulesUseSound());
        std::printf("track=%s|%s|%s\n", b.trackText(0).c_str(), b.trackText(1).c_str(), b.trackText(2).c_str());
        std::printf("displayName=%s\n", b.displayName().c_str());
        for (const Request& r : kRequests) std::printf("%s=%d\n", r.name, (b.*(r.get))());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (holdMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    return 0;
}

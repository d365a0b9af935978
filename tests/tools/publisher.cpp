// Stands in for the sound publisher on Linux: opens the shared block like any
// saver does (this user's, or a private one with --name), writes levels,
// bands, track texts and requests, and can hold the block open.
//   lumio-publisher [--name SECTION] [--levels L R] [--bands V] [--track A B C] [--running N]
//                   [--request NAME] [--dump] [--hold MS]
// Prints "ready" once everything is written; exit 1 when the block cannot be
// had, 2 for a bad argument.
//
// It also plays a publisher that misbehaves, on the object itself:
//   lumio-publisher [--name SECTION] --shrink BYTES   cuts the object short under its users
//   lumio-publisher [--name SECTION] --flood MS       sets every request again and again for MS ms
//   lumio-publisher [--name SECTION] --lock MS        holds the object locked exclusively for MS ms
// (printing "ready" once it has the object, or the lock).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/shared_block.h"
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

void ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

void sleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int openRaw(const lumio::SharedBlockLocation& where) {
    if (where.file) return open(where.name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return shm_open(where.name.c_str(), O_RDWR | O_CREAT, 0600);
}

// The misbehaving publisher's jobs; -1 when `job` is none of them.
int misbehave(const lumio::SharedBlockLocation& where, const std::string& job, long amount) {
    if (job == "--flood") {
        lumio::SharedBlockPtr mapping = lumio::openSharedBlockAt(where);
        if (!mapping) return 1;
        SharedBlock b = lumio::sharedBlockView(*mapping);
        ready();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(amount);
        while (std::chrono::steady_clock::now() < end)
            for (const Request& r : kRequests)
                if (std::strcmp(r.name, "companionexit") != 0 && std::strcmp(r.name, "external") != 0) (b.*(r.set))(1);
        return 0;
    }
    if (job != "--shrink" && job != "--lock") return -1;
    const int fd = openRaw(where);
    if (fd < 0) return 1;
    if (job == "--shrink") {
        const int rc = ftruncate(fd, static_cast<off_t>(amount)) == 0 ? 0 : 1;
        close(fd);
        if (rc == 0) ready();
        return rc;
    }
    if (flock(fd, LOCK_EX) != 0) return 1;
    ready();
    sleepMs(amount);
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --name first: tests use a private section so they never meet a real saver.
    lumio::SharedBlockLocation where = lumio::userSharedBlockLocation();
    if (argc > 2 && std::strcmp(argv[1], "--name") == 0) {
        where = {"/" + std::string(argv[2]), false};
        argv += 2;
        argc -= 2;
    }
    if (argc == 3) {
        const int rc = misbehave(where, argv[1], std::strtol(argv[2], nullptr, 10));
        if (rc >= 0) return rc;
    }
    lumio::SharedBlockPtr mapping = lumio::openSharedBlockAt(where);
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
        // What a sound publisher wrote, as the saver's sound sources read it.
        std::printf("levelScale=%g levelCount=%u bandScale=%g frames=%u companion=%u.%u\n",
                    static_cast<double>(b.levelScale()), b.levelCount(), static_cast<double>(b.bandScale()),
                    b.newFrameCounter(), b.companionVersionMajor(), b.companionVersionMinor());
        for (const bool left : {true, false}) {
            std::printf("%s=", left ? "bandsLeft" : "bandsRight");
            for (int band = 0; band < 16; ++band)
                std::printf("%s%.4f", band ? "," : "", static_cast<double>(left ? b.bandLeft(band) : b.bandRight(band)));
            std::printf("\n");
        }
        for (const Request& r : kRequests) std::printf("%s=%d\n", r.name, (b.*(r.get))());
    }
    ready();
    if (holdMs > 0) sleepMs(holdMs);
    return 0;
}

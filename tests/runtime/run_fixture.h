#pragma once
// A saver run in a box: real module kinds from the framework's factory, whose
// draw is replaced by a probe that counts calls and answers what the test
// says; a small display store holding named displays as builders; a host
// that counts presentations and keeps the colours it was shown.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "framework/module.h"
#include "platform/shared_block.h"
#include "gfx/surface.h"
#include "palette/engine.h"
#include "platform/clock.h"
#include "runtime/display_run.h"
#include "runtime/run_state.h"

namespace lumio::test {

// What the probe draw does, per kind.
struct Probe {
    std::array<int, kKindCount> draws{}, frees{}, allocates{}, starts{};
    // Answer of the n-th draw call (0-based) of a kind; 0 after the script ends.
    std::array<std::vector<int32_t>, kKindCount> answers{};
    // Pixel value the draw writes at (kind, 0), so draws are visible.
    bool paint = true;
};
Probe& probe();

int32_t probeDraw(ModuleContext& m);
int32_t probeFree(ModuleContext& m);
int32_t probeAllocate(ModuleContext& m);
int32_t probeStart(ModuleContext& m);

// Adds a module of a real kind with the probe's operations and the given Strength.
ModuleContext& addProbeModule(ModuleLists& lists, int32_t kind, int32_t strength = 1);

class TestStore : public RunStore {
public:
    using Builder = std::function<void(ModuleLists&)>;
    ModuleLists lists;
    Options opts;
    std::map<std::string, Builder> displays;
    std::string active = "Start";
    std::vector<std::string> loads;
    int captures = 0;
    bool live = false;
    bool clear = true;

    ModuleLists& modules() override { return lists; }
    Options readOptions() override { return opts; }
    void startDisplayStore(PaletteEngine&) override { loadDisplay(active); }
    bool loadDisplay(std::string_view name) override;
    bool clearFirst() override { return clear; }
    bool usesSequencer() override { return false; }
    void handOverSequencer() override {}
    void captureDisplay() override { ++captures; }
    void setLiveCustomPalette(bool on) override { live = on; }
    std::string displayName() override { return loads.empty() ? std::string() : loads.back(); }
};

// Presentations come under the frame lock, one at a time, from either thread.
class CountingHost : public RunHost, public Presenter {
public:
    std::atomic<int> presents{0};
    std::vector<gfx::ColourTable> shown; // every presentation's colours, when kept
    std::set<std::thread::id> threads;   // who presented
    bool keep = false;
    std::vector<PresentChanges> changes; // every presentation's, when kept
    std::vector<uint32_t> ticks;         // and when it came, when kept and a clock is given
    Clock* clock = nullptr;
    gfx::Surface lastFrame;              // the frame last presented, when kept
    double interval = 0;                 // the refresh interval it reports
    double refreshIntervalMs() const override { return interval; }
    bool present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changed) override {
        presents.fetch_add(1);
        if (keep) {
            changes.push_back(changed);
            if (clock) ticks.push_back(clock->ticks());
            lastFrame = gfx::Surface(frame.width(), frame.height());
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) lastFrame.set(x, y, frame.at(x, y));
        }
        threads.insert(std::this_thread::get_id());
        checksum += frame.at(frame.width() / 2, frame.height() / 2); // reads the frame like a presenter
        if (keep) shown.push_back(colours);
        return true;
    }
    uint32_t checksum = 0;
    // The window side's captures and boxes, when a test gives them, and the
    // screen's depth.
    ScreenCaptures* captureSink = nullptr;
    OverlaySet* overlaySet = nullptr;
    int depth = 8;
    ScreenCaptures* captures() override { return captureSink; }
    OverlaySet* overlays() override { return overlaySet; }
    int screenDepth() override { return depth; }
};

// A virtual-time run of one display built by `build`, on a 64 x 48 frame.
class RunFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the run (virtual time) and begins it; the display is `build`.
    void start(TestStore::Builder build, uint32_t frameMs = 0);
    // Runs up to n frames; answers how many ran before the loop ended.
    int frames(int n);

    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    SharedBlock block{blockBytes.data()};
    VirtualClock clock{1000};
    gfx::Surface frame{64, 48};
    TestStore store;
    CountingHost host;
    std::unique_ptr<DisplayRun> run;
};

} // namespace lumio::test

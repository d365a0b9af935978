// Random displays in a whole run: the display loop, the real display store
// with its factory displays, virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/module.h"
#include "modules/random.h"
#include "runtime/display_run.h"
#include "runtime/render.h"
#include "runtime/store_link.h"
#include "store/display.h"
#include "store/settings.h"
#include "tests/runtime/run_fixture.h"
#include "tests/store/store_fixture.h"

namespace lumio {
namespace {

class RandomRun : public StoreTest {
protected:
    void TearDown() override {
        freeAllModules(currentDisplay().modules);
        currentDisplay().sequence = {};
        resetRunState();
        StoreTest::TearDown();
    }
};

// What `lumio render` does on a first run: the factory's active display
// "[R] Saved Sound Settings" plays the other factory displays, switching
// after its 16 seconds of the run's clock. (A frame takes 20 ms plus the
// frame delay, and 10 ms more while a kind holds its finished picture, as
// Pattern and Stain do: frames do not count the time.)
TEST_F(RandomRun, TheFactoryActiveDisplayPlaysTheOtherFactoryDisplays) {
    StoreLink link;
    link.ignoreBlankTimeout(true);
    std::vector<std::string> names;
    std::vector<int> changes;
    std::vector<uint32_t> ticks; // the run's clock at each frame
    RenderRequest request;
    request.width = 48;
    request.height = 36;
    request.frames = 2500;
    request.seed = 21;
    const int64_t ran = renderFrames(link, request, [&](uint32_t n, const gfx::Surface&, const gfx::ColourTable&) {
        const Display& d = currentDisplay();
        const std::string name(fieldText(d.currentDisplayName));
        if (!names.empty() && names.back() != name) changes.push_back(static_cast<int>(n));
        names.push_back(name);
        // What is shown is that display: its one module, beside the Random module.
        std::vector<int> kinds;
        d.modules.forEach([&](const ModuleContext& m) {
            kinds.push_back(m.kind);
            if (m.kind == kKindRandom) ticks.push_back(m.ticks());
        });
        EXPECT_EQ(name.rfind("[D] ", 0), 0u) << "frame " << n << ": " << name;
        if (kinds.size() == 2 && name.size() > 4) {
            EXPECT_EQ(kKindNames[static_cast<std::size_t>(kinds[0])], name.substr(4)) << "frame " << n;
            EXPECT_EQ(kinds[1], kKindRandom);
        } else {
            ADD_FAILURE() << "frame " << n << ": " << kinds.size() << " modules";
        }
        return !HasFailure();
    });
    ASSERT_EQ(ran, 2500);
    ASSERT_FALSE(changes.empty());
    ASSERT_EQ(ticks.size(), names.size());
    // Each display shows for 16 s, as the clock reads at the end of the frames
    // that switched, so up to two frames more: a frame is at most 40 ms (20,
    // the 10 ms delay and 10 ms when the shown kind answers 42).
    constexpr uint32_t kShowMs = 16000, kLongestFrameMs = 40;
    uint32_t shownSince = ticks.front();
    for (int n : changes) {
        const uint32_t shown = ticks[static_cast<std::size_t>(n) - 1] - shownSince;
        EXPECT_TRUE(shown >= kShowMs && shown <= kShowMs + 2 * kLongestFrameMs)
            << "switched at frame " << n << " after " << shown << " ms";
        shownSince = ticks[static_cast<std::size_t>(n) - 1];
    }
}

// "DurationMod" -100 counts in the Random module's own "Duration" at display
// start (16 - 100 is raised to 1) and again at every switch: one second each.
TEST_F(RandomRun, DurationModOfMinusHundredSwitchesEverySecond) {
    for (const char* name : {"First", "Second"}) {
        Display d;
        addModule(d.modules, kKindStar);
        ASSERT_TRUE(SaveDisplay(name, d));
    }
    Display chooser;
    ModuleContext* r = addModule(chooser.modules, kKindRandom);
    r->control(random_slot::kMode).value = kRandomSaved;
    r->control(random_slot::kRandomOrder).value = 0;
    ASSERT_TRUE(SaveDisplay("Chooser", chooser));
    SetSaverString(kActiveValue, "Chooser");
    SetSaverInt("DurationMod", -100);

    std::array<uint8_t, kSharedBlockSize> bytes{};
    SharedBlock block(bytes.data());
    block.stampSizeAndVersion();
    VirtualClock clock(3000);
    gfx::Surface frame(40, 30);
    test::CountingHost host;
    Display& display = currentDisplay();
    StoreLink link(display);
    RunConfig config;
    config.virtualTime = true;
    DisplayRun run(host, host, link, frame, clock, block, config);
    ASSERT_TRUE(run.begin());
    ASSERT_NE(display.modules.first(kKindRandom), nullptr);
    EXPECT_EQ(display.modules.first(kKindRandom)->control(random_slot::kDuration).value, 1);

    std::vector<uint32_t> switchTicks;
    std::string shown(fieldText(display.currentDisplayName));
    for (int i = 0; i < 300 && run.frame(); ++i) {
        const std::string now(fieldText(display.currentDisplayName));
        if (now != shown) switchTicks.push_back(clock.ticks());
        shown = now;
        EXPECT_TRUE(now == "First" || now == "Second") << now;
    }
    run.end();
    ASSERT_GE(switchTicks.size(), 4u);
    for (std::size_t i = 1; i < switchTicks.size(); ++i) {
        const uint32_t gap = switchTicks[i] - switchTicks[i - 1];
        EXPECT_GE(gap, 1000u);
        EXPECT_LE(gap, 1040u); // the frame that notices the deadline
    }
}

} // namespace
} // namespace lumio

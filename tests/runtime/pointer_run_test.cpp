// The mouse pointer reaches the modules through the run: the host's, or in a
// headless render one resting at the frame's centre.
#include <gtest/gtest.h>

#include <optional>

#include "platform/pointer.h"
#include "runtime/render.h"
#include "tests/runtime/run_fixture.h"

namespace lumio::test {
namespace {

void oneCyclic(ModuleLists& l) { addProbeModule(l, kKindCyclic); }

using PointerRun = RunFixture;

TEST_F(PointerRun, ModulesGetTheHostsPointerOrNone) {
    start(oneCyclic);
    EXPECT_EQ(store.lists.first(kKindCyclic)->pointer, nullptr) << "a host without a mouse hands none";
}

TEST_F(PointerRun, ARenderPointsAtTheFrameCentre) {
    store.displays["Start"] = oneCyclic;
    RenderRequest request;
    request.width = 50;
    request.height = 31;
    request.frames = 3;
    request.seed = 5;
    int seen = 0;
    const int64_t ran = renderFrames(store, request, [&](uint32_t, const gfx::Surface&, const gfx::ColourTable&) {
        const ModuleContext* m = store.lists.first(kKindCyclic);
        EXPECT_TRUE(m && m->pointer);
        if (!m || !m->pointer) return false;
        const std::optional<gfx::Point> at = m->pointer->position();
        EXPECT_EQ(at, (gfx::Point{25, 15}));
        ++seen;
        return true;
    });
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(seen, 3);
}

} // namespace
} // namespace lumio::test

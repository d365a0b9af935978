/*
 * Replaces a module's operations with counters that write to one process-wide Probe, and drives a
 * DisplayRun over such modules in virtual time. SetUp clears the probe, start files the builder in
 * the store and begins the run, and frames steps it.
 */
#include "tests/runtime/run_fixture.h"

#include "framework/controls.h"

namespace lumio::test {

Probe& probe() {
    static Probe p;
    return p;
}

int32_t probeDraw(ModuleContext& m) {
    Probe& p = probe();
    const auto k = static_cast<std::size_t>(m.kind);
    const auto n = static_cast<std::size_t>(p.draws[k]++);
    // Values run from 10 to 209 and then repeat: draw 200 paints 10 again.
    if (p.paint && m.dc && m.dc->surface()) m.dc->surface()->set(m.kind, 0, static_cast<uint8_t>(10 + n % 200));
    return n < p.answers[k].size() ? p.answers[k][n] : 0;
}
int32_t probeFree(ModuleContext& m) { return ++probe().frees[static_cast<std::size_t>(m.kind)]; }
int32_t probeAllocate(ModuleContext& m) { return ++probe().allocates[static_cast<std::size_t>(m.kind)]; }
int32_t probeStart(ModuleContext& m) { return ++probe().starts[static_cast<std::size_t>(m.kind)]; }

ModuleContext& addProbeModule(ModuleLists& lists, int32_t kind, int32_t strength) {
    ModuleContext* m = addModule(lists, kind);
    EXPECT_NE(m, nullptr);
    m->ops.draw = probeDraw;
    m->ops.free = probeFree;
    m->ops.allocate = probeAllocate;
    m->ops.start = probeStart;
    m->control(9).value = strength;
    return *m;
}

bool TestStore::loadDisplay(std::string_view name) {
    loads.emplace_back(name);
    auto it = displays.find(std::string(name));
    // An unknown name is still logged in loads, but the current modules stay.
    if (it == displays.end()) return false;
    freeAllModules(lists);
    it->second(lists);
    return true;
}

void RunFixture::SetUp() {
    resetRunState();
    probe() = Probe{};
    block.zeroFill();
    block.stampSizeAndVersion();
}

void RunFixture::TearDown() {
    // A test that never called start has no run to end.
    if (run) run->end();
    run.reset();
    setRangePreview(0);
    resetRunState();
}

void RunFixture::start(TestStore::Builder build, uint32_t frameMs) {
    // Filed under the active name because startDisplayStore loads that one.
    store.displays[store.active] = std::move(build);
    RunConfig config;
    config.virtualTime = true;
    config.virtualFrameMs = frameMs;
    run = std::make_unique<DisplayRun>(host, host, store, frame, clock, block, config);
    ASSERT_TRUE(run->begin());
}

// The call that answers false is not counted: failing on the third gives 2.
int RunFixture::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!run->frame()) return i;
    return n;
}

} // namespace lumio::test

#include "runtime/render.h"

#include <array>

#include "framework/controls.h"
#include "platform/shared_block.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "runtime/display_run.h"
#include "runtime/run_state.h"

namespace lumio {

namespace {

// Nothing to show on: the sink is given the frames instead. The pointer
// rests at the frame's centre, so a module that follows it draws the same
// frames on every run.
class OffScreen final : public RunHost, public Presenter {
public:
    explicit OffScreen(gfx::Point centre) : pointer_(centre) {}
    bool present(const gfx::Surface&, const gfx::ColourTable&, PresentChanges) override { return true; }
    const Pointer* pointer() override { return &pointer_; }

private:
    FixedPointer pointer_;
};

} // namespace

int64_t renderFrames(RunStore& store, const RenderRequest& request, const RenderSink& sink) {
    if (request.width <= 0 || request.height <= 0 || request.width > kRenderMaxSide ||
        request.height > kRenderMaxSide || request.every == 0)
        return -1;
    // A block of our own: a publisher's live levels would make renders differ.
    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    SharedBlock block(blockBytes.data());
    block.stampSizeAndVersion();
    block.setStepLevel(1);

    resetRunState();
    resetEvaluatorState();
    setRangePreview(0);
    const SharedBlock previousBlock = processSharedBlock();
    setProcessSharedBlock(block);
    VirtualClock clock(request.seed);
    gfx::Surface frame(request.width, request.height);
    OffScreen screen({request.width / 2, request.height / 2});
    RunConfig config;
    config.virtualTime = true;
    DisplayRun run(screen, screen, store, frame, clock, block, config);
    if (!run.begin()) {
        run.end();
        setProcessSharedBlock(previousBlock);
        return -1;
    }
    int64_t handed = 0;
    for (uint32_t n = 1; n <= request.frames; ++n) {
        if (!run.frame()) break;
        if ((n - 1) % request.every != 0) continue;
        ++handed;
        if (!sink(n, frame, run.colours())) break;
    }
    run.end();
    resetRunState();
    setProcessSharedBlock(previousBlock);
    return handed;
}

} // namespace lumio

#include "runtime/render.h"

#include <array>

#include "framework/controls.h"
#include "platform/shared_block.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "runtime/display_run.h"
#include "runtime/overlay_art.h"
#include "runtime/overlays.h"
#include "runtime/run_state.h"

namespace lumio {

namespace {

// Nothing to show on: the sink is given the frames instead. The pointer
// rests at the frame's centre, so a module that follows it draws the same
// frames on every run.
class OffScreen final : public RunHost, public Presenter {
public:
    OffScreen(int width, int height, bool overlays) : pointer_({width / 2, height / 2}), overlays_(overlays) {
        // Virtual time says nothing of this machine's rate.
        set_.storeFrameRate(false);
        set_.setArea({0, 0, width, height});
    }
    bool present(const gfx::Surface&, const gfx::ColourTable&, PresentChanges) override { return true; }
    const Pointer* pointer() override { return &pointer_; }
    OverlaySet* overlays() override { return overlays_ ? &set_ : nullptr; }

    // After each frame: the boxes' step, as the window's timer would run it.
    void stepOverlays(uint32_t now) {
        if (overlays_) boxes_.stepWhenDue(set_, now);
    }
    // The picture to hand out: the frame itself, or a copy of it with the
    // boxes shown.
    const gfx::Surface& picture(const gfx::Surface& frame) {
        if (!boxes_.anyShown()) return frame;
        withBoxes_ = frame;
        boxes_.drawPanels(withBoxes_);
        return withBoxes_;
    }

private:
    FixedPointer pointer_;
    const bool overlays_;
    OverlayBoxes boxes_;
    OverlaySet set_{OverlayStyle::Panel, [this](OverlaySet::Box) { boxes_.wake(); }};
    gfx::Surface withBoxes_;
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
    OffScreen screen(request.width, request.height, request.overlays);
    if (request.overlays) runState().frameRateShown.store(1);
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
        screen.stepOverlays(run.clock().ticks());
        if ((n - 1) % request.every != 0) continue;
        ++handed;
        if (!sink(n, screen.picture(frame), run.colours())) break;
    }
    run.end();
    resetRunState();
    setProcessSharedBlock(previousBlock);
    return handed;
}

} // namespace lumio

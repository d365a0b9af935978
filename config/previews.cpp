#include "config/previews.h"

#include "config/session.h"
#include "platform/files.h"
#include "store/settings.h"

namespace lumio::config {

namespace {
// How long a quick preview of a named display keeps "Active" after its saver
// went idle, so the saver has read it.
constexpr uint32_t kPreviewIdleMs = 1000;
constexpr uint32_t kPreviewReadsActiveMs = 300;
// Between the write of "Preview" and the request, so no saver reads a file
// still being replaced.
constexpr uint32_t kPreviewSettleMs = 20;
} // namespace

void QuickPreview::schedule(ViewTimer& timer) {
    if (session_.options().preview) timer.start(kQuickPreviewDelayMs);
}

void QuickPreview::timerFired(ViewTimer& timer, PreviewPlace frame, std::string_view display) {
    timer.stop();
    stop();
    start(frame, display);
}

void QuickPreview::start(PreviewPlace frame, std::string_view display) {
    stop();
    WriteOptions(session_.options());
    std::optional<std::string> active;
    if (!display.empty()) {
        active = GetSaverString(kActiveValue).value_or("");
        SetSaverString(kActiveValue, display);
    }
    process_ = session_.host().startPreview(frame);
    if (active) {
        if (process_) {
            process_->waitUntilIdle(kPreviewIdleMs);
            session_.host().sleep(kPreviewReadsActiveMs);
        }
        SetSaverString(kActiveValue, *active);
    }
}

void QuickPreview::stop() {
    if (!process_) return;
    if (!process_->close(kQuickPreviewStopMs)) {
        session_.host().beep();
        process_->terminate();
    }
    process_.reset();
}

void PreviewPublisher::schedule(ViewTimer& timer) {
    // One write for the last of a quick succession, whichever page it came from.
    if (pending_ && pending_ != &timer) pending_->stop();
    pending_ = &timer;
    timer.start(kPreviewUpdateDelayMs);
}

void PreviewPublisher::timerFired() {
    if (pending_) pending_->stop();
    pending_ = nullptr;
    publish();
}

bool PreviewPublisher::publish() {
    // The bytes a save writes, but "Active" stays as it is throughout.
    if (!writeFileAtomic(DisplayPath(kPreviewDisplay), DisplayFileText(session_.display()))) return false;
    session_.host().sleep(kPreviewSettleMs);
    SharedBlock block = session_.block();
    if (block.valid()) block.setReloadPreviewRequest(1);
    return true;
}

} // namespace lumio::config

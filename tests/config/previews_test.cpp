// The quick preview (a saver in a page's frame, a quarter second after the
// last change) and the live update of running savers through "Preview".
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/config/config_fixture.h"

namespace lumio::config {
namespace {

using QuickPreviewTest = ConfigTest;
using PreviewUpdateTest = ConfigTest;

TEST_F(QuickPreviewTest, StartsAQuarterSecondAfterTheLastChangeOnlyWhenSwitchedOn) {
    QuickPreview& quick = session->quickPreview();
    session->options().preview = 0;
    quick.schedule(quickTimer);
    EXPECT_FALSE(quickTimer.armed);
    session->options().preview = 1;
    quick.schedule(quickTimer);
    quick.schedule(quickTimer);
    EXPECT_EQ(quickTimer.armed, 250u);
    // Scheduling twice starts the timer twice, but it stays one timer with a full 250 to run.
    EXPECT_EQ(quickTimer.starts, 2) << "each change re-arms the one timer";

    // The tick stops the timer, so one change leads to one preview. 4242 is passed on as the
    // frame.
    quick.timerFired(quickTimer, 4242);
    EXPECT_FALSE(quickTimer.armed);
    EXPECT_TRUE(quick.running());
    EXPECT_EQ(host.log, (std::vector<std::string>{"preview 4242 active=" + active()}));
    // The next tick replaces it.
    quick.timerFired(quickTimer, 4242);
    // The log now holds the first preview, its close and the second preview, so the old saver is
    // closed before the new one starts.
    EXPECT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[1], "close");
    EXPECT_EQ(host.processes.size(), 2u);
    EXPECT_TRUE(host.processes[0]->ended);
}

TEST_F(QuickPreviewTest, TheSaverReadsTheOptionsAsThePagesHaveThem) {
    session->options().blankTimeout = 9;
    // Makes sure the option is not stored yet, so that the 9 found afterwards was written by
    // start().
    ASSERT_FALSE(GetSaverInt("BlankTimeout"));
    session->quickPreview().start(1);
    EXPECT_EQ(GetSaverInt("BlankTimeout"), 9);
}

TEST_F(QuickPreviewTest, ANamedDisplayIsActiveOnlyUntilItsSaverHasReadIt) {
    const std::string before = active();
    session->quickPreview().start(77, "[D] Flow");
    // The name is active while the saver starts. The panel then waits for it to go idle and sleeps
    // 300 more before the old name is put back; restoring it sooner could let the saver read the
    // wrong display.
    EXPECT_EQ(host.log, (std::vector<std::string>{"preview 77 active=[D] Flow", "idle 1000", "sleep 300 request=0"}));
    EXPECT_EQ(active(), before);
    // A saver that could not start leaves "Active" as it was too.
    host.startsFail = true;
    session->quickPreview().start(77, "[D] Flow");
    EXPECT_EQ(active(), before);
    EXPECT_FALSE(session->quickPreview().running());
}

TEST_F(QuickPreviewTest, APreviewThatDoesNotCloseIsEndedWithABeep) {
    QuickPreview& quick = session->quickPreview();
    quick.start(5);
    // The fake process ignores the request to close, which forces stop() on to the beep and the
    // termination.
    host.processes.back()->closesInTime = false;
    host.log.clear();
    quick.stop();
    EXPECT_EQ(host.log, (std::vector<std::string>{"close", "beep", "terminate"}));
    EXPECT_FALSE(quick.running());
    quick.stop(); // nothing left to stop
    EXPECT_EQ(host.log.size(), 3u);
}

TEST_F(PreviewUpdateTest, TenQuickChangesCostOneWriteAndOneReload) {
    PreviewPublisher& updates = session->previewUpdates();
    FakeTimer otherPage;
    // The update is first pending on another page's timer. Scheduling it on updateTimer has to
    // disarm that one, or the update would run twice.
    updates.schedule(otherPage);
    for (int i = 0; i < 10; ++i) updates.schedule(updateTimer);
    EXPECT_FALSE(otherPage.armed) << "the pending update moved to the last page";
    EXPECT_EQ(updateTimer.armed, 100u);
    EXPECT_FALSE(fileExists(DisplayPath(kPreviewDisplay)));

    const std::string before = active();
    // Changed after the last schedule() but before the tick. The file has to match the display as
    // it is when the timer fires.
    addModule(display.modules, kKindSquiggle);
    updates.timerFired();
    EXPECT_FALSE(updateTimer.armed);
    // Written first, asked for 20 ms later.
    EXPECT_EQ(host.log, (std::vector<std::string>{"sleep 20 request=0"}));
    // The sleep was logged with request=0 and the request is 1 now, so it was raised only after
    // the wait.
    EXPECT_EQ(block.reloadPreviewRequest(), 1);
    EXPECT_EQ(active(), before);
    Display preview;
    LoadDisplayFile(kPreviewDisplay, preview);
    EXPECT_EQ(DisplayFileText(preview), DisplayFileText(display));
}

} // namespace
} // namespace lumio::config

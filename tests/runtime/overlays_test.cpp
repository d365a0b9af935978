// The on-screen boxes on a virtual-time run: the display loop updates them
// once per frame, and the window side's 100 ms step (OverlayBoxes, as on
// Linux) shows and hides them; the virtual clock says when.
#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "platform/memory_settings_store.h"
#include "runtime/overlay_art.h"
#include "runtime/overlays.h"
#include "runtime/render.h"
#include "store/settings.h"
#include "tests/runtime/run_fixture.h"

namespace lumio {
namespace {

TEST(OverlayPlaces, AnchorsInTheArea) {
    const gfx::Rect area{10, 20, 650, 500};
    const gfx::Size box{100, 40};
    struct Case {
        int32_t position;
        std::optional<gfx::Point> origin;
    };
    const Case cases[] = {
        {0, gfx::Point{10, 20}},  {2, gfx::Point{10, 460}},  {3, gfx::Point{280, 20}}, {4, gfx::Point{280, 240}},
        {5, gfx::Point{280, 460}}, {6, gfx::Point{550, 20}}, {8, gfx::Point{550, 460}}, {1, std::nullopt},
        {7, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<gfx::Point> got = overlayOrigin(c.position, area, box);
        ASSERT_EQ(got.has_value(), c.origin.has_value()) << c.position;
        if (got) {
            EXPECT_TRUE(got->x == c.origin->x && got->y == c.origin->y) << c.position << ": " << got->x << "," << got->y;
        }
    }
    // Text extent plus 48 by 24, never more than the area.
    EXPECT_EQ(overlayBoxSize({60, 16}, area).cx, 108);
    EXPECT_EQ(overlayBoxSize({60, 16}, area).cy, 40);
    EXPECT_EQ(overlayBoxSize({2000, 900}, area).cx, 640);
    EXPECT_EQ(overlayBoxSize({2000, 900}, area).cy, 480);
}

class Overlays : public test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        useSettingsStore(&settings);
        CreateSaverKey();
        set.setArea({0, 0, frame.width(), frame.height()});
        host.overlaySet = &set;
        store.displays["Preview"] = [](ModuleLists& lists) { test::addProbeModule(lists, kKindPlasma); };
    }
    void TearDown() override {
        RunFixture::TearDown();
        useSettingsStore(nullptr);
    }
    void startRun(uint32_t frameMs = 50) {
        start([](ModuleLists& lists) { test::addProbeModule(lists, kKindPlasma); }, frameMs);
        started = now();
    }
    uint32_t now() { return run->clock().ticks(); }
    // Frames until `ms` have passed, the window side stepping after each.
    void runFor(uint32_t ms) {
        const uint32_t end = now() + ms;
        while (tickAfter(end, now())) {
            ASSERT_TRUE(run->frame());
            boxes.stepWhenDue(set, now());
        }
    }
    // The box shown, if it is.
    std::optional<OverlayBoxes::Shown> shown(OverlaySet::Box which) {
        for (const OverlayBoxes::Shown& s : boxes.shown())
            if (s.box == which) return s;
        return std::nullopt;
    }
    std::string text(OverlaySet::Box which) { return set.record(which).text.load(); }
    void expectPlace(OverlaySet::Box which, int32_t position) {
        const auto s = shown(which);
        ASSERT_TRUE(s);
        const gfx::Size size = overlayBoxSize(measureOverlayText(text(which)), {0, 0, frame.width(), frame.height()});
        EXPECT_EQ(s->picture->width, size.cx);
        EXPECT_EQ(s->picture->height, size.cy);
        const auto at = overlayOrigin(position, {0, 0, frame.width(), frame.height()}, size);
        EXPECT_EQ(s->origin.x, at->x);
        EXPECT_EQ(s->origin.y, at->y);
    }

    MemorySettingsStore settings;
    OverlayBoxes boxes;
    OverlaySet set{OverlayStyle::Textured, [this](OverlaySet::Box) { boxes.wake(); }};
    uint32_t started = 0;
};

// The name of a display that starts shows at the top centre for "ShowName"
// seconds; the same name again (the display restarted) is not shown again.
TEST_F(Overlays, TheDisplayNameShowsForShowNameSeconds) {
    frame = gfx::Surface(640, 480);
    set.setArea({0, 0, 640, 480});
    store.opts.showName = 2;
    startRun();
    runFor(150);
    ASSERT_TRUE(shown(OverlaySet::Name));
    EXPECT_EQ(text(OverlaySet::Name), "Start");
    expectPlace(OverlaySet::Name, 3);
    runFor(started + 1900 - now());
    EXPECT_TRUE(shown(OverlaySet::Name)) << "gone before its time";
    runFor(300);
    EXPECT_FALSE(shown(OverlaySet::Name)) << "still there after 2 s";

    block.setReloadPreviewRequest(1);
    runFor(150);
    ASSERT_TRUE(shown(OverlaySet::Name));
    EXPECT_EQ(text(OverlaySet::Name), "Preview");
    runFor(2200);
    EXPECT_FALSE(shown(OverlaySet::Name));
    block.setReloadPreviewRequest(1);
    runFor(1100);
    EXPECT_EQ(store.loads.back(), "Preview");
    EXPECT_EQ(store.loads.size(), 3u);
    EXPECT_FALSE(shown(OverlaySet::Name)) << "the same name was shown again";
}

// With "ShowName" 0 the name shows only while T holds it, and T again hides
// it at the next step.
TEST_F(Overlays, WithShowNameZeroOnlyTShowsTheName) {
    store.opts.showName = 0;
    startRun();
    runFor(1000);
    EXPECT_FALSE(shown(OverlaySet::Name));
    runState().nameShown.store(1); // T
    runFor(120);
    ASSERT_TRUE(shown(OverlaySet::Name));
    runFor(30000);
    EXPECT_TRUE(shown(OverlaySet::Name)) << "sticky, it stays";
    runState().nameShown.store(0); // T again
    runFor(120);
    EXPECT_FALSE(shown(OverlaySet::Name));
}

// The companion's track: texts 3, 1 and 2 at the bottom centre for about
// 4.1 s on each new track while the companion runs, never when it does not.
TEST_F(Overlays, TrackInformationShowsOnEachNewTrackWhileTheCompanionRuns) {
    frame = gfx::Surface(640, 480);
    set.setArea({0, 0, 640, 480});
    block.setTrackText(0, "Title");
    block.setTrackText(1, "Artist");
    block.setTrackText(2, "Album");
    block.setTrackIdentifier(7);
    startRun();
    runFor(1000);
    EXPECT_FALSE(shown(OverlaySet::Track)) << "shown without the companion";

    block.setCompanionRunning(1);
    runFor(120);
    const uint32_t shownAt = now();
    ASSERT_TRUE(shown(OverlaySet::Track));
    EXPECT_EQ(text(OverlaySet::Track), "Album\nTitle\nArtist");
    expectPlace(OverlaySet::Track, 5);
    runFor(shownAt + 3900 - now());
    EXPECT_TRUE(shown(OverlaySet::Track));
    runFor(400);
    EXPECT_FALSE(shown(OverlaySet::Track)) << "still there after 4.1 s";
    runFor(2000);
    EXPECT_FALSE(shown(OverlaySet::Track)) << "the same track shown again";

    block.setTrackText(0, "");
    block.setTrackText(2, "Next");
    block.setTrackIdentifier(8);
    runFor(120);
    ASSERT_TRUE(shown(OverlaySet::Track));
    EXPECT_EQ(text(OverlaySet::Track), "Next\nArtist");
    // I holds it while the track plays; I again lets it go at once.
    runState().trackInfoSticky.store(1);
    runFor(10000);
    EXPECT_TRUE(shown(OverlaySet::Track));
    runState().trackInfoSticky.store(0);
    runFor(220);
    EXPECT_FALSE(shown(OverlaySet::Track));
}

// Bytes of any kind in the block's track fields: each text is cut to its
// 64-byte field, control characters are shown as blanks.
TEST(TrackText, IsCutToItsFieldAndShownSafely) {
    std::array<uint8_t, kSharedBlockSize> bytes{};
    SharedBlock block(bytes.data());
    block.stampSizeAndVersion();
    // Field 0 without its terminator, running into field 1.
    for (std::size_t i = 0; i < 64; ++i) bytes[240 + i] = static_cast<uint8_t>(i % 2 ? '\n' : 'a' + i % 26);
    for (std::size_t i = 0; i < 10; ++i) bytes[304 + i] = static_cast<uint8_t>(0x80 + i);
    bytes[368] = '\t';
    bytes[369] = 0x7F;
    bytes[370] = 'z';
    const std::string text = trackInformation(block);
    // Line 1 from field 2, line 2 from field 0 (64 bytes), line 3 from field 1.
    const std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.substr(0, first), "  z");
    EXPECT_EQ(second - first - 1, 64u);
    EXPECT_EQ(text.find('\n', second + 1), std::string::npos);
    for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(text.substr(second + 1).size(), 10u);
}

// The read-out shows the rate the loop reaches: the frames it counted over
// the time they took, by the virtual clock; at the top right, until Escape
// again. Twenty seconds into the display the rate is stored as "FPS", once.
TEST_F(Overlays, TheFrameRateIsTheLoopsOwnCount) {
    frame = gfx::Surface(640, 480);
    set.setArea({0, 0, 640, 480});
    for (const uint32_t frameMs : {20u, 40u, 33u}) {
        SCOPED_TRACE(frameMs);
        if (run) run->end();
        run.reset();
        resetRunState();
        runState().frameRateShown.store(1); // Escape, or the start option
        startRun(frameMs);
        const uint32_t counted = runState().frameCounter.load();
        // Early on, one frame more or less would show.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(run->frame());
        EXPECT_EQ(set.frameRate(), 3u * 1000u / (3u * frameMs));
        runFor(5000 - 4 * frameMs);
        const uint32_t frames = runState().frameCounter.load() - counted;
        // Its last update came at the start of the last frame.
        const uint32_t elapsed = now() - started - frameMs;
        EXPECT_EQ(set.frameRate(), uint64_t{frames - 1} * 1000u / elapsed);
        EXPECT_EQ(set.frameRate(), 1000u / frameMs);
        char want[32];
        std::snprintf(want, sizeof want, "%u frames/second", 1000u / frameMs);
        ASSERT_TRUE(shown(OverlaySet::FrameRate));
        EXPECT_EQ(text(OverlaySet::FrameRate), want);
        expectPlace(OverlaySet::FrameRate, 6);
    }
    EXPECT_FALSE(GetSaverInt("FPS")) << "stored before 20 s";
    runFor(16000);
    EXPECT_EQ(GetSaverInt("FPS"), std::optional<int32_t>(1000 / 33));
    runState().frameRateShown.store(0);
    runFor(120);
    EXPECT_FALSE(shown(OverlaySet::FrameRate));
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

// `lumio render --overlays`: the boxes in the pictures handed out, as grey
// panels of static colours where they belong, and nothing else changed: the
// run's own frames are the same as without them.
TEST(RenderedOverlays, AreDrawnIntoThePicturesHandedOutOnly) {
    auto render = [](bool overlays) {
        test::TestStore store;
        store.opts.showName = 60;
        store.displays["Start"] = [](ModuleLists& lists) { addModule(lists, kKindPlasma); };
        std::vector<gfx::Surface> pictures;
        RenderRequest request{160, 120, 40, 1, 5};
        request.overlays = overlays;
        EXPECT_EQ(renderFrames(store, request,
                               [&](uint32_t, const gfx::Surface& picture, const gfx::ColourTable&) {
                                   pictures.push_back(picture);
                                   return true;
                               }),
                  40);
        return pictures;
    };
    const std::vector<gfx::Surface> plain = render(false), boxed = render(true);
    ASSERT_EQ(plain.size(), boxed.size());
    const gfx::Rect area{0, 0, 160, 120};
    const gfx::Size name = overlayBoxSize(measureOverlayText("Start"), area);
    const gfx::Rect nameBox = gfx::rectFrom(overlayOrigin(3, area, name)->x, 0, name.cx, name.cy);
    int inName = 0, inRate = 0;
    for (std::size_t n = 0; n < plain.size(); ++n) {
        inName = inRate = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                if (plain[n].at(x, y) == boxed[n].at(x, y)) continue;
                const uint8_t v = boxed[n].at(x, y);
                ASSERT_TRUE(v == 0 || v == 7 || v == 248 || v == 255) << "a value the palette moves: " << int(v);
                if (nameBox.contains(x, y)) ++inName;
                else if (y < 40 && x >= 60) ++inRate; // the read-out, at the top right
                else FAIL() << "frame " << n + 1 << " changed outside the boxes at " << x << "," << y;
            }
    }
    const gfx::Surface& last = boxed.back();
    EXPECT_GT(inName, name.cx * name.cy / 2);
    EXPECT_GT(inRate, 500);
    EXPECT_EQ(last.at(159, 0), 0) << "the read-out's black outer edge at the top right corner";
}

} // namespace
} // namespace lumio

namespace lumio {
namespace {

// The display thread writes a box's text while the window's thread reads
// it: every text read is one that was written, whole.
TEST(SharedTextTest, IsReadWholeWhileAnotherThreadWritesIt) {
    SharedText text;
    const std::string a(900, 'a'), b(300, 'b');
    text.store(a);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) text.store(i % 2 ? a : b);
        done.store(true);
    });
    int reads = 0;
    while (!done.load()) {
        const std::string got = text.load();
        ASSERT_TRUE(got == a || got == b) << "a text of " << got.size() << " bytes";
        ++reads;
    }
    writer.join();
    EXPECT_GT(reads, 0);
    text.store(std::string(2000, 'c'));
    EXPECT_EQ(text.load().size(), kOverlayTextSize - 1) << "cut to its field";
}

} // namespace
} // namespace lumio

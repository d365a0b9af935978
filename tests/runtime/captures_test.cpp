// Screen captures on a virtual-time run: what S and the shared block's
// requests write, how the files are numbered, and what a folder that cannot
// take them does (nothing written, the error beep, the run goes on).
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "images/bmp_reader.h"
#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "runtime/captures.h"
#include "runtime/services.h"
#include "store/settings.h"
#include "tests/runtime/run_fixture.h"
#include "tests/store/hostile_fs.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

namespace fs = std::filesystem;

// Counts error beeps (each a run of rising tones from 1000 Hz).
class BeepCounter : public Beep {
public:
    int tones = 0;
    void tone(uint32_t hz, uint32_t) override { tones += hz == 1000; }
};

// A module that fills the frame with a pattern that moves every frame, so
// each capture holds a picture of its own.
int32_t patternDraw(ModuleContext& m) {
    static uint8_t phase = 0;
    gfx::Surface* s = m.dc->surface();
    ++phase;
    for (int y = 0; y < s->height(); ++y)
        for (int x = 0; x < s->width(); ++x) s->set(x, y, static_cast<uint8_t>(10 + (x * 7 + y * 3 + phase) % 236));
    return 1;
}

class Captures : public test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        useSettingsStore(&settings);
        useBeep(&beeps);
        // Whatever happens, nothing reaches the user's own pictures.
        const char* pictures = std::getenv("XDG_PICTURES_DIR");
        if (pictures) oldPictures_ = pictures;
        setenv("XDG_PICTURES_DIR", tmp.path("pictures").c_str(), 1);
        ASSERT_TRUE(CreateSaverKey());
        folder = tmp.path("shots");
        ASSERT_TRUE(SetSaverString("Capture", folder));
        host.captureSink = &captures;
        host.keep = true;
        store.opts.captureScale = 100;
        store.opts.captureTile = 0;
    }
    void TearDown() override {
        RunFixture::TearDown();
        useBeep(nullptr);
        useSettingsStore(nullptr);
        if (oldPictures_) setenv("XDG_PICTURES_DIR", oldPictures_->c_str(), 1);
        else unsetenv("XDG_PICTURES_DIR");
    }
    void startPattern() {
        start([](ModuleLists& lists) { test::addProbeModule(lists, kKindPlasma).ops.draw = patternDraw; });
    }
    // The file names in the capture folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A capture of a small frame straight through ScreenCaptures.
    std::optional<std::string> captureSmall(int w = 16, int h = 8) {
        gfx::Surface small(w, h);
        const gfx::ColourTable colours{};
        const std::array<gfx::PaletteEntry, gfx::kLogicalEntries> palette{};
        return captures.capture({{small, colours, 24}, &palette}, store.opts, false);
    }

    MemorySettingsStore settings;
    TempFolder tmp;
    BeepCounter beeps;
    std::vector<std::string> said;
    ScreenCaptures captures{nullptr, [this](std::string_view m) { said.emplace_back(m); }};
    std::string folder;

private:
    std::optional<std::string> oldPictures_;
};

// The picture in a capture file is the frame as it was shown: each pixel's
// colour on a high-colour screen; on a palette screen each pixel's frame
// value, with the colours shown in the file's table.
class CapturesAtDepth : public Captures, public ::testing::WithParamInterface<int> {};

TEST_P(CapturesAtDepth, HoldingSWritesANumberedFileOfThePictureShownEachFrame) {
    host.depth = GetParam();
    startPattern();
    runState().captureHeld.store(1); // key S down
    ASSERT_EQ(frames(2), 2);
    runState().captureHeld.store(0); // key S up
    const gfx::Surface shown = host.lastFrame;
    const gfx::ColourTable colours = host.shown.back();
    ASSERT_EQ(frames(2), 2);
    ASSERT_EQ(files(), (std::vector<std::string>{"LUM-0001.BMP", "LUM-0002.BMP"}));

    const std::optional<std::string> bytes = readFile(joinPath(folder, "LUM-0002.BMP"));
    ASSERT_TRUE(bytes);
    const std::optional<Dib> dib =
        readBmp(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(dib);
    ASSERT_EQ(dib->width(), shown.width());
    ASSERT_EQ(dib->height(), shown.height());
    ASSERT_EQ(dib->bitCount(), GetParam() == 8 ? 8 : 24);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const uint8_t* row = dib->row(shown.height() - 1 - y); // rows bottom-up
            const uint8_t value = shown.at(x, y);
            uint32_t got = 0;
            if (dib->bitCount() == 8) {
                if (row[x] != value && ++wrong <= 3) ADD_FAILURE() << "value at " << x << "," << y;
                const RgbQuad& q = dib->colours[row[x]];
                got = gfx::xrgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            } else {
                got = gfx::xrgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            }
            if (got != (colours[value] & 0xFFFFFF) && ++wrong <= 3)
                ADD_FAILURE() << "colour at " << x << "," << y << ": " << std::hex << got << " instead of "
                              << colours[value];
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(beeps.tones, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CapturesAtDepth, ::testing::Values(8, 24),
                         [](const auto& info) { return info.param == 8 ? "Palette" : "HighColour"; });

// The shared block's requests: one capture each, the full-size one at 100 %
// whatever "CaptureScale" says, and neither asks again by itself.
TEST_F(Captures, TheBlocksRequestsWriteOneFileEach) {
    store.opts.captureScale = 50;
    startPattern();
    block.setCaptureRequest(1);
    ASSERT_EQ(frames(3), 3);
    EXPECT_EQ(block.captureRequest(), 0);
    run->clock().sleep(1000); // the block's requests are served once a second at most
    block.setCaptureFullRequest(1);
    ASSERT_EQ(frames(3), 3);
    EXPECT_EQ(block.captureFullRequest(), 0);
    ASSERT_EQ(files(), (std::vector<std::string>{"LUM-0001.BMP", "LUM-0002.BMP"}));
    auto sizeOf = [&](const char* name) {
        const auto bytes = readFile(joinPath(folder, name));
        const auto dib = readBmp(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        return dib ? std::pair(dib->width(), dib->height()) : std::pair(0, 0);
    };
    EXPECT_EQ(sizeOf("LUM-0001.BMP"), std::pair(frame.width() / 2, frame.height() / 2));
    EXPECT_EQ(sizeOf("LUM-0002.BMP"), std::pair(frame.width(), frame.height()));
}

// Numbers start after the files counted in the folder; a number whose file
// is there is passed over, and no file there is ever written again.
TEST_F(Captures, NumberingContinuesAfterTheFilesThereAndNeverOverwrites) {
    struct Case {
        std::vector<std::string> there;
        std::string next;
    };
    const Case cases[] = {
        {{}, "LUM-0001.BMP"},
        {{"LUM-0001.BMP", "LUM-0002.BMP", "LUM-0003.BMP", "LUM-0004.BMP", "LUM-0005.BMP", "LUM-0006.BMP",
          "LUM-0007.BMP"},
         "LUM-0008.BMP"},
        // Counted, not searched for the highest: three files give 4, which is taken.
        {{"LUM-0001.BMP", "LUM-0002.BMP", "LUM-0004.BMP"}, "LUM-0005.BMP"},
        {{"LUM-0009.BMP", "OTHER.BMP"}, "LUM-0002.BMP"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const std::string& name : c.there) ASSERT_TRUE(writeFileAtomic(joinPath(folder, name), "keep"));
        captures = ScreenCaptures(nullptr, {}); // a new process counts afresh
        const std::optional<std::string> written = captureSmall();
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::path(*written).filename().string(), c.next);
        for (const std::string& name : c.there) EXPECT_EQ(readFile(joinPath(folder, name)), "keep") << name;
    }
}

// A capture folder that cannot be made: nothing is written, the error beep
// sounds, the reason is said once, the run goes on, and the number waits.
TEST_F(Captures, AFolderThatCannotBeMadeIsSurvived) {
    ASSERT_TRUE(writeFileAtomic(tmp.path("plain"), "a file, not a folder"));
    folder = tmp.path("plain/shots");
    SetSaverString("Capture", folder);
    startPattern();
    runState().captureHeld.store(1);
    EXPECT_EQ(frames(4), 4);
    runState().captureHeld.store(0);
    EXPECT_EQ(beeps.tones, 4);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("plain/shots"), std::string::npos) << said[0];
    EXPECT_TRUE(fs::is_regular_file(tmp.path("plain")));

    folder = tmp.path("shots");
    SetSaverString("Capture", folder);
    runState().captureHeld.store(1);
    EXPECT_EQ(frames(1), 1);
    EXPECT_EQ(files(), std::vector<std::string>{"LUM-0001.BMP"});
}

// A full disk and a folder the user may not write: no capture file, no
// temporary left behind, the error beep; the next capture that fits takes
// the number that failed.
TEST_F(Captures, AFullDiskIsSurvived) {
    LUMIO_REPORT_CHILD(hostile::inChild([&] { return hostile::mountSmallDisk(folder, 64 * 1024); },
                                        [&](hostile::ChildChecks& check) {
                                            check.expect(!captureSmall(256, 256), "a 192 KB capture fitted in 64 KB");
                                            check.expect(files().empty(), "something was left in the folder");
                                            check.expect(beeps.tones == 1, "no error beep");
                                            check.expect(said.size() == 1, "the failure was not said");
                                            const auto small = captureSmall();
                                            check.expect(small && fs::path(*small).filename() == "LUM-0001.BMP",
                                                         "the next capture did not take number 1");
                                        }));
}

TEST_F(Captures, AFolderThatMayNotBeWrittenIsSurvived) {
    fs::create_directories(folder);
    hostile::openToAll(tmp.path());
    hostile::denyWrite(folder);
    LUMIO_REPORT_CHILD(hostile::inChild(hostile::becomeOtherUser, [&](hostile::ChildChecks& check) {
        check.expect(!captureSmall(), "a capture was written into a read-only folder");
        check.expect(files().empty(), "something was left in the folder");
        check.expect(beeps.tones == 1, "no error beep");
        check.expect(said.size() == 1 && said[0].find(folder) != std::string::npos, "the failure was not said");
    }));
}

} // namespace
} // namespace lumio

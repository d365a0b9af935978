// `lumio render` and `lumio list` as a user runs them: the built program, its
// own settings file and displays folder in a private XDG tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "framework/module.h"
#include "platform/memory_settings_store.h"
#include "store/display.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The chunks of one PNG file by type (IDAT chunks joined).
std::map<std::string, std::string> pngChunks(const std::string& png) {
    std::map<std::string, std::string> chunks;
    for (std::size_t i = 8; i + 12 <= png.size();) {
        const auto b = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(png[k])); };
        const uint32_t n = b(i) << 24 | b(i + 1) << 16 | b(i + 2) << 8 | b(i + 3);
        chunks[png.substr(i + 4, 4)] += png.substr(i + 8, n);
        i += 12 + n;
    }
    return chunks;
}

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The program sits beside the tests folder of the same build.
        program_ = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "lumio";
        ASSERT_TRUE(fs::exists(program_)) << program_;
    }
    // Runs `lumio ARGS` with the private settings; answers the exit code.
    int lumio(const std::string& args, std::string* output = nullptr) {
        const std::string out = tmp.path("output.txt");
        const std::string cmd = "XDG_CONFIG_HOME='" + tmp.path("config") + "' XDG_DATA_HOME='" + tmp.path("data") +
                                "' '" + program_.string() + "' " + args + " > '" + out + "' 2>&1";
        const int status = std::system(cmd.c_str());
        if (output) *output = readAll(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> frames(const std::string& dir) {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(tmp.path(dir))) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        std::vector<std::string> bytes;
        for (const std::string& f : files) bytes.push_back(readAll(tmp.path(dir + "/" + f)));
        return bytes;
    }

    TempFolder tmp;
    fs::path program_;
};

TEST_F(RenderCommand, SameArgumentsSameBytesOtherSeedOtherPicture) {
    const std::string args = "--display '[D] Bezier' --size 96x72 --frames 30 --every 10 --seed 11";
    ASSERT_EQ(lumio("render " + args + " --out " + tmp.path("a")), 0);
    ASSERT_EQ(lumio("render " + args + " --out " + tmp.path("b")), 0);
    ASSERT_EQ(lumio("render --display '[D] Bezier' --size 96x72 --frames 30 --every 10 --seed 12 --out " +
                    tmp.path("c")),
              0);
    const auto a = frames("a"), b = frames("b"), c = frames("c");
    ASSERT_EQ(a.size(), 3u); // frames 1, 11 and 21
    EXPECT_EQ(a, b);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NE(pngChunks(a[2])["IDAT"], pngChunks(c[2])["IDAT"]);
    EXPECT_EQ(pngChunks(a[0])["PLTE"].size(), 768u); // the whole 256-colour table
}

// --overlays puts the boxes into the files; the picture under them is the same.
TEST_F(RenderCommand, OverlaysGoIntoTheFilesOnlyWhenAsked) {
    const std::string args = "--display '[D] Plasma' --size 160x120 --frames 40 --every 39 --seed 5";
    ASSERT_EQ(lumio("render " + args + " --out " + tmp.path("plain")), 0);
    ASSERT_EQ(lumio("render " + args + " --overlays --out " + tmp.path("boxed")), 0);
    const auto plain = frames("plain"), boxed = frames("boxed");
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(boxed.size(), 2u);
    EXPECT_EQ(plain[0], boxed[0]) << "a box before the first rate was measured";
    EXPECT_NE(pngChunks(plain[1])["IDAT"], pngChunks(boxed[1])["IDAT"]) << "no read-out in frame 40";
    EXPECT_EQ(pngChunks(plain[1])["PLTE"], pngChunks(boxed[1])["PLTE"]);
}

TEST_F(RenderCommand, TheColoursOfAStillPictureMove) {
    // Bezier drawing only every tenth frame: frames 11..19 show one picture.
    MemorySettingsStore settings;
    useSettingsStore(&settings);
    Display still;
    addModule(still.modules, kKindBezier)->control(9).value = -10;
    ASSERT_TRUE(SaveDisplayFile("Still", tmp.path(), still));
    useSettingsStore(nullptr);

    ASSERT_EQ(lumio("render --display " + tmp.path("Still.LUM") + " --size 80x60 --frames 19 --seed 3 --out " +
                    tmp.path("s")),
              0);
    const auto f = frames("s");
    ASSERT_EQ(f.size(), 19u);
    int moved = 0;
    for (std::size_t i = 10; i + 1 < f.size(); ++i) {
        auto now = pngChunks(f[i]), next = pngChunks(f[i + 1]);
        EXPECT_EQ(now["IDAT"], next["IDAT"]) << "frame " << i + 1;
        moved += now["PLTE"] != next["PLTE"];
    }
    EXPECT_GE(moved, 5); // a palette step every 30 ms, a frame every 20 ms
    // The tried-out file is gone again, and "Active" names what it named.
    std::string listing;
    ASSERT_EQ(lumio("list", &listing), 0);
    EXPECT_EQ(listing.find("Testing Current Settings"), std::string::npos) << listing;
    EXPECT_NE(listing.find("* [R] Saved Sound Settings"), std::string::npos) << listing;
}

// A fresh machine: no settings file, no displays folder. The first listing
// already shows the factory displays, and the settings file names the folders.
TEST_F(RenderCommand, FirstListCreatesTheFactoryDisplays) {
    std::string text;
    ASSERT_EQ(lumio("list", &text), 0);
    std::istringstream lines(text);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    ASSERT_EQ(names.size(), 18u) << text;
    EXPECT_EQ(names.front(), "  [D] Bezier");
    EXPECT_EQ(names.back(), "* [R] Saved Sound Settings");
    const std::string reg = readAll(tmp.path("config") + "/lumio/settings.reg");
    EXPECT_NE(reg.find("\"LumioSav\"=\"" + tmp.path("data") + "/lumio/Saved\""), std::string::npos) << reg;
    EXPECT_NE(reg.find("\"PlugInDir\"=\"" + tmp.path("data") + "/lumio/PlugIns\""), std::string::npos) << reg;
    EXPECT_NE(reg.find("\"LumioDir\"="), std::string::npos) << reg;
}

// The factory's active display "[R] Saved Sound Settings" plays the other
// displays of the folder; with "[D] Plasma" the only other one, every switch
// (16 s: 674 frames of 20 ms plus the "Speed" 6 frame delay) clears the
// screen and starts a new cloud.
TEST_F(RenderCommand, TheFactoryRandomDisplaySwitchesEverySixteenSeconds) {
    ASSERT_EQ(lumio("list"), 0);
    for (const auto& e : fs::directory_iterator(tmp.path("data") + "/lumio/Saved")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("[D] ", 0) == 0 && name != "[D] Plasma.LUM") fs::remove(e.path());
    }
    ASSERT_EQ(lumio("render --size 48x36 --frames 1400 --seed 5 --out " + tmp.path("r")), 0);
    const auto f = frames("r");
    ASSERT_EQ(f.size(), 1400u);
    auto idat = [&](std::size_t frame) { return pngChunks(f[frame - 1])["IDAT"]; };
    const std::string black = idat(1); // the first cloud is still growing
    const std::string firstCloud = idat(674);
    EXPECT_NE(firstCloud, black);
    for (std::size_t n = 40; n < 674; n += 40) EXPECT_EQ(idat(n), firstCloud) << "frame " << n;
    EXPECT_EQ(idat(675), black);  // the switch cleared the screen
    EXPECT_NE(idat(720), black);  // and shows Plasma again,
    EXPECT_NE(idat(720), firstCloud); // a new cloud
    EXPECT_EQ(idat(1349), black); // the next switch
}

// What is not given has its default: 640x480, 100 frames, every one, seed 1;
// options take one dash or two and "=".
TEST_F(RenderCommand, DefaultsStandInForWhatIsNotGiven) {
    ASSERT_EQ(lumio("render --display '[D] Bezier' --frames 3 --every 2 --seed 1 --out " + tmp.path("given")), 0);
    ASSERT_EQ(lumio("render -display '[D] Bezier' -frames=3 --every=2 --out=" + tmp.path("defaults")), 0);
    const auto given = frames("given"), defaults = frames("defaults");
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults, given);
    const std::string ihdr = pngChunks(defaults[0])["IHDR"];
    ASSERT_GE(ihdr.size(), 8u);
    EXPECT_EQ(ihdr.substr(0, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8)); // 640 x 480
    ASSERT_EQ(lumio("render --display '[D] Bezier' --size 32x24 --out " + tmp.path("hundred")), 0);
    EXPECT_EQ(frames("hundred").size(), 100u);
}

TEST_F(RenderCommand, RefusalsHaveMessagesAndExitCodes) {
    std::string text;
    const std::string common = " --frames 2 --seed 1 --out " + tmp.path("x");
    EXPECT_EQ(lumio("render --size 0x10" + common, &text), 2);
    EXPECT_NE(text.find("give the size as WIDTHxHEIGHT"), std::string::npos) << text;
    EXPECT_EQ(lumio("render --size 20000x10" + common), 2);
    EXPECT_EQ(lumio("render --size 64" + common), 2);
    EXPECT_EQ(lumio("render --size 64x48 --frames 2 --seed 1", &text), 2); // nowhere to write
    EXPECT_NE(text.find("--out DIR or --gif FILE"), std::string::npos) << text;

    EXPECT_EQ(lumio("render --display 'No Such Display' --size 64x48" + common, &text), 3);
    EXPECT_NE(text.find("no display named \"No Such Display\""), std::string::npos) << text;
    EXPECT_EQ(lumio("render --display " + tmp.path("missing.LUM") + " --size 64x48" + common), 3);

    std::ofstream(tmp.path("damaged.LUM")) << "[Header]\nMagic=1107313153\n[Bezier\ngarbage\n";
    EXPECT_EQ(lumio("render --display " + tmp.path("damaged.LUM") + " --size 64x48" + common, &text), 4);
    EXPECT_NE(text.find("damaged"), std::string::npos) << text;

    // Without --display the active display runs.
    EXPECT_EQ(lumio("render --size 64x48" + common), 0);
    EXPECT_EQ(frames("x").size(), 2u);
    EXPECT_EQ(lumio("list", &text), 0);
    EXPECT_NE(text.find("  [D] Cube\n"), std::string::npos) << text;
}

} // namespace
} // namespace lumio

// Picking files from patterns, numbered animations, loading by extension and
// content, and the graphics filters' registry and metafiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/random.h"
#include "images/bmp_reader.h"
#include "images/filter_import.h"
#include "images/image_files.h"
#include "platform/memory_settings_store.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/image_test_util.h"
#include "tests/images/picture_encoders.h"

namespace lumio {
namespace {

using image_test::ScratchFolder;

TEST(FileExtension, IsTheLastDotThatNoBlankOrSeparatorFollows) {
    struct Case {
        const char* path;
        const char* extension;
    };
    // A blank or either kind of slash after the last dot means there is no extension, so
    // "dir.d/file" has none. A dot at the very end counts as one by itself, and the letters keep
    // their case.
    for (const Case& c : {Case{"a.bmp", ".bmp"}, Case{"/x/y.tar.gz", ".gz"}, Case{"a.b c", ""}, Case{"dir.d/file", ""},
                          Case{"dir.d\\file", ""}, Case{"name.", "."}, Case{"none", ""}, Case{"", ""}, Case{"x.1", ".1"},
                          Case{"A.JPG", ".JPG"}})
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
}

struct PictureFolder : ::testing::Test {
    ScratchFolder folder{"pictures"};
    // The last picked index is shared by all callers in the process, so it is reset on both sides
    // of each test; otherwise the picks would depend on which test ran before.
    void SetUp() override { setLastPickedFileIndex(0); }
    void TearDown() override { setLastPickedFileIndex(0); }
    std::string pattern(const std::string& names) const { return folder.file(names); }
    // A 2 x 1 8-bit BMP whose first pixel is `mark`.
    std::string bmp(const std::string& name, int mark) const {
        bmp_fixture::Fixture f = bmp_fixture::indexed("mark", 2, 1, 8, 256);
        // Two one-byte pixels are padded to a row of 4 bytes, and that row ends the file, so the
        // fourth byte from the end is the first pixel.
        f.file[f.file.size() - 4] = uint8_t(mark);
        return folder.write(name, f.file);
    }
    // No picture gives -1, which no stored byte can equal.
    static int markOf(const std::optional<Dib>& d) { return d ? d->row(0)[0] : -1; }
};

TEST_F(PictureFolder, PatternsMatchPlainFilesOnly) {
    bmp("a.bmp", 1);
    bmp("b.BMP", 2);
    bmp("c.jpg", 3);
    // The folder's name fits "*.bmp", so a count of 2 below shows that folders are left out and
    // that b.BMP matches whatever its case.
    std::filesystem::create_directory(folder.path / "d.bmp");
    EXPECT_EQ(CountMatchingFiles(pattern("*.bmp")), 2);
    EXPECT_EQ(CountMatchingFiles(pattern("*")), 3);
    EXPECT_EQ(CountMatchingFiles(pattern("?.jpg")), 1);
    EXPECT_EQ(CountMatchingFiles(pattern("*.png")), 0);
    EXPECT_EQ(CountMatchingFiles(folder.path.string()), 3) << "a folder means every file in it";
    EXPECT_EQ(CountMatchingFiles(folder.file("missing/*.bmp")), 0);
    // Starting with some text shows that a failed search clears the name rather than leaving it
    // alone.
    std::string out = "x";
    EXPECT_FALSE(GetMatchingFile(pattern("*.png"), out, 0));
    EXPECT_TRUE(out.empty());
    // Indices count from 0, so with two matches 2 is the first one out of range.
    EXPECT_FALSE(GetMatchingFile(pattern("*.bmp"), out, 2));
    ASSERT_TRUE(GetMatchingFile(pattern("*.bmp"), out, 1));
    EXPECT_EQ(std::filesystem::path(out).parent_path(), folder.path);
}

TEST_F(PictureFolder, PicksInTurnWrappingRoundOrAtRandomAndRemembersTheChoice) {
    for (int i = 0; i < 3; ++i) bmp("p" + std::to_string(i) + ".bmp", i);
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
        std::string name;
        // The order of files in a folder is up to the system, so it is recorded here rather than
        // assumed from the names.
        ASSERT_TRUE(GetMatchingFile(pattern("*.bmp"), name, i));
        order.push_back(name);
    }
    std::string out;
    // The last index starts at 0, so the first pick in turn is the second match.
    for (int k = 1; k <= 7; ++k) {
        ASSERT_TRUE(PickMatchingFile(pattern("*.bmp"), out, false));
        // The index moves on before the pick: the seven rounds give 1, 2, 0, 1, 2, 0, 1.
        EXPECT_EQ(out, order[std::size_t(k % 3)]);
        EXPECT_EQ(lastPickedFileIndex(), k % 3);
    }
    seedRandom(5);
    const int32_t expected = rand() % 3;
    // Seeding again with the same number replays the draw just made, so the random pick must use
    // the first number drawn, modulo the count of matches.
    seedRandom(5);
    ASSERT_TRUE(PickMatchingFile(pattern("*.bmp"), out, true));
    EXPECT_EQ(out, order[std::size_t(expected)]);
    EXPECT_EQ(lastPickedFileIndex(), expected);
    EXPECT_FALSE(PickMatchingFile(pattern("*.none"), out, false));
    EXPECT_TRUE(out.empty());
}

TEST_F(PictureFolder, APatternNamingOneFileAlwaysGivesThatFile) {
    bmp("only.bmp", 9);
    // The middle round picks at random and the others in turn; with a single match both come out
    // at index 0.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(markOf(LoadImageFile(pattern("only.bmp"), k == 1)), 9);
    EXPECT_FALSE(LoadImageFile(pattern("*.none"), false));
}

TEST_F(PictureFolder, NumberedAnimationsRunToEachEndAndBackShowingEachEndTwice) {
    for (int i = 1; i <= 3; ++i) bmp("x." + std::to_string(i), i);
    AnimationPosition at;
    std::vector<int> shown;
    // The position object carries the frame and the direction from one call to the next, while the
    // pattern always names x.1. The ends repeat because the turn itself takes a call: 1, 2, 3,
    // then 3, 2, 1, then 1 again.
    for (int k = 0; k < 10; ++k) shown.push_back(markOf(LoadImageFile(pattern("x.1"), false, &at)));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3, 2, 1, 1, 2, 3, 3}));
    EXPECT_FALSE(LoadImageFile(pattern("x.1"), false, nullptr)) << "an animation without a position";
    // A single frame: always that frame.
    ScratchFolder single("single");
    bmp_fixture::Fixture f = bmp_fixture::indexed("mark", 2, 1, 8, 256);
    single.write("y.1", f.file);
    AnimationPosition one;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(LoadImageFile(single.file("y.1"), false, &one)) << k;
}

TEST_F(PictureFolder, ExtensionsInAnyCaseAndFilesByTheirContent) {
    namespace enc = picture_encoders;
    const enc::Rgb red = enc::Rgb::of(3, 2, [](int, int) { return 0xFF0000u; });
    bmp("UPPER.BMP", 7);
    folder.write("photo.JPG", enc::jpeg(red, 100));
    folder.write("pic.png", enc::png(red));
    // PNG data under a GIF name must still load, so for this extension the content decides and not
    // the name.
    folder.write("misnamed.gif", enc::png(red));
    folder.write("bitmap.dat", bmp_fixture::rle8().file);
    folder.write("text.png", std::vector<uint8_t>{'n', 'o', 't'});
    folder.write("empty.jpg", std::vector<uint8_t>{});
    EXPECT_EQ(markOf(LoadImageFile(pattern("UPPER.BMP"), false)), 7);
    for (const char* name : {"photo.JPG", "pic.png", "misnamed.gif"}) {
        const std::optional<Dib> d = LoadImageFile(pattern(name), false);
        ASSERT_TRUE(d) << name;
        EXPECT_EQ(d->width(), 3);
        // The decoded pictures all arrive with 24 bits, whatever format they came from.
        EXPECT_EQ(d->bitCount(), 24);
    }
    EXPECT_TRUE(LoadImageFile(pattern("bitmap.dat"), false));
    EXPECT_FALSE(LoadImageFile(pattern("text.png"), false));
    EXPECT_FALSE(LoadImageFile(pattern("empty.jpg"), false));
    // A BMP name on another format is read as a BMP, and refused.
    folder.write("fake.bmp", enc::png(red));
    EXPECT_FALSE(LoadImageFile(pattern("fake.bmp"), false));
}

// ---- graphics filters

struct FilterRegistry : ::testing::Test {
    // The tests run against a store in memory, so filters registered on the machine have no
    // influence on them.
    MemorySettingsStore store;
    ScratchFolder folder{"filters"};
    void add(const std::string& name, const std::string& extensions, const std::string& path) {
        const std::string key = std::string(kImportFiltersKey) + "\\" + name;
        store.createKey(RegRoot::LocalMachine, key);
        store.writeString(RegRoot::LocalMachine, key, "Extensions", extensions);
        store.writeString(RegRoot::LocalMachine, key, "Path", path);
    }
};

TEST_F(FilterRegistry, TheWholeExtensionsValueMustMatchAndThePathExist) {
    // One byte is enough, because the lookup asks whether the library exists and does not load it.
    const std::string gif = folder.write("gifimp32.flt", std::vector<uint8_t>{1});
    const std::string jpeg = folder.write("jpegimp.flt", std::vector<uint8_t>{1});
    add("GIF", "GIF", gif);
    add("JPEG", "jpg,jpeg", jpeg);
    add("Missing", "tga", folder.file("nothing.flt"));
    // The comparison ignores case: "gif" finds the value "GIF".
    std::optional<PictureFilterChoice> f = findPictureFilter(store, "gif");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->library, gif);
    EXPECT_EQ(f->keyName, "GIF");
    // "jpg,jpeg" is not "jpg": the built-in fallback name then.
    f = findPictureFilter(store, "jpg");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->library, "JPEGIM32.FLT");
    f = findPictureFilter(store, "PCX");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->library, "PCXIMP32.FLT");
    // A registered filter whose file is missing gives nothing here, whereas "jpg" above, with no
    // matching value, fell back to a built-in name.
    EXPECT_FALSE(findPictureFilter(store, "tga")) << "a registered path that does not exist";
    EXPECT_FALSE(findPictureFilter(store, "png"));
    add("Long", std::string(41, 'x'), gif);
    EXPECT_FALSE(findPictureFilter(store, std::string(41, 'x'))) << "a value longer than it is read with";
}

std::vector<uint8_t> record(uint16_t function, const std::vector<uint8_t>& params) {
    std::vector<uint8_t> r;
    // Sizes count 16-bit words, including the 3 words of size and function. Two bytes of
    // parameters give 4; three give 5, with the zero byte added below to fill the last word.
    bmp_fixture::le32(r, uint32_t(3 + (params.size() + 1) / 2));
    bmp_fixture::le16(r, function);
    r.insert(r.end(), params.begin(), params.end());
    if (params.size() % 2) r.push_back(0);
    return r;
}

std::vector<uint8_t> metafile(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> m;
    // The header takes 18 bytes, the 9 words it states in its second field, so the first record
    // starts at byte 18. The total size and the largest record are left at 0, and the search must
    // manage without them.
    bmp_fixture::le16(m, 1);
    bmp_fixture::le16(m, 9);
    bmp_fixture::le16(m, 0x300);
    bmp_fixture::le32(m, 0);
    bmp_fixture::le16(m, 0);
    bmp_fixture::le32(m, 0);
    bmp_fixture::le16(m, 0);
    for (const auto& r : records) m.insert(m.end(), r.begin(), r.end());
    return m;
}

TEST(FilterMetafiles, TheFirstRecordWithADibGivesItsPackedDib) {
    // A packed DIB: the rle8 fixture's file without its file header.
    const std::vector<uint8_t> file = bmp_fixture::indexed("8-bit", 6, 3, 8, 256).file;
    // Dropping 14 bytes leaves the info header, the table and the bits of this 6 x 3 picture in
    // one block.
    const std::vector<uint8_t> packed(file.begin() + 14, file.end());
    struct Case {
        uint16_t function;
        std::size_t offset;
    };
    for (const Case& c : {Case{0x0940, 22}, Case{0x0B41, 26}, Case{0x0D33, 24}, Case{0x0F43, 28}}) {
        // Offsets count from the start of the record, whose size and function take 6 bytes; an
        // offset of 22 thus needs 16 bytes of parameters before the DIB.
        std::vector<uint8_t> params(c.offset - 6, 0);
        params.insert(params.end(), packed.begin(), packed.end());
        // The leading record has no DIB, so the search has to step over it by its size before it
        // reaches the right one.
        const std::vector<uint8_t> m = metafile({record(0x0103, {1, 0}), record(c.function, params), record(0, {})});
        const std::optional<std::span<const uint8_t>> dib = findMetafileDib(m);
        ASSERT_TRUE(dib) << std::hex << c.function;
        // The span may run on past the DIB but must not be shorter, or the comparison below would
        // read beyond it. It points into m, which has to outlive it.
        ASSERT_GE(dib->size(), packed.size());
        EXPECT_TRUE(std::equal(packed.begin(), packed.end(), dib->begin()));
        EXPECT_TRUE(readPackedDib(*dib));
    }
}

TEST(FilterMetafiles, RecordsThatEndOrLieGiveNothing) {
    const std::vector<uint8_t> noDib = metafile({record(0x0103, {1, 0}), record(0, {})});
    std::vector<uint8_t> lying = metafile({record(0x0F43, std::vector<uint8_t>(40, 0))});
    // These are the low two bytes of the first record's size. They now claim 65535 words, while
    // the whole metafile has 18 + 46 = 64 bytes.
    lying[18] = 0xFF; // a record size past the end
    lying[19] = 0xFF;
    std::vector<uint8_t> zeroSize = metafile({record(0x0103, {1, 0})});
    // With a size of 0 a walk from record to record would never move on, so it has to stop here.
    zeroSize[18] = zeroSize[19] = 0;
    // Ten bytes are fewer than the 18 of the header, so there is no first record to look at.
    for (const auto& m : {noDib, lying, zeroSize, std::vector<uint8_t>(10, 0), std::vector<uint8_t>{}})
        EXPECT_FALSE(findMetafileDib(m));
}

} // namespace
} // namespace lumio

/*
 * Pins down how INI-style text is parsed, queried, edited and written back, down to the corner
 * cases of the Windows profile functions. The tests either parse literal text or build a Profile
 * through its setters, then compare lookups or the exact output of text(). Only the last one
 * touches the disk, inside a TempFolder that disappears with the test.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/files.h"
#include "store/profile.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

TEST(Profile, ReadsLikeWindows) {
    const Profile p = Profile::parse(
        "top=before any section\r\n"
        "[Header]\r\n"
        "  Magic = 1107313153  \r\n"
        "NoEquals\r\n"
        "Empty=\r\n"
        "Path=C:\\PROGRA~1\\LUMIO~1\\a.bmp\r\n"
        "Quoted=\"a b\"\r\n"
        "Half=\"a b\r\n"
        "[header]\n"
        "Magic=2\n"
        "Later=only in the duplicate\r"
        "[Unclosed\r\n"
        "[Pal]ette]\r\n"
        "x=1=2\r\n");
    EXPECT_EQ(p.getString("", "top", "d", 260), "before any section");
    // Blanks around key and value are trimmed, and the Magic=2 of the second [header] loses to the
    // first section, since names ignore case.
    EXPECT_EQ(p.getInt("HEADER", "magic", 0), 1107313153u);
    EXPECT_EQ(p.getString("Header", "NoEquals", "dflt", 260), "dflt") << "a key without '=' has no value";
    // A key with an empty value counts as present, so the text default is not used; getInt on the
    // same key does fall back to its default.
    EXPECT_EQ(p.getString("Header", "Empty", "dflt", 260), "");
    EXPECT_EQ(p.getInt("Header", "Empty", 7), 7u);
    EXPECT_EQ(p.getString("Header", "Path", "", 260), "C:\\PROGRA~1\\LUMIO~1\\a.bmp");
    EXPECT_EQ(p.getString("Header", "Quoted", "", 260), "a b");
    // Quotes are stripped only as a pair; a lone opening quote stays part of the value.
    EXPECT_EQ(p.getString("Header", "Half", "", 260), "\"a b");
    EXPECT_EQ(p.getString("Header", "Later", "none", 260), "none") << "only the first section counts";
    EXPECT_EQ(p.getString("Header", "Path", "", 6), "C:\\PR") << "size - 1 characters";
    // The section name runs to the last bracket of the line, while key and value part at the first
    // equals sign.
    EXPECT_EQ(p.getString("Pal]ette", "x", "", 260), "1=2");
    EXPECT_EQ(p.getString("Header", "[Unclosed", "d", 260), "d") << "a line, not a section";
    EXPECT_FALSE(p.hasSection("Unclosed"));
}

TEST(Profile, IntegersAsGetPrivateProfileInt) {
    struct Case {
        const char* text;
        uint32_t want;
    } cases[] = {{"42", 42},      {"-3", uint32_t(-3)}, {"0x1F", 31},   {"12abc", 12},
                 {"abc", 0},      {"+7", 7},            {"0b101", 5},   {"4294967297", 1},
                 {"  9", 9},      {"08", 8}};
    for (const Case& c : cases) {
        Profile p;
        p.setString("S", "k", c.text);
        // The default of -1 never shows, because the key exists: "abc" gives 0. 4294967297 is 2^32
        // + 1 and wraps to 1, -3 comes back as its unsigned bit pattern, and "08" is read as
        // decimal, not octal.
        EXPECT_EQ(p.getInt("S", "k", -1), c.want) << c.text;
    }
}

TEST(Profile, StructsCarryTheirByteSum) {
    Profile p;
    const std::array<uint8_t, 3> bytes{0x01, 0xAB, 0xFF};
    p.setStruct("Palette", "Custom0", bytes);
    // Two hex digits per byte, then the low byte of the sum: 0x1AB leaves AB.
    EXPECT_EQ(*p.find("Palette", "Custom0"), "01ABFFAB"); // 0x01 + 0xAB + 0xFF = 0x1AB
    std::array<uint8_t, 3> back{};
    ASSERT_TRUE(p.getStruct("palette", "custom0", back));
    EXPECT_EQ(back, bytes);

    struct Bad {
        const char* value;
        const char* why;
    } bad[] = {{"01ABFFAC", "checksum"}, {"01ABFF", "short"}, {"01ABFFAB00", "long"},
               {"01AGFFAB", "not hex"},  {"", "empty"}};
    for (const Bad& b : bad) {
        p.setString("Palette", "Custom0", b.value);
        // The nines are a marker: a failed read must not have copied even the bytes that decoded
        // well before the error.
        std::array<uint8_t, 3> out{9, 9, 9};
        EXPECT_FALSE(p.getStruct("Palette", "Custom0", out)) << b.why;
        EXPECT_EQ(out, (std::array<uint8_t, 3>{9, 9, 9})) << "left alone on failure: " << b.why;
    }
    p.setString("Palette", "Custom0", "01abffab");
    EXPECT_TRUE(p.getStruct("Palette", "Custom0", back)) << "lower-case digits read";
}

TEST(Profile, WritesSectionsWholeAndInOrder) {
    Profile p;
    p.setString("Header", "Magic", "1107313153");
    // setSection replaces the whole section, so the second call with BEZIER drops Path but keeps
    // the first spelling and the second place in the text.
    p.setSection("Bezier", {{"Used", "1"}, {"Path", "a~1.bmp"}});
    p.setSection("Palette", {{"RedEffect", "0"}});
    p.setSection("BEZIER", {{"Used", "1"}}); // replaces, keeps its place
    p.setString("Header", "ClearFirst", "1");
    EXPECT_EQ(p.text(),
              "[Header]\r\nMagic=1107313153\r\nClearFirst=1\r\n"
              "[Bezier]\r\nUsed=1\r\n"
              "[Palette]\r\nRedEffect=0\r\n");
    // A line end cannot smuggle a section into the file.
    p.setString("Header", "Name", "x\r\n[Evil]\r\nMagic=0");
    EXPECT_FALSE(Profile::parse(p.text()).hasSection("Evil"));
    // The value is cut at the first line end, so only "x" is stored.
    EXPECT_EQ(Profile::parse(p.text()).getString("Header", "Name", "", 260), "x");
}

TEST(Profile, TextRoundTripsThroughParse) {
    Profile p;
    p.setSection("Sequencer", {{"SeqItems", "2"}, {"0", "[D] Bezier~1"}, {"0A", "16 1"}});
    p.setString("Palette", "Custom0", "~tilde~ and = signs");
    const std::string once = p.text();
    EXPECT_EQ(Profile::parse(once).text(), once);
    EXPECT_EQ(Profile::parse(once).getString("Palette", "Custom0", "", 260), "~tilde~ and = signs");
}

TEST(Profile, SavesAtomically) {
    TempFolder tmp;
    const std::string path = tmp.path("a.LUM");
    Profile p;
    p.setString("Header", "Magic", "1");
    ASSERT_TRUE(p.save(path));
    Profile q;
    ASSERT_TRUE(q.load(path));
    EXPECT_EQ(q.text(), p.text());
    EXPECT_FALSE(q.load(tmp.path("missing.LUM")));
    EXPECT_TRUE(q.sections().size() <= 1);
    // Saving into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(p.save(tmp.path("nowhere/a.LUM")));
    // One file in the folder means that neither the failed save nor the successful one left a
    // temporary file there.
    EXPECT_EQ(findFiles(tmp.path(), "*").size(), 1u);
}

} // namespace
} // namespace lumio

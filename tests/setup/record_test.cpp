// The record of an installation: read back as written, refused whole when
// damaged (the remover then goes by the fixed names), merged so an earlier
// record's knowledge of what was there first wins.
#include <gtest/gtest.h>

#include "setup/install_record.h"
#include "setup/names.h"

namespace lumio::setup {
namespace {

InstallRecord sample() {
    InstallRecord r;
    r.items.push_back({.kind = MadeKind::Folder, .path = "C:\\Program Files\\Lumio"});
    r.items.push_back({.kind = MadeKind::File, .path = "C:\\Windows\\System32\\LUMIO.SCR"});
    r.items.push_back({.kind = MadeKind::Key, .hive = Hive::LocalMachine, .path = "Software\\Classes\\.LUM"});
    r.items.push_back({.kind = MadeKind::Value, .hive = Hive::LocalMachine, .path = "Software\\Classes\\.LUM", .name = ""});
    MadeItem changed{.kind = MadeKind::Changed, .path = "Control Panel\\Desktop", .name = "SCRNSAVE.EXE"};
    changed.before = RegData::text("C:\\old.scr");
    r.items.push_back(changed);
    MadeItem profile{.kind = MadeKind::Profile, .path = "C:\\Windows\\SYSTEM.INI", .name = "boot", .key = "SCRNSAVE.EXE"};
    r.items.push_back(profile); // absent before
    profile.beforeText = "";
    r.items.push_back(profile); // present and empty before
    return r;
}

TEST(InstallRecord, ReadsBackWhatItWrote) {
    const InstallRecord r = sample();
    const auto back = InstallRecord::parse(r.text());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), r.text());
    ASSERT_EQ(back->items.size(), r.items.size());
    EXPECT_EQ(back->items[4].before, RegData::text("C:\\old.scr"));
    EXPECT_FALSE(back->items[5].beforeText);
    EXPECT_EQ(back->items[6].beforeText, std::string());
    EXPECT_EQ(back->items[2].hive, Hive::LocalMachine);
}

TEST(InstallRecord, RefusesADamagedRecord) {
    const std::string good = sample().text();
    const std::string cases[] = {
        "",
        "not a record\r\nfile\tC:\\x\r\n",
        good + "file\r\n",                        // a field short
        good + "folder\tC:\\a\tC:\\b\r\n",        // a field too many
        good + "key\tHKXX\tSoftware\\X\r\n",      // an unknown root
        good + "changed\tHKCU\tK\tN\t1\t0G\r\n",  // not hex
        good + "changed\tHKCU\tK\tN\t1\t0\r\n",   // odd digits
        good + "changed\tHKCU\tK\tN\t-1\t00\r\n", // not a type
        good + "profile\tF\tS\tK\t2\tx\r\n",      // not a flag
        good + "remove\tC:\\Windows\r\n",         // an unknown kind
        good + "file\t\r\n",                      // no path
    };
    for (const std::string& text : cases) EXPECT_FALSE(InstallRecord::parse(text)) << text;
}

TEST(InstallRecord, MergingKeepsTheEarlierKnowledge) {
    InstallRecord first = sample();
    InstallRecord later;
    MadeItem replaced{.kind = MadeKind::Changed, .path = "control panel\\desktop", .name = "scrnsave.exe"};
    replaced.before = RegData::text("C:\\Windows\\System32\\LUMIO.SCR"); // what the first install wrote
    later.items.push_back(replaced);
    later.items.push_back({.kind = MadeKind::File, .path = "c:\\windows\\system32\\lumio.scr"});
    later.items.push_back({.kind = MadeKind::File, .path = "C:\\Users\\me\\Desktop\\New.LNK"});
    first.merge(later);
    ASSERT_EQ(first.items.size(), sample().items.size() + 1);
    EXPECT_EQ(first.items[4].before, RegData::text("C:\\old.scr"));
    EXPECT_EQ(first.items.back().path, "C:\\Users\\me\\Desktop\\New.LNK");
}

TEST(SetupNames, WildcardsAndPathsAsWindowsHasThem) {
    EXPECT_TRUE(matchesWildcard("*.LUM", "a.lum"));
    EXPECT_TRUE(matchesWildcard("*.LNK", "Help.LNK"));
    EXPECT_FALSE(matchesWildcard("*.LUM", "a.lum.bak"));
    EXPECT_TRUE(matchesWildcard("LUM-????.BMP", "lum-0001.bmp"));
    EXPECT_TRUE(matchesWildcard("*a*b", "xxaxxb"));
    EXPECT_EQ(joinPath("C:\\A\\", "\\b"), "C:\\A\\b");
    EXPECT_EQ(folderPart("C:\\A\\b.txt"), "C:\\A");
    EXPECT_EQ(namePart("C:\\A\\b.txt"), "b.txt");
    EXPECT_EQ(wizardCaption(), "Setup for Lumio v2000.1101");
}

} // namespace
} // namespace lumio::setup

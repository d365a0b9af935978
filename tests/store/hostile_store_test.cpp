// The settings file and the display store fed with crafted or damaged files,
// a full disk and files the user may not write: nothing may reach the
// settings that the file did not hold, nothing of the user's may be lost, and
// no file may make the work grow beyond its size.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "framework/controls.h"
#include "platform/files.h"
#include "platform/posix/reg_file.h"
#include "platform/posix/reg_file_store.h"
#include "runtime/saver_start.h"
#include "store/display.h"
#include "store/options.h"
#include "store/settings.h"
#include "tests/store/allocation_count.h"
#include "tests/store/hostile_fs.h"
#include "tests/store/old_file.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

// File-scope shorthand for the user's root: RegFileStore and MemorySettingsStore take the root as
// their first argument, while helpers such as CreateSaverKey do without it.
constexpr RegRoot HKCU = RegRoot::CurrentUser;
// A user's settings file: the saver's key naming the active display.
const std::string kMineSettings =
    "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\r\n\"Active\"=\"Mine\"\r\n";

// The list lives in a function so that the report callback set in SetUp, which captures nothing,
// can append to it. It outlasts a single test, so SetUp has to clear it.
std::vector<std::string>& reports() {
    static std::vector<std::string> r;
    return r;
}
// Matches part of a message against everything reported since SetUp, so an earlier step of the
// same test can satisfy it too.
bool reported(std::string_view part) {
    for (const std::string& r : reports())
        if (r.find(part) != std::string::npos) return true;
    return false;
}
// The zero is part of the string's size: withZero("A") is two bytes. Stored text values carry this
// terminator in their data, so hand-made kRegSz data needs it.
std::string withZero(std::string s) {
    s += '\0';
    return s;
}
std::string allReports() {
    std::string all;
    for (const std::string& r : reports()) all += "[" + r + "] ";
    return all;
}

// A user's machine: the settings file on disk and private XDG folders.
class HostileStoreTest : public ::testing::Test {
protected:
    // The folder variable is set before any store call, so default folders land below tmp, and the
    // reports are cleared before the callback can add new ones.
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        // An unset variable and an empty one are different states, so the flag is kept beside the
        // text. The text is copied because setenv may invalidate the pointer from getenv.
        hadData_ = old != nullptr;
        if (old) oldData_ = old;
        setenv("XDG_DATA_HOME", tmp.path("data").c_str(), 1);
        settingsPath = tmp.path("config/settings.reg");
        createFolders(tmp.path("config"));
        file = std::make_unique<RegFileStore>(settingsPath);
        useSettingsStore(file.get());
        reports().clear();
        setStoreReport([](std::string_view m) { reports().emplace_back(m); });
    }
    // Runs before the fixture's members are destroyed, so the callback and the raw pointer to the
    // store are withdrawn while the store still exists.
    void TearDown() override {
        setStoreReport(nullptr);
        useSettingsStore(nullptr);
        if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    // The settings as the next start of the program reads them.
    std::optional<std::string> nextStartString(std::string_view name) {
        // A new store shares no memory with the fixture's one, so a value that never reached the
        // disk does not show up here.
        RegFileStore next(settingsPath);
        return next.readString(HKCU, saverKeyPath(), name);
    }
    // A file that cannot be read yields a fixed text, so before and after compare equal when there
    // was no file at either time.
    std::string bytesOf(const std::string& path) { return readFile(path).value_or("<missing>"); }
    // ASSERT_TRUE leaves only this helper: the test is marked as failed but goes on after the
    // call.
    void put(const std::string& path, const std::string& bytes) { ASSERT_TRUE(writeFileAtomic(path, bytes)); }

    // Declared first and so destroyed last: the folder outlives the store whose file lies in it.
    TempFolder tmp;
    std::string settingsPath;
    std::unique_ptr<RegFileStore> file;

private:
    bool hadData_ = false;
    std::string oldData_;
};

// ---- 1. Names with line ends from an older file ----

TEST_F(HostileStoreTest, ControlCharactersFromFilesNeverReachTheSettingsOrADisplay) {
    ASSERT_TRUE(CreateSaverKey());
    // The first call also writes the default folder back as LumioSav, which gives the hostile
    // records a real value to overwrite.
    const std::string saved = SettingsFolder();
    // This valid record precedes the bad one in each case. An import that applied records one by
    // one would already have changed the settings when it met the bad one.
    const std::string good = oldRecord("Modules\\Star", "Control4", kRegBinary, int32Bytes(3));
    // Written as plain text, the first two names would end their line early and leave a LumioSav
    // line with /tmp/chosen, in the first case below a forged key line. The third has no line end,
    // so it shows that the rule covers other control characters too.
    struct Case {
        const char* why;
        std::string record;
    } cases[] = {
        {"a subkey that opens a key line of its own",
         oldRecord("Modules\\Bezier]\r\n[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio", "LumioSav", kRegSz,
                   withZero("/tmp/chosen"))},
        {"a value name with a line end",
         oldRecord("Modules\\Bezier", "Control4\r\n\"LumioSav\"=\"/tmp/chosen\"", kRegBinary, int32Bytes(1))},
        {"a subkey with another control character", oldRecord("Palette\x01", "AllEffect", kRegBinary, int32Bytes(1))},
    };
    const std::string path = tmp.path("in/Hostile.LUM");
    createFolders(tmp.path("in"));
    for (const Case& c : cases) {
        const std::string before = bytesOf(settingsPath);
        put(path, kOldMagic + good + c.record);
        EXPECT_FALSE(ImportOldDisplayFile("Hostile", path)) << c.why;
        // Comparing the whole file shows that the valid record was dropped together with the bad
        // one.
        EXPECT_EQ(bytesOf(settingsPath), before) << c.why;
        EXPECT_EQ(nextStartString("LumioSav"), saved) << c.why;
        Display d;
        // The import into a display must refuse the same file and leave nothing in the saved
        // folder.
        EXPECT_FALSE(ImportDisplayFile(path, d)) << c.why;
        EXPECT_FALSE(DisplayFileExists("Hostile")) << c.why;
    }

    // A string value with control characters is data, not a line: the
    // settings file holds it in hex, and a display does not take it as a path.
    put(path,
        kOldMagic + oldRecord("Modules\\Bitmap", "Path", kRegSz, withZero("C:\\A.BMP\r\n[HKEY_CURRENT_USER\\X]")));
    // Accepted, unlike the cases above, because the control characters are in a value's data and
    // not in a key or value name.
    ASSERT_TRUE(ImportOldDisplayFile("Strings", path));
    const std::string text = bytesOf(settingsPath);
    // Written as it stands, the line end in the value would put the bracketed text on a line of
    // its own, where it would be read as a key. In hex it cannot appear as text.
    EXPECT_EQ(text.find("[HKEY_CURRENT_USER\\X]"), std::string::npos) << text;
    EXPECT_EQ(nextStartString("LumioSav"), saved);
    Display strings;
    ASSERT_EQ(LoadRegistryDisplay("Strings", strings), 1);
    EXPECT_EQ(fieldText(strings.modules.first(kKindBitmap)->imagePath), "");
    DeleteRegistryDisplay("Strings");

    // The same for current files: values with control characters are not
    // taken, and an imported file's name is cleaned like a saved one.
    put(DisplayPath("Picture"), "[Header]\r\nMagic=1107313153\r\n[Bitmap]\r\nUsed=1\r\nPath=C:\\A\x1b[2J.BMP\r\n");
    Display picture;
    ASSERT_EQ(LoadDisplayFile("Picture", picture), 1);
    EXPECT_EQ(fieldText(picture.modules.first(kKindBitmap)->imagePath), "");
    // Only item 1 holds a control character. Both places in the list are kept, so item 0 keeps its
    // name and item 1 becomes empty instead of shifting the order.
    put(DisplayPath("Current"), "[Header]\r\nMagic=1107313153\r\n"
                                "[Sequencer]\r\nUsed=1\r\nSeqItems=2\r\n0=[D] Star\r\n1=x\x01y\r\n");
    Display current;
    ASSERT_EQ(LoadDisplayFile("Current", current), 1);
    ASSERT_EQ(current.sequence.items.size(), 2u);
    EXPECT_EQ(fieldText(current.sequence.items[0].name), "[D] Star");
    EXPECT_EQ(fieldText(current.sequence.items[1].name), "");
    put(tmp.path("in/a\nb.LUM"), "[Header]\r\nMagic=1107313153\r\n[Star]\r\nUsed=1\r\n");
    Display imported;
    ASSERT_TRUE(ImportDisplayFile(tmp.path("in/a\nb.LUM"), imported));
    // The line end is legal in a POSIX file name, but the display is saved with an underscore in
    // its place.
    EXPECT_TRUE(DisplayFileExists("a_b"));
    EXPECT_FALSE(DisplayFileExists("a\nb"));

    // Strings the program itself stores never carry a control character as
    // such into the settings file either.
    MemorySettingsStore tree;
    tree.createKey(HKCU, "K");
    tree.writeString(HKCU, "K", "Tab", "a\tb");
    // The bytes are a, tab, b and the terminating zero. The 1 in hex(1) is the string type, so the
    // value is still a string when read back.
    EXPECT_NE(formatRegFile(tree).find("\"Tab\"=hex(1):61,09,62,00"), std::string::npos) << formatRegFile(tree);
    // Key and value names have no hex form in the file format, so such names are refused outright
    // instead of being encoded.
    EXPECT_NE(tree.createKey(HKCU, "K\\line\nend"), kRegOk);
    EXPECT_NE(tree.writeString(HKCU, "K", "name\rwith", "x"), kRegOk);
}

// ---- 2. Keys nested without end ----

TEST_F(HostileStoreTest, AKeyNestedTooDeepIsLeftOutWithAWarning) {
    // Builds one key line with 50000 levels below the root, about 100 KB of text. Code that
    // recursed once for each level would risk running out of stack.
    std::string deep = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 50000; ++i) deep += "\\k";
    deep += "]\r\n\"v\"=dword:00000001\r\n";
    const std::string text = kMineSettings + "\r\n" + deep;
    put(settingsPath, text);
    RegFileStore store(settingsPath);
    ::testing::internal::CaptureStderr();
    // Only the deep key is left out: the saver's key in the same file stays readable.
    EXPECT_EQ(store.readString(HKCU, saverKeyPath(), "Active"), "Mine");
    EXPECT_EQ(store.writeString(HKCU, saverKeyPath(), "Active", "New"), kRegOk) << "a write dumps the whole tree";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("deeper than 512"), std::string::npos) << err;
    EXPECT_EQ(nextStartString("Active"), "New");
    // The save writes the tree without the deep key, so this copy is the only place where the
    // user's full text survives.
    EXPECT_EQ(bytesOf(settingsPath + ".bad"), text) << "the original is kept";

    // The limit is the registry's: 512 levels are kept, 513 refused.
    MemorySettingsStore tree;
    // The path starts with one level and the loop adds 511, which makes exactly 512. One more \k
    // is the first path over the limit.
    std::string path = "k";
    for (int i = 1; i < 512; ++i) path += "\\k";
    EXPECT_EQ(tree.createKey(HKCU, path), kRegOk);
    EXPECT_NE(tree.createKey(HKCU, path + "\\k"), kRegOk);
    // The dump has one entry for each key, so 512 entries show that the refused call left no key
    // behind.
    EXPECT_EQ(tree.dump(HKCU).size(), 512u);
}

// ---- 3. A settings file that cannot be read ----

TEST_F(HostileStoreTest, ASettingsFileLargerThanTheReaderTakesIsKept) {
    const std::string head = kMineSettings;
    put(settingsPath, head);
    // Growing the file with truncate puts it one byte over 64 MB without writing that much: the
    // settings stay at the front and the rest reads as zeros.
    ASSERT_EQ(::truncate(settingsPath.c_str(), (64 << 20) + 1), 0);
    struct stat before {};
    ::stat(settingsPath.c_str(), &before);
    RegFileStore store(settingsPath);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.readString(HKCU, saverKeyPath(), "Active"), std::nullopt) << "runs on the defaults";
    // Nothing was taken over from the file, so the saver's key has to be made in memory before a
    // value can go below it.
    ASSERT_EQ(store.createKey(HKCU, saverKeyPath()), kRegOk);
    ASSERT_EQ(store.writeString(HKCU, saverKeyPath(), "Active", "Other"), kRegOk);
    EXPECT_EQ(store.readString(HKCU, saverKeyPath(), "Active"), "Other") << "kept in memory";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("larger than 64 MB"), std::string::npos) << err;
    struct stat after {};
    ::stat(settingsPath.c_str(), &after);
    // A save that renames a new file into place would change the inode number, even if the content
    // were the same.
    EXPECT_EQ(after.st_ino, before.st_ino) << "never replaced";
    EXPECT_EQ(after.st_size, before.st_size);
    // The explicit limit of 1 GB lets readFile take a file of this size, so that its first bytes
    // can be compared.
    EXPECT_EQ(readFile(settingsPath, 1u << 30).value_or("").substr(0, head.size()), head);
}

TEST_F(HostileStoreTest, ASettingsFileThatMayNotBeReadIsKept) {
    const std::string text = kMineSettings;
    put(settingsPath, text);
    // Only the file is closed and the folders above it are opened, so the failed read is due to
    // the file's own permissions and not to an unreachable path.
    hostile::denyRead(settingsPath);
    hostile::openToAll(tmp.path());
    hostile::openToAll(tmp.path("config"));
    const std::string path = settingsPath;
    // The checks run in a child so that the change of user ends with it. Results go through
    // ChildChecks because a gtest failure recorded in another process would not reach this one.
    LUMIO_REPORT_CHILD(hostile::inChild(hostile::becomeOtherUser, [&](hostile::ChildChecks& check) {
        RegFileStore store(path);
        check.expect(!store.readString(HKCU, saverKeyPath(), "Active"), "the file was read after all");
        check.expect(store.createKey(HKCU, saverKeyPath()) == kRegOk, "no key in memory");
        check.expect(store.writeString(HKCU, saverKeyPath(), "Active", "Other") == kRegOk, "no value in memory");
        check.expect(store.readString(HKCU, saverKeyPath(), "Active") == "Other", "the change was not kept");
    }));
    EXPECT_EQ(bytesOf(settingsPath), text) << "the user's settings are still there";
    struct stat st {};
    ::stat(settingsPath.c_str(), &st);
    // A file put in place by the child would belong to the other user, so an unchanged owner shows
    // that it was not replaced.
    EXPECT_EQ(st.st_uid, ::geteuid());
}

// ---- 4. Long wrapped hex values ----

TEST_F(HostileStoreTest, AWrappedHexValueIsJoinedInLinearWork) {
    MemorySettingsStore tree;
    tree.createKey(HKCU, "K");
    // 131072 bytes. In the file each takes two hex digits and mostly a comma, so the text is over
    // 393216 characters long and wrapped over very many lines.
    const std::vector<uint8_t> big(128 * 1024, 0xAB);
    tree.setValue(HKCU, "K", "Big", kRegBinary, big);
    const std::string text = formatRegFile(tree);
    ASSERT_GT(text.size(), 3 * big.size());
    MemorySettingsStore back;
    std::vector<std::string> warnings;
    std::size_t allocated = 0;
    {
        // The inner block limits the count to the parse: building the text and comparing the
        // result are not measured.
        hostile::AllocationCount count;
        parseRegFile(text, back, warnings);
        allocated = count.bytes();
    }
    EXPECT_TRUE(warnings.empty());
    RegValue v;
    ASSERT_EQ(back.getValue(HKCU, "K", "Big", v), kRegOk);
    EXPECT_EQ(v.data, big);
    // The allowance grows in step with the file. Joining by copying the value so far for every
    // continuation line would allocate an amount that grows with the square of the size and pass
    // this bound by far.
    EXPECT_LT(allocated, 16 * text.size()) << "bytes allocated for a " << text.size() << "-byte file";
}

// ---- 5. Displays with very many modules or items ----

TEST_F(HostileStoreTest, ADisplayHoldsAtMostItsLimitOfModulesAndItems) {
    CreateSaverKey();
    std::string many = "[Header]\r\nMagic=1107313153\r\n[Bezier]\r\nUsed=1\r\n";
    // Together with the plain [Bezier] section this makes 3000 modules, three times the number
    // named in the report.
    for (int i = 1; i < 3000; ++i) many += "[Bezier" + std::to_string(i) + "]\r\nUsed=1\r\n";
    put(DisplayPath("Many"), many);
    Display modules;
    ASSERT_EQ(LoadDisplayFile("Many", modules), 1);
    EXPECT_EQ(modules.modules.count(kKindBezier), kMaxDisplayModules);
    EXPECT_TRUE(reported("more than 1000 modules")) << allReports();

    std::string list = "[Header]\r\nMagic=1107313153\r\n[Sequencer]\r\nUsed=1\r\nSeqItems=20000\r\n";
    // All 20000 announced items really exist, so a shorter list can only come from the limit and
    // not from missing entries.
    for (int i = 0; i < 20000; ++i) list += std::to_string(i) + "=D" + std::to_string(i) + "\r\n";
    put(DisplayPath("Long"), list);
    Display items;
    ASSERT_EQ(LoadDisplayFile("Long", items), 1);
    EXPECT_EQ(items.sequence.items.size(), kMaxSequenceItems);
    // Items count from 0, so D9999 is the ten thousandth: the start of the list is kept and the
    // rest is cut.
    EXPECT_EQ(fieldText(items.sequence.items.back().name), "D9999");
    EXPECT_TRUE(reported("more than 10000 sequencer items")) << allReports();

    // The older layout has the same limit.
    MemorySettingsStore memory;
    // LoadRegistryDisplay reads from the store in use, so the memory store has to take the place
    // of the file store before the load.
    useSettingsStore(&memory);
    const std::string key = savedDisplayKeyPath("Old") + "\\Modules\\Sequencer";
    memory.createKey(HKCU, key);
    memory.writeInt32(HKCU, key, "SeqItems", kRegBinary, 20000);
    for (int i = 0; i < 20000; ++i) memory.writeString(HKCU, key, std::to_string(i), "D");
    Display old;
    ASSERT_EQ(LoadRegistryDisplay("Old", old), 1);
    EXPECT_EQ(old.sequence.items.size(), kMaxSequenceItems);
}

// ---- 6. Control fields out of every range ----

TEST_F(HostileStoreTest, SenseAndSourceAreClampedBeforeAnyArithmetic) {
    CreateSaverKey();
    put(DisplayPath("Sense"), "[Header]\r\nMagic=1107313153\r\n[Bezier]\r\nUsed=1\r\nSpeed=3 4 1 320 -2147483648\r\n"
                              "Width=99 12 1 200 2147483647\r\n"
                              "[Palette]\r\nDensityRed=3 6 1 12 -2147483648\r\nDensityGreen=-5 6 1 12 5\r\n");
    Display d;
    ASSERT_EQ(LoadDisplayFile("Sense", d), 1);
    ModuleContext& m = *d.modules.first(kKindBezier);
    for (ControlSlot& c : m.controls) {
        if (!c.defined) continue;
        // With a sense of -2147483648, 10 - sense would be 2147483658, more than a 32-bit int
        // holds, and signed overflow is undefined. From 1 to 10 the result stays between 9 and 0.
        EXPECT_TRUE(c.sense >= 1 && c.sense <= 10) << c.nameText() << " sense " << c.sense;
        EXPECT_TRUE(c.source >= 0 && c.source < kSourceCount) << c.nameText() << " source " << c.source;
        // The sound path of the evaluator computes 10 - sense.
        float phase = 0.5f;
        (void)evaluateSource(kSourceVolume, phase, c.sense, c.rangeLo, c.rangeHi);
    }
    // DensityRed ends in -2147483648 and comes back with its default sense. DensityGreen starts
    // with -5 and comes back with its default source.
    const PaletteControl& red = d.palette().controls[PaletteParameter::Density][0];
    EXPECT_EQ(red.sense, red.defaultSense);
    EXPECT_EQ(d.palette().controls[PaletteParameter::Density][1].source,
              d.palette().controls[PaletteParameter::Density][1].defaultSource);

    // The older layout, and the grace period, a decimal text of any length.
    MemorySettingsStore memory;
    useSettingsStore(&memory);
    const std::string key = savedDisplayKeyPath("Old") + "\\Modules\\Bezier";
    memory.createKey(HKCU, key);
    memory.writeInt32(HKCU, key, "Sense4", kRegBinary, INT32_MIN);
    Display old;
    ASSERT_EQ(LoadRegistryDisplay("Old", old), 1);
    for (const ControlSlot& c : old.modules.first(kKindBezier)->controls) {
        if (!c.defined) continue;
        EXPECT_TRUE(c.sense >= 1 && c.sense <= 10) << c.nameText();
    }
    memory.createKey(RegRoot::LocalMachine, kWinlogonKeyPath);
    // The first text does not fit in a signed 32-bit number, the second is negative, and the third
    // is an ordinary number that is still too large. Each gives the default, not the nearest
    // allowed value.
    for (const char* grace : {"4000000000", "-5", "901"}) {
        memory.writeString(RegRoot::LocalMachine, kWinlogonKeyPath, "ScreenSaverGracePeriod", grace);
        Options o;
        ReadOptions(o);
        EXPECT_EQ(o.gracePeriod, kDefaultGracePeriod) << grace;
    }
}

// ---- 7. Folder values of the wrong kind ----

TEST_F(HostileStoreTest, FolderValuesAreAbsolutePathsOfTheRightType) {
    ASSERT_TRUE(CreateSaverKey());
    const std::filesystem::path cwd = std::filesystem::current_path();
    // A relative path would now resolve inside the test's folder, where the check for a folder A
    // below would find it.
    std::filesystem::current_path(tmp.path());
    const std::string fallback = defaultSettingsFolder();
    // The bytes of the DWORD are 41 00 00 00, which read as text would be the relative path A. The
    // binary case holds a proper absolute path, so there the type alone decides.
    struct Case {
        const char* why;
        uint32_t type;
        std::string data;
    } cases[] = {
        {"a DWORD", kRegDword, int32Bytes(0x41)},
        {"a relative path", kRegSz, withZero("A")},
        {"a path below the current folder", kRegSz, withZero("some/where")},
        {"a binary value", kRegBinary, withZero(tmp.path("binary"))},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes(c.data.begin(), c.data.end());
        ASSERT_TRUE(SetSaverValue("LumioSav", c.type, bytes));
        EXPECT_EQ(SettingsFolder(), fallback) << c.why;
        RegValue kept;
        settingsStore().getValue(HKCU, saverKeyPath(), "LumioSav", kept);
        EXPECT_EQ(kept.data, bytes) << c.why << ": the user's value is left as it is";
        ASSERT_TRUE(SetSaverValue("PlugInDir", c.type, bytes));
        EXPECT_EQ(PlugInFolder(), defaultPlugInFolder()) << c.why;
    }
    // The current folder belongs to the whole process, so it is put back before the temporary
    // folder goes away and other tests run.
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(folderExists(tmp.path("A")));
    EXPECT_TRUE(reported("LumioSav")) << allReports();
    // A display saved now goes into the default folder.
    Display d;
    addModule(d.modules, kKindStar);
    ASSERT_TRUE(SaveDisplay("Here", d));
    // LumioSav still holds the binary value of the last case, so the save has to use the fallback
    // too.
    EXPECT_TRUE(fileExists(joinPath(fallback, "Here.LUM")));
}

// ---- 8. The import of older files ----

TEST_F(HostileStoreTest, AnOlderFileIsImportedInOneSaveAndAnInterruptedImportLeavesNothing) {
    ASSERT_TRUE(CreateSaverKey());
    // Called for its side effect: it writes the default folder into the settings now, so that this
    // save is not counted as part of the import.
    SettingsFolder();
    std::string old = kOldMagic;
    for (int i = 0; i < 3000; ++i)
        old += oldRecord("Palette", "Value" + std::to_string(i), kRegBinary, int32Bytes(i));
    old += oldRecord("Modules\\Star", "Control4", kRegBinary, int32Bytes(3));
    const std::string path = tmp.path("Big.LUM");
    put(path, old);
    {
        hostile::SaveCounter saves(tmp.path("config"), "settings.reg");
        ASSERT_TRUE(saves.valid());
        ASSERT_TRUE(ImportOldDisplayFile("Big", path));
        // The file has 3001 records, so saving after each value would rewrite the settings
        // thousands of times.
        EXPECT_EQ(saves.count(), 1) << "one save for the whole import";
    }
    EXPECT_EQ(RegFileStore(settingsPath).valueNames(HKCU, savedDisplayKeyPath("Big") + "\\Palette").size(), 3000u);
    // Clears the first import, so that a key found at the end could only come from the interrupted
    // one.
    DeleteRegistryDisplay("Big");

    // The import command of the program, killed at its first save of the
    // settings: no key of the older layout is left behind.
    hostile::SaveCounter saves(tmp.path("config"), "settings.reg");
    // The counter above already exists at the fork, so even a very early save by the child is
    // noticed.
    const pid_t child = ::fork();
    if (child == 0) {
        Display d;
        ImportDisplayFile(path, d);
        // _exit skips exit handlers and destructors, so the child does not remove the temporary
        // folder that the parent still uses.
        _exit(0);
    }
    // Returns at the child's first save or when the wait runs out. The child is not reaped until
    // waitpid, so its process id cannot have passed to another process when it is killed.
    saves.waitForSave(20000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(RegFileStore(settingsPath).keyExists(HKCU, savedDisplayKeyPath("Big"))) << bytesOf(settingsPath);
}

// ---- 9. Read-only files, left-overs, full disks and truncated files ----

TEST_F(HostileStoreTest, AReadOnlySettingsFileIsLeftAsItIs) {
    const std::string text = kMineSettings;
    put(settingsPath, text);
    ::chmod(settingsPath.c_str(), 0444);
    RegFileStore store(settingsPath);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.readString(HKCU, saverKeyPath(), "Active"), "Mine");
    ASSERT_EQ(store.writeString(HKCU, saverKeyPath(), "Active", "Other"), kRegOk);
    ASSERT_EQ(store.writeString(HKCU, saverKeyPath(), "Speed", "1"), kRegOk);
    EXPECT_EQ(store.readString(HKCU, saverKeyPath(), "Active"), "Other") << "runs on what it read and changed";
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;
    // The first and the last match are at the same place, so the two writes above gave a single
    // warning.
    EXPECT_EQ(err.find("read-only"), err.rfind("read-only")) << "warned once: " << err;
    // Renaming a new file over this one needs write permission only on the folder, so the 0444
    // mode alone would not have stopped a replacement.
    EXPECT_EQ(bytesOf(settingsPath), text);
    struct stat st {};
    ::stat(settingsPath.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);

    // A writable file keeps its own mode when it is saved.
    ::chmod(settingsPath.c_str(), 0600);
    RegFileStore mine(settingsPath);
    ASSERT_EQ(mine.writeString(HKCU, saverKeyPath(), "Active", "Other"), kRegOk);
    ::stat(settingsPath.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(HostileStoreTest, StaleTemporaryFilesOfOursAreRemovedAtStart) {
    // A child that ends at once and is reaped supplies a process id that no longer belongs to a
    // running process.
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string saved = tmp.path("data/lumio/Saved");
    createFolders(saved);
    // The number in the name is the writer's process id. The stale and the live name differ only
    // there, so that id must decide which file goes.
    const std::string stale = ".~lum" + std::to_string(gone) + "-Ab12Cd";
    const std::string live = ".~lum" + std::to_string(::getpid()) + "-Ab12Cd";
    for (const std::string& folder : {saved, tmp.path("config")}) {
        put(joinPath(folder, stale), "half a file");
        put(joinPath(folder, live), "being written");
        // Shares the prefix but has no process id after it, so it must not be taken for a
        // temporary file.
        put(joinPath(folder, ".~lumber"), "not ours");
    }
    Display d;
    StartDisplayStore(d);
    for (const std::string& folder : {saved, tmp.path("config")}) {
        EXPECT_FALSE(fileExists(joinPath(folder, stale))) << folder;
        EXPECT_TRUE(fileExists(joinPath(folder, live))) << folder;
        EXPECT_TRUE(fileExists(joinPath(folder, ".~lumber"))) << folder;
    }
}

TEST_F(HostileStoreTest, AFullDiskAndAReadOnlyFolderAreNamedAsSuch) {
    ASSERT_TRUE(CreateSaverKey());
    // The folder is created here by the parent, before it is closed to writing.
    const std::string saved = SettingsFolder();
    put(tmp.path("Mine.LUM"), "[Header]\r\nMagic=1107313153\r\n[Star]\r\nUsed=1\r\n");
    hostile::openToAll(tmp.path());
    hostile::openToAll(tmp.path("config"));
    hostile::openToAll(tmp.path("data"));
    hostile::openToAll(tmp.path("data/lumio"));
    hostile::denyWrite(saved);
    const std::string mine = tmp.path("Mine.LUM");
    LUMIO_REPORT_CHILD(hostile::inChild(hostile::becomeOtherUser, [&](hostile::ChildChecks& check) {
        // The same words are expected by three routes: the report callback for the import,
        // problem() for the test installation and lastFileFailure() for the save.
        const std::string folderWords = "the folder " + saved + " cannot be written";
        Display d;
        check.expect(!ImportDisplayFile(mine, d), "imported into a read-only folder");
        check.expect(reported(folderWords), "import: " + allReports());
        TestDisplayInstall install;
        check.expect(install.install(mine) == TestDisplayInstall::Result::Failed, "installed into a read-only folder");
        check.expect(install.problem() == folderWords, "install: " + install.problem());
        addModule(d.modules, kKindStar);
        check.expect(!SaveDisplay("Mine", d), "saved into a read-only folder");
        check.expect(describeFileFailure(lastFileFailure()) == folderWords,
                     "save: " + describeFileFailure(lastFileFailure()));
    }));

    const std::string disk = tmp.path("disk");
    LUMIO_REPORT_CHILD(hostile::inChild([&] { return hostile::mountSmallDisk(disk, 16 * 1024); },
                                        [&](hostile::ChildChecks& check) {
        // Sends saved displays to the small disk, while the settings file stays in the config
        // folder outside it.
        SetSaverString("LumioSav", disk);
        // Takes 12 of the 16 KB, so a few small displays are enough to use up the rest.
        put(joinPath(disk, "filler"), std::string(12 * 1024, 'x'));
        Display d;
        addModule(d.modules, kKindStar);
        // Stops at the first refused save or after eight, so the save of Full meets a disk with no
        // room left.
        for (int i = 0; i < 8 && SaveDisplay("Fill" + std::to_string(i), d);) ++i;
        check.expect(!SaveDisplay("Full", d), "saved on a full disk");
        check.expect(describeFileFailure(lastFileFailure()) == "the disk is full",
                     "save: " + describeFileFailure(lastFileFailure()));
        TestDisplayInstall install;
        check.expect(install.install(mine) == TestDisplayInstall::Result::Failed, "installed on a full disk");
        check.expect(install.problem() == "the disk is full", "install: " + install.problem());
        check.expect(CaptureDisplay(d).empty(), "a snapshot was saved on a full disk");
        check.expect(reported("the disk is full"), "capture: " + allReports());
    }));
}

TEST_F(HostileStoreTest, AFirstRunOnAFullDiskMakesNoHalfSetOfFactoryDisplays) {
    const std::string disk = tmp.path("disk");
    LUMIO_REPORT_CHILD(hostile::inChild([&] { return hostile::mountSmallDisk(disk, 40 * 1024); },
                                        [&](hostile::ChildChecks& check) {
        // Set before the start, so that the default folder for displays is made on the small disk.
        // The change stays in the child's own environment.
        setenv("XDG_DATA_HOME", disk.c_str(), 1);
        Display d;
        StartDisplayStore(d);
        // A first run must make the whole set or none of it, so even one file left behind counts
        // as a failure.
        const std::size_t made = findFiles(joinPath(disk, "lumio/Saved"), "*.LUM").size();
        check.expect(made == 0, std::to_string(made) + " of 18 factory displays were made");
        check.expect(reported("the disk is full"), "start: " + allReports());
        // With nothing saved, the display in memory must still have at least one module in use.
        bool any = false;
        for (int32_t used : d.modules.inUse) any = any || used != 0;
        check.expect(any, "the run has no display to show");
    }));
}

TEST_F(HostileStoreTest, ATruncatedOlderFileInTheSavedFolderIsKeptAsItIs) {
    ASSERT_TRUE(CreateSaverKey());
    const std::string whole = kOldMagic + oldRecord("Modules\\Star", "Control4", kRegBinary, int32Bytes(3));
    // The 20 bytes are the subkey length, the 8 bytes of Palette with its zero, the name length
    // and the letters AllE. The file ends in the middle of a value name, after one complete
    // record.
    const std::string cut = whole + oldRecord("Palette", "AllEffect", kRegBinary, int32Bytes(1)).substr(0, 20);
    put(DisplayPath("Cut"), cut);
    Display d;
    ASSERT_EQ(LoadDisplayFile("Cut", d), 1) << "what can be read is shown";
    EXPECT_TRUE(d.modules.inUse[kKindStar]);
    EXPECT_EQ(bytesOf(DisplayPath("Cut")), cut) << "not overwritten by a partial conversion";
    put(DisplayPath("Whole"), whole);
    ASSERT_EQ(LoadDisplayFile("Whole", d), 1);
    // Loading an older file that is complete rewrites it in the current format, which is the step
    // that the cut file must not go through.
    EXPECT_FALSE(IsOldDisplayFile(DisplayPath("Whole"))) << "a whole conversion replaces it";
}

} // namespace
} // namespace lumio

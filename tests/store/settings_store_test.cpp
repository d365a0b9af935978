/*
 * Tests the registry-style settings tree at three levels: in memory, as .reg text, and as a file
 * on disk that several stores share. The text tests fill a MemorySettingsStore, format or parse
 * it, and compare the result, with parser complaints gathered in a vector of warnings. A random
 * test sends shuffled fragments along the same path and holds the resulting key names against
 * those found by a small scanner of its own. The file tests open more than one RegFileStore on the
 * same path, so that one has to pick up what another wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/strings.h"
#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "platform/posix/reg_file.h"
#include "platform/posix/reg_file_store.h"
#include "tests/store/temp_folder.h"

namespace lumio {
namespace {

constexpr RegRoot HKCU = RegRoot::CurrentUser;
const char* kSaver = "Control Panel\\Screen Saver.Lumio";

TEST(MemoryStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    MemorySettingsStore s;
    // createKey makes the missing parents as well, which is why the saver key itself exists on the
    // next line.
    ASSERT_EQ(s.createKey(HKCU, "Control Panel\\Screen Saver.Lumio\\Saved"), kRegOk);
    EXPECT_TRUE(s.keyExists(HKCU, "CONTROL PANEL\\screen saver.lumio"));
    EXPECT_FALSE(s.keyExists(RegRoot::LocalMachine, kSaver));
    ASSERT_EQ(s.writeString(HKCU, kSaver, "Active", "x"), kRegOk);
    // Writing under another spelling replaces the value but not its name, so "Active" stays the
    // only entry and holds "y".
    ASSERT_EQ(s.writeString(HKCU, kSaver, "ACTIVE", "y"), kRegOk);
    EXPECT_EQ(s.valueNames(HKCU, kSaver), std::vector<std::string>{"Active"});
    EXPECT_EQ(s.readString(HKCU, kSaver, "active"), "y");
    EXPECT_EQ(s.subkeyNames(HKCU, "control panel"), std::vector<std::string>{"Screen Saver.Lumio"});
    // A value needs an existing key, as with an opened registry key.
    EXPECT_EQ(s.writeString(HKCU, "No\\Such", "v", "x"), kRegNotFound);
}

TEST(MemoryStore, FourByteValuesReadAsIntegersWhateverTheirType) {
    MemorySettingsStore s;
    s.createKey(HKCU, kSaver);
    s.writeInt32(HKCU, kSaver, "Priority", kRegBinary, 64);
    s.writeInt32(HKCU, kSaver, "Speed", kRegDword, -5);
    // Three bytes are too short for an integer, so the read gives nullopt, the same answer as for
    // a missing value.
    const uint8_t three[3] = {1, 2, 3};
    s.setValue(HKCU, kSaver, "Short", kRegBinary, three);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Priority"), 64);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Speed"), -5);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Short"), std::nullopt);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Missing"), std::nullopt);
}

TEST(MemoryStore, DeleteKeyTreeGoesDepthFirstAndRefusesTheRoot) {
    MemorySettingsStore s;
    s.createKey(HKCU, "A\\B\\C");
    s.createKey(HKCU, "A\\D");
    s.writeString(HKCU, "A\\B\\C", "v", "1");
    EXPECT_EQ(s.deleteKey(HKCU, "A"), kRegAccessDenied); // has subkeys
    // An empty path, or one made only of a backslash, would mean the whole root, so the tree
    // delete rejects it before removing anything.
    EXPECT_EQ(s.DeleteKeyTree(HKCU, ""), kRegBadKey);
    EXPECT_EQ(s.DeleteKeyTree(HKCU, "\\"), kRegBadKey);
    EXPECT_EQ(s.DeleteKeyTree(HKCU, "A"), kRegOk);
    EXPECT_FALSE(s.keyExists(HKCU, "A"));
    // Deleting a tree that is already gone is reported as not found rather than as success.
    EXPECT_EQ(s.DeleteKeyTree(HKCU, "A"), kRegNotFound);
}

TEST(RegFile, WritesWhatItReadsAndWhatRegeditExpects) {
    MemorySettingsStore s;
    // Brackets and quotes inside a key name test that the reader takes the last bracket of the
    // line as the end of the key, and that the quotes come through unchanged.
    s.createKey(HKCU, "Control Panel\\Screen Saver.Lumio\\Saved\\[R] Saved \"Sound\"");
    s.writeString(HKCU, kSaver, "LumioSav", "C:\\Lumio\\Saved");
    s.writeInt32(HKCU, kSaver, "Speed", kRegDword, 6);
    s.writeInt32(HKCU, kSaver, "Priority", kRegBinary, 64);
    std::vector<uint8_t> custom(708);
    // 708 bytes are far too many for one line of text, so this value forces the hex wrapping
    // checked below; the cast keeps the low byte, so i = 37 gives 259 and stores 3.
    for (std::size_t i = 0; i < custom.size(); ++i) custom[i] = uint8_t(i * 7);
    s.setValue(HKCU, kSaver, "Custom", kRegBinary, custom);
    // A quoted string cannot hold a line end, so this one has to be written as hex(1), with its
    // terminating zero included.
    const uint8_t twoLines[] = {'a', '\n', 'b', 0};
    s.setValue(HKCU, kSaver, "Lines", kRegSz, twoLines);
    s.createKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    s.writeString(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                  "ScreenSaverGracePeriod", "6");

    const std::string text = formatRegFile(s);
    EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(text.find("\"LumioSav\"=\"C:\\\\Lumio\\\\Saved\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Speed\"=dword:00000006\r\n"), std::string::npos);
    // Binary integers are stored low byte first: 64 is 0x40, followed by three zero bytes.
    EXPECT_NE(text.find("\"Priority\"=hex:40,00,00,00\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Lines\"=hex(1):61,0a,62,00\r\n"), std::string::npos);
    // Measures each line without its CR LF; wrapped hex lines have to fit in 80 characters like
    // the others.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 80u) << "regedit wraps long lines";

    MemorySettingsStore back;
    std::vector<std::string> warnings;
    parseRegFile(text, back, warnings);
    EXPECT_TRUE(warnings.empty());
    // Comparing the formatted text of both trees covers key names, value names, types and data in
    // one step.
    EXPECT_EQ(formatRegFile(back), text);
    RegValue v;
    ASSERT_EQ(back.getValue(HKCU, kSaver, "Custom", v), kRegOk);
    EXPECT_EQ(v.data, custom);
    EXPECT_TRUE(back.keyExists(HKCU, "Control Panel\\Screen Saver.Lumio\\Saved\\[R] Saved \"Sound\""));
}

TEST(RegFile, GarbageLinesAreSkippedWithAWarning) {
    const std::string text =
        "REGEDIT4\n"
        "\"orphan\"=\"no key yet\"\n"
        "[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\n"
        "\"Good\"=dword:00000010\n"
        "this is not a value\n"
        "\"Bad dword\"=dword:xyz\n"
        "\"Unterminated=\"x\n"
        "\"Bad hex\"=hex:4g,00\n"
        "\"Wrapped\"=hex:01,02,\\\n"
        "  03,04\n"
        "[HKEY_NOWHERE\\X]\n"
        "\"Lost\"=\"x\"\n"
        "[HKEY_CURRENT_USER\\Broken\n"
        "; a comment\n"
        "\"Gone\"=\"x\"\n"
        "[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\n"
        "\"Good\"=-\n"
        "\"Kept\"=\"a\\\"b\"\n";
    MemorySettingsStore s;
    std::vector<std::string> warnings;
    parseRegFile(text, s, warnings);
    // The nine are the orphan value, the plain sentence, the bad dword, the unterminated name, the
    // bad hex, the unknown root and the value below it, and the unclosed key and the value below
    // that. The semicolon comment costs no warning.
    EXPECT_EQ(warnings.size(), 9u);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Good"), std::nullopt) << "deleted by \"Good\"=-";
    EXPECT_EQ(s.readString(HKCU, kSaver, "Kept"), "a\"b");
    RegValue v;
    ASSERT_EQ(s.getValue(HKCU, kSaver, "Wrapped", v), kRegOk);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Only Wrapped and Kept remain. Lost and Gone must not slip into the last good key, so a
    // rejected key line also ends the key before it.
    EXPECT_EQ(s.valueNames(HKCU, kSaver).size(), 2u);
}

// The newer export format differs in two ways that matter here: the file is UTF-16, and the string
// data inside hex(2) is UTF-16 too, so 25,00,41,00,00,00 is "%A" with its terminator.
TEST(RegFile, LoadsAVersion5ExportInUtf16) {
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\r\n"
        u"\"Active\"=\"Caf\u00e9\"\r\n"
        u"\"Expand\"=hex(2):25,00,41,00,00,00\r\n"
        u"\"HomingRate\"=hex:0a,00,00,00\r\n"
        u"\r\n[-HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio\\Saved]\r\n";
    // The byte order mark FF FE announces little-endian UTF-16, so the loop below puts the low
    // byte of each unit first.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    MemorySettingsStore s;
    // This subtree exists before the parse, so that the "[-...]" line at the end of the text has
    // something to delete, including the key below Saved.
    s.createKey(HKCU, "Control Panel\\Screen Saver.Lumio\\Saved\\Old");
    std::vector<std::string> warnings;
    parseRegFile(bytes, s, warnings);
    EXPECT_TRUE(warnings.empty());
    // The single unit U+00E9 becomes the two UTF-8 bytes C3 A9, because the store holds its
    // strings in UTF-8.
    EXPECT_EQ(s.readString(HKCU, kSaver, "Active"), "Caf\xC3\xA9");
    EXPECT_EQ(s.readString(HKCU, kSaver, "Expand"), "%A");
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "HomingRate"), 10);
    EXPECT_FALSE(s.keyExists(HKCU, "Control Panel\\Screen Saver.Lumio\\Saved"));
}

// The keys a .reg text names in its "[...]" lines, with every parent, in
// upper case: all a reader may ever make of it.
std::set<std::string> keysNamedIn(std::string_view text) {
    std::set<std::string> keys;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line feed; it then runs to the end of the text.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        if (line.size() < 2 || line.front() != '[' || line.back() != ']') continue;
        std::string_view inner = line.substr(1, line.size() - 2);
        // The key of a deletion line is counted as named too. That only makes the set larger,
        // which is harmless for a check that no other key turns up.
        if (!inner.empty() && inner.front() == '-') inner.remove_prefix(1);
        // The root name is cut off at the first backslash, so keys of all roots share one set,
        // just as keysOf pools them. A line with only a root names no key.
        const std::size_t slash = inner.find('\\');
        if (slash == std::string_view::npos) continue;
        std::string path;
        for (std::string_view part : splitKeyPath(inner.substr(slash + 1))) {
            // Adds each parent on the way down: A\B\C gives A, then A\B, then A\B\C.
            path += (path.empty() ? "" : "\\") + toUpperAscii(part);
            keys.insert(path);
        }
    }
    return keys;
}

// Upper-cases the paths from all three roots so that they compare directly with keysNamedIn; the
// tree itself keeps the first spelling.
std::vector<std::string> keysOf(MemorySettingsStore& tree) {
    std::vector<std::string> keys;
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::ClassesRoot})
        for (const auto& k : tree.dump(root)) keys.push_back(toUpperAscii(k.path));
    return keys;
}

// Hostile settings files made of pieces of real ones, line ends, brackets,
// quotes, control characters and UTF-16: whatever one holds, reading it and
// writing it back (through the settings store, which saves at every change)
// names no key the file did not name.
TEST(RegFile, ReadingAnyFileAndWritingItBackAddsNoKey) {
    const std::vector<std::string> pieces = {
        "REGEDIT4\r\n", "Windows Registry Editor Version 5.00\r\n", "\r\n", "\r", "\n", "[", "]", "\\", "\"", "=",
        "-", "@", "\x01", std::string(1, '\0'), "\x1a", "\t", " ", "\xFF", "hex:", "hex(1):", "dword:", ",", "\\\r\n  ",
        "[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\r\n", "[HKEY_CURRENT_USER\\A\\B]",
        "[-HKEY_CURRENT_USER\\A]\r\n", "[HKEY_LOCAL_MACHINE\\S]\r\n", "[HKCR\\.lum]\r\n", "\"LumioSav\"=\"/x\"\r\n",
        "\"a\\\"b\"=dword:00000001\r\n", "\"h\"=hex:01,02,\\\r\n  03\r\n", "@=\"d\"\r\n",
        "\"s\"=hex(1):41,0a,5b,5d,00\r\n",
        "\"x\"=-\r\n", "\"Lines\"=\"a]\r\n[HKEY_CURRENT_USER\\Injected]\r\n\"b\"=\"c\"\r\n"};
    // The fixed seed makes the rounds the same on every run, so a failure can be repeated.
    std::mt19937 random(29);
    TempFolder tmp;
    const std::string path = tmp.path("settings.reg");
    for (int round = 0; round < 3000; ++round) {
        // Half the rounds start with a proper header; the others may begin with any fragment, or
        // with a header that turns up later.
        std::string text = round % 2 ? "REGEDIT4\r\n" : "";
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        std::set<std::string> named = keysNamedIn(text);
        if (round % 7 == 0) { // the same as a UTF-16 export, whose names the reader turns into UTF-8
            std::string wide = "\xFF\xFE", utf8;
            for (char c : text) {
                // Each byte becomes one UTF-16 unit with a zero high byte, so byte FF stands for
                // U+00FF. The expected names need the same character in UTF-8: C0 | 3 and 80 | 3F
                // give C3 BF.
                wide += {c, '\0'};
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x80) utf8 += c;
                else utf8 += {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F))};
            }
            text = wide;
            // The scanner works on bytes and cannot read the wide text, so it gets the UTF-8 copy
            // instead.
            named = keysNamedIn(utf8);
        }
        MemorySettingsStore first;
        std::vector<std::string> warnings;
        parseRegFile(text, first, warnings);
        // ASSERT rather than EXPECT, so that the first stray key ends the test instead of flooding
        // the output for the remaining rounds.
        for (const std::string& key : keysOf(first)) ASSERT_TRUE(named.count(key)) << key << " from " << text;

        const std::string written = formatRegFile(first);
        MemorySettingsStore second;
        warnings.clear();
        parseRegFile(written, second, warnings);
        // Whatever the first parse let in, the writer's own output must read back without a single
        // complaint.
        EXPECT_TRUE(warnings.empty()) << written;
        for (const std::string& key : keysOf(second)) ASSERT_TRUE(named.count(key)) << key << " from " << text;

        if (round % 10 != 0) continue; // the settings store saves to disk: a sample is enough
        ASSERT_TRUE(writeFileAtomic(path, text));
        ::testing::internal::CaptureStderr();
        {
            // The store starts from the damaged text, and its two changes make it write the file
            // out again. Stderr is captured around this block to keep the test output readable.
            RegFileStore store(path);
            store.createKey(HKCU, "Control Panel\\Screen Saver.Lumio");
            store.writeString(HKCU, "Control Panel\\Screen Saver.Lumio", "Active", "x");
        }
        (void)::testing::internal::GetCapturedStderr();
        MemorySettingsStore saved;
        parseRegFile(readFile(path).value_or(""), saved, warnings);
        std::set<std::string> allowed = named;
        // These two keys come from the test's own createKey call, so they are allowed even when
        // the random text did not name them.
        allowed.insert({"CONTROL PANEL", "CONTROL PANEL\\SCREEN SAVER.LUMIO"});
        for (const std::string& key : keysOf(saved)) ASSERT_TRUE(allowed.count(key)) << key << " from " << text;
    }
}

TEST(RegFileStore, ChangesReachTheFileAtOnceAndOtherInstancesSeeThem) {
    TempFolder tmp;
    const std::string path = tmp.path("conf/lumio/settings.reg");
    // Both stores are opened before the file or its folders exist; the first change has to create
    // them.
    RegFileStore a(path), b(path);
    EXPECT_FALSE(a.keyExists(HKCU, kSaver));
    ASSERT_EQ(a.createKey(HKCU, kSaver), kRegOk);
    ASSERT_EQ(a.writeString(HKCU, kSaver, "Active", "one"), kRegOk);
    // b was opened before this write, so it must look at the file again instead of answering from
    // what it knew at the start.
    EXPECT_EQ(b.readString(HKCU, kSaver, "Active"), "one");
    ASSERT_EQ(b.writeInt32(HKCU, kSaver, "Speed", kRegDword, 3), kRegOk);
    EXPECT_EQ(a.readInt32(HKCU, kSaver, "Speed"), 3);
    EXPECT_EQ(a.readString(HKCU, kSaver, "Active"), "one") << "b's write kept a's value";
    // No temporary file is left beside the settings.
    for (auto& e : std::filesystem::directory_iterator(tmp.path("conf/lumio")))
        EXPECT_TRUE(e.path().filename() == "settings.reg" || e.path().filename() == "settings.reg.lock")
            << e.path();
}

TEST(RegFileStore, AChangeThatChangesNothingLeavesTheFileAlone) {
    TempFolder tmp;
    const std::string path = tmp.path("settings.reg");
    RegFileStore a(path);
    ASSERT_EQ(a.createKey(HKCU, kSaver), kRegOk);
    ASSERT_EQ(a.writeString(HKCU, kSaver, "Active", "one"), kRegOk);
    struct stat before {};
    // The inode number shows whether the file was replaced: the real change further down gives a
    // new one, while writes that change nothing must keep the old one.
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // The same value again, from this store and from a fresh one that read the file.
    EXPECT_EQ(a.writeString(HKCU, kSaver, "Active", "one"), kRegOk);
    EXPECT_EQ(a.createKey(HKCU, kSaver), kRegOk);
    RegFileStore b(path);
    EXPECT_EQ(b.writeString(HKCU, kSaver, "Active", "one"), kRegOk);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    // A real change is still written, and seen by the other store.
    ASSERT_EQ(b.writeString(HKCU, kSaver, "Active", "two"), kRegOk);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(a.readString(HKCU, kSaver, "Active"), "two");
}

TEST(RegFileStore, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder tmp;
    const std::string path = tmp.path("settings.reg");
    // The key is made before the fork, because a value needs an existing key and both processes
    // start writing at once.
    RegFileStore(path).createKey(HKCU, kSaver);
    auto writeMany = [&](const char* prefix) {
        // Each process opens its own store after the fork, so the two share nothing but the file
        // and have to merge through it.
        RegFileStore s(path);
        for (int i = 0; i < 40; ++i) s.writeInt32(HKCU, kSaver, prefix + std::to_string(i), kRegBinary, i);
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writeMany("child");
        // Leaves without running destructors or the rest of the test; otherwise the child would
        // remove the TempFolder that the parent still uses.
        _exit(0);
    }
    writeMany("parent");
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    RegFileStore s(path);
    // 40 values from each process with different prefixes make 80; a write based on an outdated
    // copy of the file would drop some of the other's.
    EXPECT_EQ(s.valueNames(HKCU, kSaver).size(), 80u);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "child39"), 39);
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "parent39"), 39);
}

TEST(RegFileStore, ADamagedFileIsReadAsFarAsItIsSoundAndKept) {
    TempFolder tmp;
    const std::string path = tmp.path("settings.reg");
    const std::string damaged = "REGEDIT4\n[HKEY_CURRENT_USER\\Control Panel\\Screen Saver.Lumio]\n"
                                "\"Active\"=\"Mine\"\n\x01\x02garbage\xFF\n\"Speed\"=dword:0000";
    ASSERT_TRUE(writeFileAtomic(path, damaged));
    RegFileStore s(path);
    EXPECT_EQ(s.readString(HKCU, kSaver, "Active"), "Mine");
    // The text breaks off after four of the eight digits, yet these still read as a number, here
    // 0.
    EXPECT_EQ(s.readInt32(HKCU, kSaver, "Speed"), 0);
    ASSERT_EQ(s.writeString(HKCU, kSaver, "Active", "New"), kRegOk);
    // The write above replaces the settings file, so the damaged text has to survive byte for byte
    // in the copy beside it.
    EXPECT_EQ(readFile(path + ".bad"), damaged);
}

TEST(RegFileStore, DefaultPathFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string at once, because the setenv calls below may invalidate the pointer that
    // getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    EXPECT_EQ(defaultSettingsFilePath(), "/x/conf/lumio/settings.reg");
    // The XDG rules accept only absolute paths, so a relative one is ignored and the path falls
    // back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/h", 1);
    EXPECT_EQ(defaultSettingsFilePath(), std::string(std::getenv("HOME")) + "/.config/lumio/settings.reg");
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace lumio

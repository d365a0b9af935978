/*
 * Checks how a raw command line is turned into a run role, a window handle and display file
 * candidates. Most tests walk a table of lines and expected results, with the line itself in the
 * failure message. Two styles of reading are held apart: parseRole works on the arguments left by
 * argumentsAfterProgramName, while isPreviewRun, isSetupRun and displayFileCandidates take the
 * whole line, program path included. Their answers can therefore differ for the same switch, and
 * the tests pin those differences.
 */
#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace lumio {
namespace {

// What one argument string must give. The letter is the switch in upper case, or 0 when there is
// none; window is expected to be 0 whenever hasWindow is false.
struct RoleCase {
    const char* arguments;
    RunRole role;
    char letter;
    bool hasWindow;
    uint64_t window;
};

TEST(CommandLineRole, LettersSwitchesAndHandles) {
    // Digits are read up to the first other character, so "12ab" gives handle 12, while "x12"
    // starts with none and gives no window.
    const RoleCase cases[] = {
        {"", RunRole::Configure, 0, false, 0},
        {"   ", RunRole::Configure, 0, false, 0},
        {"/s", RunRole::Saver, 'S', false, 0},
        {"-S", RunRole::Saver, 'S', false, 0},
        {"S", RunRole::Saver, 'S', false, 0},
        {"//--s", RunRole::Saver, 'S', false, 0},
        // every spelling of a preview with its host window
        {"/p 1234", RunRole::Preview, 'P', true, 1234},
        {"/P1234", RunRole::Preview, 'P', true, 1234},
        {"-p 1234", RunRole::Preview, 'P', true, 1234},
        {"p   1234", RunRole::Preview, 'P', true, 1234},
        {"/l 1234", RunRole::Preview, 'L', true, 1234},
        {"/p 12ab", RunRole::Preview, 'P', true, 12},
        {"/p", RunRole::Preview, 'P', false, 0},
        {"/p x12", RunRole::Preview, 'P', false, 0},
        // the owner of the configuration only directly after "C:"
        {"/c", RunRole::Configure, 'C', false, 0},
        {"/c:5678", RunRole::Configure, 'C', true, 5678},
        {"/C:5678 extra", RunRole::Configure, 'C', true, 5678},
        {"/c 5678", RunRole::Configure, 'C', false, 0},
        {"/c:", RunRole::Configure, 'C', false, 0},
        {"/a 42", RunRole::PasswordChange, 'A', true, 42},
        {"/a", RunRole::PasswordChange, 'A', false, 0},
        {"/x", RunRole::Invalid, 'X', false, 0},
        {"/1", RunRole::Invalid, '1', false, 0},
        {"\"/s\"", RunRole::Invalid, '"', false, 0},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CommandLineRole r = parseRole(c.arguments);
        EXPECT_EQ(r.role, c.role);
        EXPECT_EQ(r.letter, c.letter);
        EXPECT_EQ(r.hasWindow, c.hasWindow);
        EXPECT_EQ(r.window, c.window);
    }
}

TEST(CommandLineRole, OversizedHandleSaturatesInsteadOfWrapping) {
    // 2^64 + 5 would wrap onto the small handle 5, which may be a real window.
    const CommandLineRole r = parseRole("/p 18446744073709551621");
    // The handle still counts as given; only its value is clamped.
    EXPECT_TRUE(r.hasWindow);
    EXPECT_EQ(r.window, UINT64_MAX);
}

TEST(CommandLineRole, ProgramNameIsSkipped) {
    // A closing quote ends the program name even with no blank after it, and a quote that is never
    // closed takes the whole line, leaving no arguments.
    const std::pair<const char*, const char*> cases[] = {
        {"LUMIO.SCR /s", "/s"},
        {"C:\\WINDOWS\\LUMIO.SCR   /p 12", "/p 12"},
        {"\"C:\\Program Files\\Lumio\\LUMIO.SCR\" /c:77", "/c:77"},
        {"\"C:\\Program Files\\LUMIO.SCR\"/s", "/s"},
        {"LUMIO.SCR", ""},
        {"\"unterminated /s", ""},
        {"", ""},
    };
    for (const auto& [line, args] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(argumentsAfterProgramName(line), args);
    }
    // A quoted path with a blank must not leave its tail to be read as the role.
    EXPECT_EQ(parseRole(argumentsAfterProgramName("\"C:\\My Savers\\LUMIO.SCR\" /s")).role, RunRole::Saver);
}

// Looks for "/p" or "/l" in either case, anywhere in the line. "-p" does not count here although
// parseRole accepts it, and the backslash before PLAY is not a slash.
TEST(CommandLineConventions, PreviewAnywhereInTheLine) {
    EXPECT_TRUE(isPreviewRun("LUMIO.SCR /p 12"));
    EXPECT_TRUE(isPreviewRun("LUMIO.SCR /L12"));
    EXPECT_TRUE(isPreviewRun("LUMIO.SCR /S C:/pictures/x.LUM")); // inside a file argument
    EXPECT_FALSE(isPreviewRun("LUMIO.SCR -p 12"));
    EXPECT_FALSE(isPreviewRun("LUMIO.SCR /s"));
    EXPECT_FALSE(isPreviewRun("C:\\PLAY\\LUMIO.SCR /s"));
}

// Only the file name decides: LUMIOSETUP.EXE counts, but a folder called SETUP does not.
TEST(CommandLineConventions, SetupByFileNameInAnyCase) {
    EXPECT_TRUE(isSetupRun("C:\\TEMP\\SETUP.EXE"));
    EXPECT_TRUE(isSetupRun("c:\\temp\\Setup.Exe"));
    EXPECT_TRUE(isSetupRun("C:\\TEMP\\LUMIOSETUP.EXE"));
    EXPECT_FALSE(isSetupRun("C:\\WINDOWS\\LUMIO.SCR"));
    EXPECT_FALSE(isSetupRun("C:\\SETUP\\LUMIO.SCR"));
}

TEST(CommandLineConventions, DisplayFileWords) {
    // One blank in the program path shifts the file to the fourth word.
    DisplayFileCandidates c = displayFileCandidates("C:\\Program Files\\LUMIO.SCR /S C:\\a.LUM");
    EXPECT_EQ(c.fourth, "C:\\a.LUM");
    EXPECT_EQ(c.third, "/S");
    // Without a blank in the program path, the file is the third word and the fourth is empty.
    c = displayFileCandidates("C:\\LUMIO.SCR /S C:\\a.LUM");
    EXPECT_EQ(c.fourth, "");
    EXPECT_EQ(c.third, "C:\\a.LUM");
    // No quoting: a blank inside the file name splits it; only single words count.
    c = displayFileCandidates("LUMIO.SCR  /S  C:\\my file.LUM  trailing words");
    // Runs of blanks separate words just as one does, so the doubled blanks here shift nothing.
    EXPECT_EQ(c.third, "C:\\my");
    EXPECT_EQ(c.fourth, "file.LUM");
    c = displayFileCandidates("LUMIO.SCR /s");
    EXPECT_EQ(c.third, "");
    EXPECT_EQ(c.fourth, "");
    EXPECT_EQ(c.rest, "");
}

// The rest is what follows the switch, with trailing blanks and a surrounding pair of quotes
// removed. A lone quote has no partner and stays as it is.
TEST(CommandLine, APathWithBlanksIsTheLastCandidateWholeAndUnquoted) {
    struct Case {
        const char* line;
        const char* rest;
    } cases[] = {
        {"LUMIO.SCR /S C:\\My Displays\\a b.LUM", "C:\\My Displays\\a b.LUM"},
        {"\"C:\\Program Files\\LUMIO.SCR\" /S \"C:\\My Displays\\a.LUM\"  ", "C:\\My Displays\\a.LUM"},
        {"LUMIO.SCR /S C:\\a.LUM", "C:\\a.LUM"},
        {"LUMIO.SCR /S \"", "\""},
    };
    for (const Case& k : cases) EXPECT_EQ(displayFileCandidates(k.line).rest, k.rest) << k.line;
}

} // namespace
} // namespace lumio

/*
 * Covers the two text steps between a registered command and a program's argument list: one
 * function cuts off the program and leaves the rest as raw text, the other turns such a rest into
 * words. Both are tested on strings alone and start nothing.
 */
#include "platform/processes.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace lumio {
namespace {

TEST(ProgramCommand, RegisteredCommandNamesOneProgram) {
    // An unquoted program ends at the first blank, a quoted one at its closing quote. Only the
    // blanks around the program go: "/min  x" keeps both of its inner ones.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"C:\\AURALIS\\AURALIS.EXE", "C:\\AURALIS\\AURALIS.EXE", ""},
        {"C:\\AURALIS\\AURALIS.EXE /min  x", "C:\\AURALIS\\AURALIS.EXE", "/min  x"},
        {"\"C:\\Program Files\\Auralis\\AURALIS.EXE\" /min", "C:\\Program Files\\Auralis\\AURALIS.EXE", "/min"},
        {"  \"C:\\A B\\P.EXE\"", "C:\\A B\\P.EXE", ""},
        {"\"C:\\A B\\P.EXE", "", ""}, // unbalanced quote names nothing
        {"", "", ""},
        // Shell characters are plain text of the argument, never a second command.
        {"P.EXE & DEL C:\\X", "P.EXE", "& DEL C:\\X"},
    };
    for (const auto& [command, program, arguments] : cases) {
        SCOPED_TRACE(command);
        const ProgramCommand c = splitProgramCommand(command);
        EXPECT_EQ(c.program, program);
        EXPECT_EQ(c.arguments, arguments);
    }
}

TEST(ProgramCommand, ArgumentsBecomeWordsWithQuotesHoldingBlanks) {
    using Words = std::vector<std::string>;
    // Quotes group and then vanish, even in mid-word: x"y z"w is the single word xy zw. An empty
    // pair still makes a word, so the fourth case gives three.
    const std::pair<const char*, Words> cases[] = {
        {"", Words{}},
        {"  /PPLAY", Words{"/PPLAY"}},
        {"--log \"/tmp/a b.log\" /PPLAY", Words{"--log", "/tmp/a b.log", "/PPLAY"}},
        {"a\tb  \"\"", Words{"a", "b", ""}},
        {"x\"y z\"w", Words{"xy zw"}},
        {"& rm -rf x", Words{"&", "rm", "-rf", "x"}}, // words, never a shell's
    };
    for (const auto& [arguments, words] : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(splitArgumentWords(arguments), words);
    }
}

} // namespace
} // namespace lumio

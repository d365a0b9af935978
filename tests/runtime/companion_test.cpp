// The companion player's start from its registered command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "runtime/companion.h"

namespace lumio {
namespace {

// Runs against a settings store in memory. TearDown takes it out of use before the member is
// destroyed, so no pointer to it is left behind.
class Companion : public ::testing::Test {
protected:
    void SetUp() override { useSettingsStore(&settings); }
    void TearDown() override { useSettingsStore(nullptr); }
    void registerCommand(std::string_view command) {
        settings.createKey(RegRoot::LocalMachine, kCompanionKeyPath);
        settings.writeString(RegRoot::LocalMachine, kCompanionKeyPath, "", command);
    }
    // Records the command instead of starting a process and always reports success, so a false
    // result means launchCompanion itself declined.
    bool launch(bool withPlay, bool bottom) {
        return launchCompanion(withPlay, bottom, [&](const std::string& c) {
            started.push_back(c);
            return true;
        });
    }
    MemorySettingsStore settings;
    std::vector<std::string> started;
};

TEST_F(Companion, NothingRegisteredStartsNothing) {
    EXPECT_FALSE(launch(false, true));
    settings.createKey(RegRoot::LocalMachine, kCompanionKeyPath); // the key without its value
    EXPECT_FALSE(launch(true, true));
    EXPECT_TRUE(started.empty());
}

// The window's place matters only when play is asked for. The play switch goes after the
// registered command's own arguments, here after "-q".
TEST_F(Companion, PlayOnlyFromAFullScreenSaver) {
    registerCommand("\"C:\\Program Files\\AurPro\\aurpro.exe\" -q");
    EXPECT_FALSE(launch(true, /*bottom=*/false)); // a preview
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(launch(true, true));
    EXPECT_TRUE(launch(false, false)); // the Sound page's start, wherever its window is
    EXPECT_EQ(started, (std::vector<std::string>{"\"C:\\Program Files\\AurPro\\aurpro.exe\" -q /PPLAY",
                                                 "\"C:\\Program Files\\AurPro\\aurpro.exe\" -q"}));
}

// The cut applies to the registered command before the play switch is added, so the switch
// survives whole and the result is 259 + 7 = 266 characters long.
TEST_F(Companion, ALongCommandIsCutAt259Characters) {
    registerCommand(std::string(400, 'a'));
    EXPECT_EQ(companionCommand(false)->size(), 259u);
    EXPECT_EQ(*companionCommand(true), std::string(259, 'a') + " /PPLAY");
}

} // namespace
} // namespace lumio

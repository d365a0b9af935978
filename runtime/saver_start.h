#pragma once
// The saver window's own start and end around the run: the settings key, the
// shared block's counters, the options, and a display file named on the
// command line, which is tried out as "Testing Current Settings".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "framework/shared_block.h"

namespace lumio {

// A display file installed as "Testing Current Settings" and made "Active",
// until restore() (or the destructor) deletes it and puts "Active" back.
class TestDisplayInstall {
public:
    TestDisplayInstall() = default;
    ~TestDisplayInstall() { restore(); }
    TestDisplayInstall(const TestDisplayInstall&) = delete;
    TestDisplayInstall& operator=(const TestDisplayInstall&) = delete;

    // A current-format file is copied over the test display's file; an
    // older-format one is imported through the registry layout and saved in
    // the current format. False (and "Active" untouched) when that fails.
    bool install(const std::string& path);
    void restore();
    bool loaded() const { return loaded_; }           // commandLineDisplayLoaded
    // After a failed install: why, when the file itself was not at fault
    // ("the disk is full", "the folder ... cannot be written", also said
    // through the store's report); empty otherwise.
    const std::string& problem() const { return problem_; }
    std::string_view savedActiveName() const { return fieldText(savedActive_); }

private:
    bool loaded_ = false;
    std::string problem_;
    std::array<char, kPathSize> savedActive_{};
};

// A display file named on the saver's command line ("/S" and a path: the
// fourth blank-separated word, else the third, when it names an existing
// file) is tried out through `test`. Answers whether it was installed.
bool loadCommandLineDisplay(std::string_view commandLine, TestDisplayInstall& test);

// The window's creation, after the platform opened the shared block (an
// invalid view when it could not): false means the window is not created.
// Makes the block the process's, sets its stepLevel to 1, tries out a
// display file of the command line, raises the block's two instance
// counters, clears its capture requests, reads the options and notes the
// creation tick.
bool saverWindowCreated(SharedBlock block, std::string_view commandLine, uint32_t now, TestDisplayInstall& test);
// The window's end: the test display goes, "Active" comes back, the counters
// fall and the sound flags clear; every module is freed and the process has
// no block any more. The platform then releases the block.
void saverWindowDestroyed(SharedBlock block, bool fullScreen, TestDisplayInstall& test);

} // namespace lumio

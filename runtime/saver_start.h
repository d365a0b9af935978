#pragma once
// The saver window's own start and end around the run: the settings key, the
// shared block's counters, the options, and a display file named on the
// command line, which is tried out as "Testing Current Settings".
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "platform/shared_block.h"
#include "platform/process_lock.h"

namespace lumio {

struct Display;

// A display file installed as "Testing Current Settings" and made "Active",
// until restore() (or the destructor) deletes it and puts "Active" back.
//
// One try-out at a time: an installed one holds the try-out lock (a process
// lock beside the test display), so a second is refused while it lasts. The
// "Active" from before is kept in the settings too ("ActiveBeforeTest") until
// the restore, so a try-out that ended without one (killed) is undone by the
// next start (healStaleTestDisplay), as its own end would have.
class TestDisplayInstall {
public:
    enum class Result { Installed, Failed, Busy };

    TestDisplayInstall() = default;
    ~TestDisplayInstall() { restore(); }
    TestDisplayInstall(const TestDisplayInstall&) = delete;
    TestDisplayInstall& operator=(const TestDisplayInstall&) = delete;

    // A current-format file is copied over the test display's file; an
    // older-format one is imported through the registry layout and saved in
    // the current format. Failed (and "Active" untouched) when that fails;
    // Busy when another try-out runs.
    Result install(const std::string& path);
    // The configuration pages' test: the display being edited is saved as the
    // test display, under the same rules.
    Result installDisplay(Display& display);
    // Any thread, any number of times: the first call after an install undoes it.
    void restore();
    bool loaded() const { return loaded_.load(); }    // commandLineDisplayLoaded
    // After a failed install: why, when the file itself was not at fault
    // ("the disk is full", "the folder ... cannot be written", also said
    // through the store's report); empty otherwise.
    const std::string& problem() const { return problem_; }
    std::string savedActiveName() const;

private:
    Result installWith(std::string_view what, const std::function<bool(const std::string& name)>& write);

    mutable std::mutex mutex_;
    std::atomic<bool> loaded_{false};
    std::string problem_;
    std::array<char, kPathSize> savedActive_{};
    std::unique_ptr<ProcessLock> lock_;
};

// The settings value that keeps "Active" from before a try-out while it runs.
inline constexpr std::string_view kActiveBeforeTestValue = "ActiveBeforeTest";

// Undoes a try-out that ended without its restore: when "ActiveBeforeTest"
// is kept and no process holds the try-out lock, "Active" takes that name
// again and the test display goes. Answers whether there was one to undo.
bool healStaleTestDisplay();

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
// no block any more (the platform then releases it). With a display thread
// that did not stop in time, nothing it uses is freed: the platform ends the
// process instead.
void saverWindowDestroyed(SharedBlock block, bool fullScreen, TestDisplayInstall& test,
                          bool displayThreadStopped = true);

} // namespace lumio

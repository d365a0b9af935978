#include "runtime/saver_start.h"

#include "platform/files.h"
#include "base/version.h"
#include "runtime/command_line.h"
#include "runtime/run_state.h"
#include "store/display.h"
#include "store/options.h"
#include "store/product_version.h"
#include "store/settings.h"

namespace lumio {

namespace {

// Beside the test display's file: "Testing Current Settings.lock".
std::string testLockPath() {
    const std::string display = DisplayPath(kTestingDisplay);
    return display.substr(0, display.size() - std::string_view(".LUM").size()) + ".lock";
}

// "Active" back and the test display gone, then the record of the try-out;
// each step can be repeated, so an end cut short anywhere is finished later.
void undoTestDisplay(std::string_view savedActive) {
    SetSaverString(kActiveValue, savedActive);
    DeleteDisplayFile(kTestingDisplay);
    SetSaverValue(kActiveBeforeTestValue, kRegSz, {});
}

// With the try-out lock held: what a try-out left without its end is stale.
bool healHoldingTheLock() {
    const std::optional<std::string> saved = GetSaverString(kActiveBeforeTestValue);
    if (!saved) return false;
    undoTestDisplay(*saved);
    return true;
}

} // namespace

TestDisplayInstall::Result TestDisplayInstall::install(const std::string& path) {
    return installWith(path, [&](const std::string& name) {
        return IsOldDisplayFile(path) ? LoadOldDisplayFile(name, path) && SaveDisplay(name)
                                      : copyFile(path, DisplayPath(name));
    });
}

TestDisplayInstall::Result TestDisplayInstall::installDisplay(Display& display) {
    return installWith(fieldText(display.currentDisplayName),
                       [&](const std::string& name) { return SaveDisplay(name, display); });
}

TestDisplayInstall::Result TestDisplayInstall::installWith(std::string_view what,
                                                           const std::function<bool(const std::string&)>& write) {
    restore();
    std::lock_guard guard(mutex_);
    problem_.clear();
    createFolders(SettingsFolder());
    bool held = false;
    std::unique_ptr<ProcessLock> lock = takeProcessLock(testLockPath(), &held);
    if (held) return Result::Busy;
    // (No lock file in a folder that cannot be written: the write says why below.)
    if (lock) healHoldingTheLock();
    const std::string active = GetSaverString(kActiveValue).value_or("");
    copyBounded(savedActive_, active);
    // Kept before anything changes, so a kill from here on is healed (with
    // settings that cannot be written, nothing after lasts either).
    SetSaverString(kActiveBeforeTestValue, active);
    const std::string name(kTestingDisplay);
    clearFileFailure();
    if (!write(name)) {
        // Not the file's fault: a full disk or a folder that cannot be written.
        if (isWriteFailure(lastFileFailure().error)) {
            problem_ = describeFileFailure(lastFileFailure());
            reportStoreProblem("cannot try out " + std::string(what) + ": " + problem_);
        }
        undoTestDisplay(active);
        return Result::Failed;
    }
    SetSaverString(kActiveValue, name);
    lock_ = std::move(lock);
    loaded_.store(true);
    return Result::Installed;
}

void TestDisplayInstall::restore() {
    std::lock_guard guard(mutex_);
    if (!loaded_.exchange(false)) return;
    undoTestDisplay(fieldText(savedActive_));
    lock_.reset();
}

std::string TestDisplayInstall::savedActiveName() const {
    std::lock_guard guard(mutex_);
    return std::string(fieldText(savedActive_));
}

bool healStaleTestDisplay() {
    if (!GetSaverString(kActiveBeforeTestValue)) return false;
    // Held: a try-out is running (maybe in this process), and its record is live.
    const std::unique_ptr<ProcessLock> lock = takeProcessLock(testLockPath());
    return lock && healHoldingTheLock();
}

bool loadCommandLineDisplay(std::string_view commandLine, TestDisplayInstall& test) {
    const DisplayFileCandidates words = displayFileCandidates(commandLine);
    for (std::string_view word : {words.fourth, words.third, words.rest}) {
        const std::string path(word);
        if (!path.empty() && fileExists(path)) return test.install(path) == TestDisplayInstall::Result::Installed;
    }
    return false;
}

bool saverWindowCreated(SharedBlock block, std::string_view commandLine, uint32_t now, TestDisplayInstall& test) {
    CreateSaverKey();
    if (!block.valid()) return false;
    // The evaluator and the options loader read this process's block.
    setProcessSharedBlock(block);
    block.setStepLevel(1);
    healStaleTestDisplay();
    loadCommandLineDisplay(commandLine, test);
    const ProductVersion version = productVersion();
    writeProductVersion(kProductLumio, version.major, version.minor);
    block.setSaverCount(block.saverCount() + 1);
    block.setBlockUserCount(block.blockUserCount() + 1);
    block.setCaptureFullRequest(0);
    block.setWallpaperRequest(0);
    block.setCaptureRequest(0);
    ReadOptions(saverOptions());
    RunState& s = runState();
    s.animationDelay.store(static_cast<uint32_t>(saverOptions().speed > 0 ? saverOptions().speed : 0));
    s.mouseIgnore.store(saverOptions().disableMouse ? 1 : 0);
    s.creationTick.store(now);
    return true;
}

void saverWindowDestroyed(SharedBlock block, bool fullScreen, TestDisplayInstall& test, bool displayThreadStopped) {
    if (!block.valid()) return;
    test.restore();
    block.setSaverCount(block.saverCount() - 1);
    block.setBlockUserCount(block.blockUserCount() - 1);
    block.setPaletteUsesSound(0);
    block.setModulesUseSound(0);
    if (fullScreen) block.setFullScreenCount(block.fullScreenCount() - 1);
    if (!displayThreadStopped) return;
    freeAllModules(currentDisplay().modules);
    setProcessSharedBlock(SharedBlock{});
}

} // namespace lumio

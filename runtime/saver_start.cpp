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

bool TestDisplayInstall::install(const std::string& path) {
    restore();
    problem_.clear();
    copyBounded(savedActive_, GetSaverString(kActiveValue).value_or(""));
    const std::string name(kTestingDisplay);
    clearFileFailure();
    const bool done = IsOldDisplayFile(path) ? LoadOldDisplayFile(name, path) && SaveDisplay(name)
                                             : copyFile(path, DisplayPath(name));
    if (!done) {
        // Not the file's fault: a full disk or a folder that cannot be written.
        if (isWriteFailure(lastFileFailure().error)) {
            problem_ = describeFileFailure(lastFileFailure());
            reportStoreProblem("cannot try out " + path + ": " + problem_);
        }
        return false;
    }
    SetSaverString(kActiveValue, name);
    loaded_ = true;
    return true;
}

void TestDisplayInstall::restore() {
    if (!loaded_) return;
    loaded_ = false;
    DeleteDisplayFile(kTestingDisplay);
    SetSaverString(kActiveValue, savedActiveName());
}

bool loadCommandLineDisplay(std::string_view commandLine, TestDisplayInstall& test) {
    const DisplayFileCandidates words = displayFileCandidates(commandLine);
    for (std::string_view word : {words.fourth, words.third}) {
        const std::string path(word);
        if (!path.empty() && fileExists(path)) return test.install(path);
    }
    return false;
}

bool saverWindowCreated(SharedBlock block, std::string_view commandLine, uint32_t now, TestDisplayInstall& test) {
    CreateSaverKey();
    if (!block.valid()) return false;
    // The evaluator and the options loader read this process's block.
    setProcessSharedBlock(block);
    block.setStepLevel(1);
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

void saverWindowDestroyed(SharedBlock block, bool fullScreen, TestDisplayInstall& test) {
    if (!block.valid()) return;
    test.restore();
    block.setSaverCount(block.saverCount() - 1);
    block.setBlockUserCount(block.blockUserCount() - 1);
    block.setPaletteUsesSound(0);
    block.setModulesUseSound(0);
    if (fullScreen) block.setFullScreenCount(block.fullScreenCount() - 1);
    freeAllModules(currentDisplay().modules);
    setProcessSharedBlock(SharedBlock{});
}

} // namespace lumio

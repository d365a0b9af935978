// The import of older binary display files through to the bytes of the
// settings file, as on Linux: whatever a file holds, the settings file
// afterwards reads back without a warning, holds nothing new outside the
// imported display's own key, and is the same bytes again once that display
// is deleted; a load through the registry layout in memory writes nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/files.h"
#include "platform/posix/reg_file.h"
#include "platform/posix/reg_file_store.h"
#include "store/display.h"
#include "store/settings.h"

namespace {

std::string g_folder, g_settings, g_old, g_before;
std::unique_ptr<lumio::RegFileStore> g_store;

void setUp() {
    if (g_store) return;
    // Every input saves the settings file: a file system in memory keeps that fast.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    g_folder = (base / ("lumio-fuzz-settings-" + std::to_string(getpid()))).string();
    lumio::createFolders(g_folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    g_settings = lumio::joinPath(g_folder, "settings.reg");
    g_old = lumio::joinPath(g_folder, "Old.LUM");
    g_store = std::make_unique<lumio::RegFileStore>(g_settings);
    lumio::useSettingsStore(g_store.get());
    lumio::CreateSaverKey();
    lumio::SetSaverString("LumioSav", lumio::joinPath(g_folder, "Saved"));
    lumio::SetSaverString("Active", "Mine");
    lumio::CreateKey(lumio::saverKeyPath() + "\\Saved");
    g_before = lumio::readFile(g_settings).value_or("");
}

std::string settingsBytes() { return lumio::readFile(g_settings).value_or("<unreadable>"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    if (!lumio::writeFileAtomic(g_old, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    lumio::Display loaded;
    lumio::LoadOldDisplayFile("Fuzz", g_old, loaded);
    if (settingsBytes() != g_before) std::abort(); // the layout in memory reached the settings

    if (lumio::ImportOldDisplayFile("Fuzz", g_old)) {
        lumio::MemorySettingsStore tree;
        std::vector<std::string> warnings;
        lumio::parseRegFile(settingsBytes(), tree, warnings);
        if (!warnings.empty()) std::abort(); // a line the writer should not have made
        // Without the display's own key, the file is what it was.
        tree.removeTree(lumio::RegRoot::CurrentUser, lumio::savedDisplayKeyPath("Fuzz"));
        if (lumio::formatRegFile(tree) != g_before) std::abort();
        lumio::Display d;
        lumio::LoadRegistryDisplay("Fuzz", d);
        (void)lumio::DisplayFileText(d);
        if (lumio::DeleteRegistryDisplay("Fuzz") != lumio::kRegOk) std::abort();
    }
    if (settingsBytes() != g_before) std::abort();
    return 0;
}

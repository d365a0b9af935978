// The .LUM loader: any bytes load without a crash, and a display once loaded
// and saved saves to the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "store/display.h"
#include "store/settings.h"

namespace {
lumio::MemorySettingsStore g_store;
std::string g_folder;

// The fuzzer calls the entry point many times in one process, so the static flag lets only the
// first call through; the process id in the folder name keeps parallel runs apart.
void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    lumio::useSettingsStore(&g_store);
    g_folder = (std::filesystem::temp_directory_path() / ("lumio-fuzz-" + std::to_string(getpid()))).string();
    lumio::createFolders(g_folder);
    std::atexit([] {
        // With an error code, a file system failure here doesn't throw, which during exit would
        // terminate the process.
        std::error_code ec;
        std::filesystem::remove_all(g_folder, ec);
    });
    lumio::CreateSaverKey();
    lumio::SetSaverString("LumioSav", g_folder);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUp();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!lumio::writeFileAtomic(lumio::DisplayPath("Fuzz"), bytes)) return 0;
    lumio::Display d;
    lumio::LoadDisplayFile("Fuzz", d);
    // Arbitrary input need not match its saved form, so the first save is the reference for the
    // second.
    const std::string once = lumio::DisplayFileText(d);
    lumio::writeFileAtomic(lumio::DisplayPath("Fuzz"), once);
    // A fresh object, so values left from the first load can't hide something the saved text lost.
    lumio::Display again;
    lumio::LoadDisplayFile("Fuzz", again);
    if (lumio::DisplayFileText(again) != once) std::abort();
    return 0;
}

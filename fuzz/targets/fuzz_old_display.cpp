// The import of older binary display files: any bytes are imported or
// refused without a crash, and what is imported loads from the registry layout.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "store/display.h"
#include "store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lumio::MemorySettingsStore store;
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("lumio-fuzz-old-" + std::to_string(getpid()) + ".LUM")).string();
    static const int cleanup = std::atexit([] { lumio::deleteFile(path); });
    (void)cleanup;
    lumio::useSettingsStore(&store);
    // Every record lands in the registry layout; start each input afresh.
    store.clear();
    if (!lumio::writeFileAtomic(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (lumio::ImportOldDisplayFile("Fuzz", path)) {
        lumio::Display d;
        lumio::LoadRegistryDisplay("Fuzz", d);
        (void)lumio::DisplayFileText(d);
        if (lumio::DeleteRegistryDisplay("Fuzz") != lumio::kRegOk) std::abort();
    }
    return 0;
}

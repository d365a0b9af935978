#pragma once
#include <mutex>
#include <string>

#include "platform/memory_settings_store.h"

namespace lumio {

// The Linux settings store: one REGEDIT4 file. Every call first re-reads the
// file when another process changed it; every change is written back at once
// (temporary file, flush, rename) under an advisory lock beside the file, so
// several lumio processes share one set of settings as they share a registry.
class RegFileStore final : public SettingsStore {
public:
    explicit RegFileStore(std::string path);

    bool keyExists(RegRoot root, std::string_view path) override;
    int32_t createKey(RegRoot root, std::string_view path) override;
    int32_t getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) override;
    int32_t setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                     std::span<const uint8_t> data) override;
    int32_t deleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    int32_t deleteKey(RegRoot root, std::string_view path) override;
    std::vector<std::string> subkeyNames(RegRoot root, std::string_view path) override;
    std::vector<std::string> valueNames(RegRoot root, std::string_view path) override;

    const std::string& path() const { return path_; }

private:
    void refresh();
    template <class F> int32_t change(F&& f);

    std::string path_;
    MemorySettingsStore tree_;
    std::mutex mutex_;
    struct Stamp {
        long long mtimeNs = -1, size = -1, inode = -1;
        bool operator==(const Stamp&) const = default;
    } stamp_;
};

// $XDG_CONFIG_HOME/lumio/settings.reg, by default ~/.config/lumio/settings.reg.
std::string defaultSettingsFilePath();

} // namespace lumio

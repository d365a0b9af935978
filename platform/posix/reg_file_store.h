#pragma once
#include <mutex>
#include <string>

#include "platform/memory_settings_store.h"

namespace lumio {

// The Linux settings store: one REGEDIT4 file. Every call first re-reads the
// file when another process changed it; every change is written back at once
// (temporary file, flush, rename) under an advisory lock beside the file, so
// several lumio processes share one set of settings as they share a registry.
// A file that cannot be read (no permission, larger than 64 MB) or is
// read-only is never written: the process runs on the defaults, or on what
// it read, and keeps its changes in memory; this is said once on stderr.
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

    // The whole import in one save. `from` is another store.
    int32_t replaceTree(RegRoot root, std::string_view path, SettingsStore& from, std::string_view fromPath) override;

    const std::string& path() const { return path_; }

    // What tells one version of the file from the next.
    struct Stamp {
        long long mtimeNs = -1, ctimeNs = -1, size = -1, inode = -1; // all -1: no file
        static Stamp unknown() { return {-2, -2, -2, -2}; }
        bool operator==(const Stamp&) const = default;
    };

private:
    void refresh();
    void keepFile(std::string why);
    template <class F> int32_t change(F&& f);

    std::string path_;
    MemorySettingsStore tree_;
    std::mutex mutex_;
    Stamp stamp_ = Stamp::unknown();
    bool cleaned_ = false;
    bool keepFile_ = false;      // the file is not ours to write (see above)
    std::string keptBecause_;    // said once
    std::string writeFailure_;   // the last failure said, until a save succeeds
    std::string onDisk_;         // the file as formatRegFile would write it, when that is known
};

// $XDG_CONFIG_HOME/lumio/settings.reg, by default ~/.config/lumio/settings.reg.
std::string defaultSettingsFilePath();

} // namespace lumio

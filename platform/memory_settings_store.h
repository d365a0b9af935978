#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/settings_store.h"

namespace lumio {

// A settings tree held in memory: the store of the tests, and the tree the
// Linux settings file is loaded into. Names keep the case they were created
// with and are found without regard to case; enumeration is in name order.
// Names with control characters and keys deeper than kMaxKeyDepth are
// refused (kRegInvalid), so every tree can be written as a .reg file.
class MemorySettingsStore : public SettingsStore {
public:
    MemorySettingsStore();
    ~MemorySettingsStore() override;

    bool keyExists(RegRoot root, std::string_view path) override;
    int32_t createKey(RegRoot root, std::string_view path) override;
    int32_t getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) override;
    int32_t setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                     std::span<const uint8_t> data) override;
    int32_t deleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    int32_t deleteKey(RegRoot root, std::string_view path) override;
    std::vector<std::string> subkeyNames(RegRoot root, std::string_view path) override;
    std::vector<std::string> valueNames(RegRoot root, std::string_view path) override;

    void clear();

    // Every key of a root in depth-first name order with its full path, for
    // writers of the whole tree. Keys with neither values nor subkeys are
    // listed too.
    struct KeyView {
        std::string path;
        std::vector<std::pair<std::string, RegValue>> values;
    };
    std::vector<KeyView> dump(RegRoot root);

    // Removes a key and everything under it (no refusal of empty paths: the
    // .reg reader uses it for "[-KEY]" lines).
    void removeTree(RegRoot root, std::string_view path);

private:
    struct Key;
    Key* find(RegRoot root, std::string_view path);
    Key* root(RegRoot r);

    std::unique_ptr<Key> roots_[3];
    std::recursive_mutex mutex_;
    // The key `find` answered last (cleared whenever a key may go).
    RegRoot lastRoot_ = RegRoot::CurrentUser;
    std::string lastPath_;
    Key* lastFound_ = nullptr;
};

} // namespace lumio

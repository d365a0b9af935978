#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_system.h"

namespace lumio::setup {

// One thing an installation made or changed. The remover undoes exactly
// these (and the saver's own settings), so it never takes what was there
// before.
enum class MadeKind : uint8_t {
    Folder,  // a folder that did not exist
    File,    // a file written (new, or replacing one of an earlier release)
    Key,     // a registry key that did not exist
    Value,   // a registry value that did not exist
    Changed, // a registry value that held `before`
    Profile, // a private-profile entry; `before` text, none when absent
};

struct MadeItem {
    MadeKind kind = MadeKind::File;
    Hive hive = Hive::CurrentUser;
    std::string path{};  // folder, file, key, or the profile file
    std::string name{};  // value name, or the profile's section
    std::string key{};   // the profile's key
    std::optional<RegData> before{};         // Changed
    std::optional<std::string> beforeText{}; // Profile
    // Whether two items name the same thing (an earlier record's item stands
    // for both: it knows what was there before either run).
    bool sameTarget(const MadeItem& other) const;
};

// The record, kept as text in the installation folder: a first line naming
// the format, then one item a line, fields separated by tabs.
struct InstallRecord {
    std::vector<MadeItem> items;

    std::string text() const;
    // A damaged record gives none: the remover then goes by the fixed names.
    static std::optional<InstallRecord> parse(std::string_view text);
    // Items of `later` that name nothing already recorded are appended.
    void merge(const InstallRecord& later);
};

} // namespace lumio::setup

#pragma once
// The settings the pages write as they go (the options before a preview or
// a test, "Active" when a display is chosen, the stored video modes), as
// they were when the sheet opened, so Cancel puts every one of them back
// exactly: a value that was there with its type and bytes, one that was
// not removed again.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

namespace lumio::config {

class SettingsSnapshot {
public:
    void take();
    void restore() const;

private:
    struct Value {
        RegRoot root;
        std::string path;
        std::string name;
        std::optional<RegValue> value;
    };
    std::vector<Value> values_;
};

} // namespace lumio::config

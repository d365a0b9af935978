#pragma once
#include "platform/settings_store.h"

namespace lumio {

// The Windows registry behind the SettingsStore interface (ANSI functions,
// as the rest of the program's Windows side).
class RegistryStore final : public SettingsStore {
public:
    bool keyExists(RegRoot root, std::string_view path) override;
    int32_t createKey(RegRoot root, std::string_view path) override;
    int32_t getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) override;
    int32_t setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                     std::span<const uint8_t> data) override;
    int32_t deleteValue(RegRoot root, std::string_view path, std::string_view name) override;
    int32_t deleteKey(RegRoot root, std::string_view path) override;
    std::vector<std::string> subkeyNames(RegRoot root, std::string_view path) override;
    std::vector<std::string> valueNames(RegRoot root, std::string_view path) override;
};

} // namespace lumio

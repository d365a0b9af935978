#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumio {

// The family products whose version values live under HKEY_CURRENT_USER.
inline constexpr int32_t kProductLumio = 1;
inline constexpr int32_t kProductCompanion = 4;
inline constexpr int32_t kProductWinAmpPlugin = 128;
inline constexpr int32_t kStructureVersion = 14; // the shared block's layout

// "Software\Lumio", "Software\AuralisPro", "Software\Corvane\Plugins\WinAmp";
// none for any other code.
std::optional<std::string_view> productKey(int32_t code);

// "Current Version" = major and "Build" = minor under the product's key.
// Answers 1 when both were written.
int32_t writeProductVersion(int32_t code, int32_t major, int32_t minor);
// "StructVer" = 14 under the product's key.
int32_t writeStructureVersion(int32_t code);
// "StructVer" of the product's key; 0 when absent or unreadable.
int32_t readStructureVersion(int32_t code);

} // namespace lumio

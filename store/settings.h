#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/settings_store.h"

namespace lumio {

// The saver's key: HKEY_CURRENT_USER "Control Panel\Screen Saver.Lumio".
inline constexpr std::string_view kSaverKeyName = "Screen Saver.Lumio";
std::string saverKeyPath();                          // "Control Panel\Screen Saver.Lumio"
std::string savedDisplayKeyPath(std::string_view displayName); // "...\Saved\<name>"

// The Winlogon key holding "ScreenSaverGracePeriod" (the NT family's; this
// program runs on no other).
inline constexpr std::string_view kWinlogonKeyPath = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
inline constexpr int32_t kDefaultGracePeriod = 6;

// One value of the saver's key. The buffer is zeroed first; false when the
// value is missing or larger than the buffer (never a partial read).
bool GetSaverValue(std::string_view name, uint32_t* type, std::span<uint8_t> buffer);
// Writes one value; empty data deletes it. False when the key cannot be opened.
bool SetSaverValue(std::string_view name, uint32_t type, std::span<const uint8_t> data);
// Convenience forms: a string of at most maxChars characters (longer values
// are refused as too long for their field), a 4-byte value of any type.
std::optional<std::string> GetSaverString(std::string_view name, std::size_t maxChars = 259);
std::optional<int32_t> GetSaverInt(std::string_view name);
bool SetSaverString(std::string_view name, std::string_view text);
bool SetSaverInt(std::string_view name, int32_t value, uint32_t type = kRegBinary);

// Keys under HKEY_CURRENT_USER.
bool KeyExists(std::string_view path);
bool CreateKey(std::string_view path);
// Creates the saver's key when missing. The first call of this (or of
// SaverKeyExistedAtStart) notes whether the key existed before this process
// created it, for the first-run decisions of the installer.
bool CreateSaverKey();
bool SaverKeyExistedAtStart();

// The folders named by the saver's key: "LumioSav" (display files),
// "LumioDir" (program), "PlugInDir" (plug-ins), "Capture" (screen captures).
// A missing or empty value is replaced by this system's default, which is
// written into the key so every reader finds the same place. The settings,
// plug-in and capture folders are created when missing.
std::string SettingsFolder();
std::string ProgramFolder();
std::string PlugInFolder();
std::string CaptureFolder();
// Writes the defaults of all missing folder values at once (first run).
void EnsureFolderValues();

} // namespace lumio

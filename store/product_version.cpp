/*
 * Reads and writes version values under each product's key for the current user. productKey maps a
 * code to its key, and the functions built on it answer 0 for a code it does not know. The writers
 * create the key before they write to it.
 */
#include "store/product_version.h"

#include "platform/settings_store.h"

namespace lumio {

std::optional<std::string_view> productKey(int32_t code) {
    switch (code) {
    case kProductLumio: return "Software\\Lumio";
    case kProductCompanion: return "Software\\AuralisPro";
    case kProductWinAmpPlugin: return "Software\\Corvane\\Plugins\\WinAmp";
    default: return std::nullopt;
    }
}

int32_t writeProductVersion(int32_t code, int32_t major, int32_t minor) {
    const auto key = productKey(code);
    if (!key) return 0;
    SettingsStore& store = settingsStore();
    if (store.createKey(RegRoot::CurrentUser, *key) != kRegOk) return 0;
    // Build is written only after Current Version went in, so an answer of 0 can still leave a new
    // Current Version behind.
    const bool ok = store.writeInt32(RegRoot::CurrentUser, *key, "Current Version", kRegDword, major) == kRegOk &&
                    store.writeInt32(RegRoot::CurrentUser, *key, "Build", kRegDword, minor) == kRegOk;
    return ok ? 1 : 0;
}

int32_t writeStructureVersion(int32_t code) {
    const auto key = productKey(code);
    if (!key) return 0;
    SettingsStore& store = settingsStore();
    if (store.createKey(RegRoot::CurrentUser, *key) != kRegOk) return 0;
    return store.writeInt32(RegRoot::CurrentUser, *key, "StructVer", kRegDword, kStructureVersion) == kRegOk ? 1 : 0;
}

int32_t readStructureVersion(int32_t code) {
    const auto key = productKey(code);
    if (!key) return 0;
    // An unknown code, a missing value and a stored 0 all answer 0.
    return settingsStore().readInt32(RegRoot::CurrentUser, *key, "StructVer").value_or(0);
}

} // namespace lumio

/*
 * Builds whole-tree and typed operations out of the store's virtual single-key and single-value
 * calls, so a backend need not write them itself. The tree functions recurse over subkey names and
 * stop at the first delete, create or write that fails, handing its status up. Typed reads turn a
 * failure into an empty optional instead. Which store callers reach is decided by one atomic
 * pointer: when it is null, the system's store answers.
 */
#include "platform/settings_store.h"

#include <atomic>
#include <cstring>

namespace lumio {

const char* regRootName(RegRoot root) {
    switch (root) {
    case RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    }
    return "";
}

std::vector<std::string_view> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // After the last component `end` is path.size(), so `start` lands one past it and the loop
    // ends. A trailing backslash gives one more round, whose empty component is dropped.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int32_t SettingsStore::DeleteKeyTree(RegRoot root, std::string_view path) {
    // Tests the components and not the text, so a path of backslashes alone is refused as the root
    // too.
    if (splitKeyPath(path).empty()) return kRegBadKey;
    if (!keyExists(root, path)) return kRegNotFound;
    // The names come as a vector of their own, so deleting the children does not disturb the loop.
    // They must go first because deleteKey takes only a key without subkeys.
    for (const std::string& sub : subkeyNames(root, path)) {
        std::string child(path);
        child += '\\';
        child += sub;
        if (int32_t rc = DeleteKeyTree(root, child); rc != kRegOk) return rc;
    }
    return deleteKey(root, path);
}

namespace {
int32_t copyTree(SettingsStore& to, RegRoot root, const std::string& path, SettingsStore& from,
                 const std::string& fromPath) {
    // The key comes before its values, since setValue needs an existing key.
    if (int32_t rc = to.createKey(root, path); rc != kRegOk) return rc;
    for (const std::string& name : from.valueNames(root, fromPath)) {
        RegValue v;
        // A value that cannot be read is left out of the copy, while a failed write ends it.
        if (from.getValue(root, fromPath, name, v) != kRegOk) continue;
        if (int32_t rc = to.setValue(root, path, name, v.type, v.data); rc != kRegOk) return rc;
    }
    for (const std::string& sub : from.subkeyNames(root, fromPath))
        if (int32_t rc = copyTree(to, root, path + '\\' + sub, from, fromPath + '\\' + sub); rc != kRegOk) return rc;
    return kRegOk;
}
} // namespace

int32_t SettingsStore::replaceTree(RegRoot root, std::string_view path, SettingsStore& from,
                                   std::string_view fromPath) {
    if (splitKeyPath(path).empty()) return kRegBadKey;
    // Not found only means there was no old tree to remove.
    if (int32_t rc = DeleteKeyTree(root, path); rc != kRegOk && rc != kRegNotFound) return rc;
    // A missing source counts as an empty one: the old tree is gone and the call succeeds.
    if (!from.keyExists(root, fromPath)) return kRegOk;
    return copyTree(*this, root, std::string(path), from, std::string(fromPath));
}

std::optional<int32_t> SettingsStore::readInt32(RegRoot root, std::string_view path, std::string_view name) {
    RegValue v;
    if (getValue(root, path, name, v) != kRegOk || v.data.size() != 4) return std::nullopt;
    // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300. Each byte is widened to unsigned before
    // its shift, so a high top byte cannot overflow a signed int.
    uint32_t u = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 |
                 uint32_t(v.data[3]) << 24;
    return static_cast<int32_t>(u);
}

std::optional<std::string> SettingsStore::readString(RegRoot root, std::string_view path, std::string_view name) {
    RegValue v;
    if (getValue(root, path, name, v) != kRegOk) return std::nullopt;
    std::string s(v.data.begin(), v.data.end());
    // Data without a zero is kept whole.
    if (std::size_t z = s.find('\0'); z != std::string::npos) s.resize(z);
    return s;
}

int32_t SettingsStore::writeInt32(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                                  int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return setValue(root, path, name, type, bytes);
}

int32_t SettingsStore::writeString(RegRoot root, std::string_view path, std::string_view name,
                                   std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return setValue(root, path, name, kRegSz, bytes);
}

namespace {
std::atomic<SettingsStore*> g_override{nullptr};
}

SettingsStore& settingsStore() {
    if (SettingsStore* s = g_override.load()) return *s;
    return systemSettingsStore();
}

// The store is not owned: it must outlive its use here, until another or nullptr replaces it.
void useSettingsStore(SettingsStore* store) { g_override.store(store); }

} // namespace lumio

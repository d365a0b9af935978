/*
 * Keeps settings in the Windows registry through its ANSI functions, mostly answering with Win32
 * error codes. Every value access and every listing opens its key for just that call, through a
 * guard that closes it again, so no handle outlives a call. Values can be written only under a key
 * that exists, so createKey comes before setValue. One store is shared through
 * systemSettingsStore.
 */
#include "platform/win32/registry_store.h"

#include <windows.h>

#include "base/strings.h"

namespace lumio {
namespace {

HKEY rootKey(RegRoot r) {
    switch (r) {
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    }
    return HKEY_CURRENT_USER;
}

// An opened key, closed on scope exit.
class Key {
public:
    // A failed open leaves a null handle and keeps the code in rc_, which the value functions hand
    // back to their caller.
    Key(RegRoot root, std::string_view path, REGSAM access) {
        std::string p(path);
        rc_ = RegOpenKeyExA(rootKey(root), p.c_str(), 0, access, &h_);
        if (rc_ != ERROR_SUCCESS) h_ = nullptr;
    }
    ~Key() {
        if (h_) RegCloseKey(h_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return h_; }
    LONG error() const { return rc_; }

private:
    HKEY h_ = nullptr;
    LONG rc_ = ERROR_SUCCESS;
};

} // namespace

bool RegistryStore::keyExists(RegRoot root, std::string_view path) {
    return Key(root, path, KEY_READ).get() != nullptr;
}

int32_t RegistryStore::createKey(RegRoot root, std::string_view path) {
    // The same names are refused as by the settings file of the other system.
    if (hasControlCharacter(path) || splitKeyPath(path).size() > kMaxKeyDepth) return ERROR_INVALID_PARAMETER;
    std::string p(path);
    HKEY h = nullptr;
    // Missing parent keys are created on the way, and a key that already exists is opened and
    // counts as success.
    LONG rc = RegCreateKeyExA(rootKey(root), p.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr);
    if (rc == ERROR_SUCCESS) RegCloseKey(h);
    return rc;
}

int32_t RegistryStore::getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) {
    Key k(root, path, KEY_QUERY_VALUE);
    if (!k.get()) return k.error();
    std::string n(name);
    DWORD type = 0, size = 0;
    // The first query asks only for the type and size, the second fetches the data. If the value
    // grew in between, the second fails with ERROR_MORE_DATA and out stays untouched.
    LONG rc = RegQueryValueExA(k.get(), n.c_str(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<uint8_t> data(size);
    rc = RegQueryValueExA(k.get(), n.c_str(), nullptr, &type, data.data(), &size);
    if (rc != ERROR_SUCCESS) return rc;
    data.resize(size);
    out.type = type;
    out.data = std::move(data);
    return ERROR_SUCCESS;
}

int32_t RegistryStore::setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                                std::span<const uint8_t> data) {
    if (hasControlCharacter(name)) return ERROR_INVALID_PARAMETER;
    Key k(root, path, KEY_SET_VALUE);
    if (!k.get()) return k.error();
    std::string n(name);
    return RegSetValueExA(k.get(), n.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

int32_t RegistryStore::deleteValue(RegRoot root, std::string_view path, std::string_view name) {
    Key k(root, path, KEY_SET_VALUE);
    if (!k.get()) return k.error();
    std::string n(name);
    return RegDeleteValueA(k.get(), n.c_str());
}

int32_t RegistryStore::deleteKey(RegRoot root, std::string_view path) {
    // A path without any part would mean the root itself. RegDeleteKeyA in turn refuses a key that
    // still has subkeys.
    if (splitKeyPath(path).empty()) return ERROR_BADKEY;
    std::string p(path);
    return RegDeleteKeyA(rootKey(root), p.c_str());
}

std::vector<std::string> RegistryStore::subkeyNames(RegRoot root, std::string_view path) {
    std::vector<std::string> names;
    Key k(root, path, KEY_ENUMERATE_SUB_KEYS);
    if (!k.get()) return names;
    // Room for the longest key name, 255 characters, and its terminator.
    char buf[256];
    for (DWORD i = 0;; ++i) {
        // Set again on each pass, since the call replaces it with the length of the name it found.
        DWORD len = sizeof buf;
        if (RegEnumKeyExA(k.get(), i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(buf, len);
    }
    return names;
}

std::vector<std::string> RegistryStore::valueNames(RegRoot root, std::string_view path) {
    std::vector<std::string> names;
    Key k(root, path, KEY_QUERY_VALUE);
    if (!k.get()) return names;
    // Value names may have 16383 characters, plus the terminator.
    char buf[16384];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof buf;
        if (RegEnumValueA(k.get(), i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(buf, len);
    }
    return names;
}

SettingsStore& systemSettingsStore() {
    static RegistryStore store;
    return store;
}

} // namespace lumio

/*
 * Reads and writes values of one key under the current user and works out from them which folders
 * the program uses. Strings and integers are turned into bytes and written through SetSaverValue,
 * which refuses while the key is absent, so CreateSaverKey has to come before a first write. Two
 * things are remembered for the life of the process: whether the key was there at the first look,
 * and which unusable folder values were reported.
 */
#include "store/settings.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

#include "base/strings.h"
#include "platform/files.h"
#include "store/display_common.h"

namespace lumio {

namespace {
constexpr RegRoot kUser = RegRoot::CurrentUser;
// -1 unknown, 0 no, 1 yes: latched on first look, before anything creates the key.
std::atomic<int32_t> g_keyExisted{-1};
} // namespace

std::string saverKeyPath() { return "Control Panel\\" + std::string(kSaverKeyName); }

std::string savedDisplayKeyPath(std::string_view displayName) {
    return saverKeyPath() + "\\Saved\\" + std::string(displayName);
}

bool GetSaverValue(std::string_view name, uint32_t* type, std::span<uint8_t> buffer) {
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    RegValue v;
    if (settingsStore().getValue(kUser, saverKeyPath(), name, v) != kRegOk) return false;
    // A shorter value is accepted and leaves zeros behind it: 4 bytes read into 8 leave the last
    // four zero.
    if (v.data.size() > buffer.size()) return false;
    std::copy(v.data.begin(), v.data.end(), buffer.begin());
    if (type) *type = v.type;
    return true;
}

bool SetSaverValue(std::string_view name, uint32_t type, std::span<const uint8_t> data) {
    SettingsStore& s = settingsStore();
    if (!s.keyExists(kUser, saverKeyPath())) return false;
    if (data.empty()) {
        s.deleteValue(kUser, saverKeyPath(), name);
        return true;
    }
    return s.setValue(kUser, saverKeyPath(), name, type, data) == kRegOk;
}

std::optional<std::string> GetSaverString(std::string_view name, std::size_t maxChars) {
    auto s = settingsStore().readString(kUser, saverKeyPath(), name);
    if (!s || s->size() > maxChars) return std::nullopt;
    return s;
}

std::optional<int32_t> GetSaverInt(std::string_view name) {
    return settingsStore().readInt32(kUser, saverKeyPath(), name);
}

bool SetSaverString(std::string_view name, std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The terminator is stored too, so an empty text is still one byte and SetSaverValue does not
    // take it for a deletion.
    bytes.push_back(0);
    return SetSaverValue(name, kRegSz, bytes);
}

bool SetSaverInt(std::string_view name, int32_t value, uint32_t type) {
    const uint32_t u = static_cast<uint32_t>(value);
    // Low byte first on any host: 0x01020304 is stored as 04 03 02 01.
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return SetSaverValue(name, type, bytes);
}

bool KeyExists(std::string_view path) { return settingsStore().keyExists(kUser, path); }
bool CreateKey(std::string_view path) { return settingsStore().createKey(kUser, path) == kRegOk; }

bool SaverKeyExistedAtStart() {
    int32_t known = g_keyExisted.load();
    if (known < 0) {
        int32_t now = KeyExists(saverKeyPath()) ? 1 : 0;
        // Stores only while the latch is still -1. If two threads look at once, the first answer
        // stays and both return it through the load below.
        g_keyExisted.compare_exchange_strong(known, now);
        return g_keyExisted.load() == 1;
    }
    return known == 1;
}

bool CreateSaverKey() {
    // Called for its latch alone; after the creation below, a new key would pass for an old one.
    SaverKeyExistedAtStart();
    return KeyExists(saverKeyPath()) || CreateKey(saverKeyPath());
}

namespace {

// The unusable folder values reported so far (name, type and text), each once.
std::mutex g_reportedLock;
std::set<std::string, std::less<>> g_reportedFolders;

// A folder value is used when it is a REG_SZ naming an absolute path that
// fits its field; anything else (a number, a relative path that would follow
// the current folder) gives the default, leaving the value as it is.
std::string folderValue(std::string_view name, std::string (*fallback)(), bool create) {
    std::string folder;
    RegValue v;
    const bool present = settingsStore().getValue(kUser, saverKeyPath(), name, v) == kRegOk;
    std::string text(v.data.begin(), v.data.end());
    // Drops the stored terminator, so a string holding nothing else counts as empty below.
    if (std::size_t z = text.find('\0'); z != std::string::npos) text.resize(z);
    if (!present || (v.type == kRegSz && text.empty())) {
        folder = fallback();
        // Without the key the default is still returned, only not stored.
        if (CreateSaverKey()) SetSaverString(name, folder);
    } else if (v.type == kRegSz && text.size() < kPathSize && isAbsolutePath(text) && !hasControlCharacter(text)) {
        folder = text;
    } else {
        // Must stay ahead of the lock: the capture fallback comes back into this function through
        // ProgramFolder and may need the same mutex.
        folder = fallback();
        std::lock_guard lock(g_reportedLock);
        // The type and text are part of the entry, so a value changed to another unusable one is
        // reported again.
        if (g_reportedFolders.emplace(std::string(name) + '=' + std::to_string(v.type) + ':' + text).second)
            display_detail::report("the setting \"" + std::string(name) +
                                   "\" does not name a folder by its full path; " + folder + " is used instead");
    }
    if (create) createFolders(folder);
    return folder;
}

} // namespace

std::string SettingsFolder() { return folderValue("LumioSav", defaultSettingsFolder, true); }
std::string ProgramFolder() { return folderValue("LumioDir", defaultProgramFolder, false); }
std::string PlugInFolder() { return folderValue("PlugInDir", defaultPlugInFolder, true); }

std::string CaptureFolder() {
    return folderValue("Capture", [] { return defaultCaptureFolder(ProgramFolder()); }, true);
}

void EnsureFolderValues() {
    SettingsFolder();
    ProgramFolder();
    PlugInFolder();
}

} // namespace lumio

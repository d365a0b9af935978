#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// The three roots the program uses, named as the registry names them.
enum class RegRoot : uint32_t { CurrentUser, LocalMachine, ClassesRoot };

// Registry value types, with the registry's own numbers so stored data and
// exported .reg files mean the same on both systems.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;

// Status codes, again the registry's numbers.
inline constexpr int32_t kRegOk = 0;
inline constexpr int32_t kRegNotFound = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr int32_t kRegAccessDenied = 5;  // ERROR_ACCESS_DENIED
inline constexpr int32_t kRegInvalid = 87;      // ERROR_INVALID_PARAMETER
inline constexpr int32_t kRegBadKey = 1010;     // ERROR_BADKEY
inline constexpr int32_t kRegWriteFault = 1013; // ERROR_CANTWRITE

// How deep keys may nest, as in the registry itself; deeper paths are refused.
inline constexpr std::size_t kMaxKeyDepth = 512;

struct RegValue {
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;
};

const char* regRootName(RegRoot root); // "HKEY_CURRENT_USER", ...

// A tree of keys and typed values shaped like the registry. Key paths are
// backslash-separated below a root and compared without regard to case; an
// empty path is the root itself. Setting a value needs an existing key, as
// with an opened registry key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool keyExists(RegRoot root, std::string_view path) = 0;
    // Creates the key and every missing parent.
    virtual int32_t createKey(RegRoot root, std::string_view path) = 0;
    virtual int32_t getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) = 0;
    virtual int32_t setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                             std::span<const uint8_t> data) = 0;
    virtual int32_t deleteValue(RegRoot root, std::string_view path, std::string_view name) = 0;
    // Deletes one key that has no subkeys.
    virtual int32_t deleteKey(RegRoot root, std::string_view path) = 0;
    virtual std::vector<std::string> subkeyNames(RegRoot root, std::string_view path) = 0;
    virtual std::vector<std::string> valueNames(RegRoot root, std::string_view path) = 0;

    // Deletes a key with all its subkeys, depth first; answers the first error
    // met. An empty path would mean the whole root and is refused.
    int32_t DeleteKeyTree(RegRoot root, std::string_view path);
    // Replaces the key tree at `path` (deleted first when present) by a copy
    // of the tree at `fromPath` in `from`: one change for stores that save
    // every change, so an interruption leaves the old tree or the whole new one.
    virtual int32_t replaceTree(RegRoot root, std::string_view path, SettingsStore& from, std::string_view fromPath);

    // A 4-byte value read as a 32-bit integer whatever its type (options are
    // stored as REG_BINARY, "Speed" as REG_DWORD).
    std::optional<int32_t> readInt32(RegRoot root, std::string_view path, std::string_view name);
    // A string value up to its first zero.
    std::optional<std::string> readString(RegRoot root, std::string_view path, std::string_view name);
    int32_t writeInt32(RegRoot root, std::string_view path, std::string_view name, uint32_t type, int32_t v);
    // REG_SZ with its terminating zero, as the registry stores strings.
    int32_t writeString(RegRoot root, std::string_view path, std::string_view name, std::string_view text);
};

// The store of this system: the registry on Windows, the settings file on Linux.
SettingsStore& systemSettingsStore();

// The store the program reads and writes: the system's unless a test put
// another in place.
SettingsStore& settingsStore();
void useSettingsStore(SettingsStore* store); // nullptr: back to the system's

// Splits "A\B\\C" into {"A","B","C"}; empty components are dropped.
std::vector<std::string_view> splitKeyPath(std::string_view path);

} // namespace lumio

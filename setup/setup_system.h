#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::setup {

// The registry roots the installer writes. File types go below the classes
// key of the install's scope ("Software\Classes" of the user or the machine),
// never the merged view, so what is written is what is removed.
enum class Hive : uint32_t { CurrentUser, LocalMachine };

inline constexpr uint32_t kRegString = 1; // REG_SZ
inline constexpr uint32_t kRegBinary = 3; // REG_BINARY
inline constexpr uint32_t kRegNumber = 4; // REG_DWORD

struct RegData {
    uint32_t type = kRegString;
    std::vector<uint8_t> bytes; // strings with their terminating zero

    static RegData text(std::string_view s);
    static RegData number(uint32_t v);
    std::string asText() const; // up to the first zero
    bool operator==(const RegData&) const = default;
};

// Why an operation failed, in the words the wizard shows.
enum class Fault : int32_t { None, NotWritable, DiskFull, InUse, Missing, Other };

// What the installer and the remover do to the system. Paths are Windows
// paths ('\' separators) compared without regard to case; the Windows
// program implements this over the real calls, the tests over memory.
class SetupSystem {
public:
    virtual ~SetupSystem() = default;

    virtual bool fileExists(const std::string& path) = 0;
    virtual bool folderExists(const std::string& path) = 0;
    // Names of the files and folders directly inside a folder ("." and ".."
    // left out); folders end in '\'.
    virtual std::vector<std::string> folderEntries(const std::string& folder) = 0;
    virtual bool createFolder(const std::string& path) = 0; // one level
    virtual bool removeFolder(const std::string& path) = 0; // only an empty one
    virtual bool copyFile(const std::string& from, const std::string& to) = 0; // overwrites
    virtual bool moveFile(const std::string& from, const std::string& to) = 0; // not over a file
    // Deletes a file, clearing a read-only attribute and trying once more.
    virtual bool deleteFile(const std::string& path) = 0;
    virtual std::optional<std::string> readFile(const std::string& path) = 0;
    virtual bool writeFile(const std::string& path, std::string_view bytes) = 0; // whole or not at all
    virtual bool createLink(const std::string& target, const std::string& link, const std::string& description) = 0;

    virtual bool keyExists(Hive hive, const std::string& key) = 0;
    virtual bool createKey(Hive hive, const std::string& key) = 0; // one level below an existing key
    virtual std::optional<RegData> getValue(Hive hive, const std::string& key, const std::string& name) = 0;
    virtual bool setValue(Hive hive, const std::string& key, const std::string& name, const RegData& data) = 0;
    virtual bool deleteValue(Hive hive, const std::string& key, const std::string& name) = 0;
    virtual bool deleteKey(Hive hive, const std::string& key) = 0; // a key without sub-keys
    virtual std::vector<std::string> subkeys(Hive hive, const std::string& key) = 0;
    virtual std::vector<std::string> valueNames(Hive hive, const std::string& key) = 0;

    // Entries of private-profile files such as SYSTEM.INI; an empty value deletes.
    virtual std::optional<std::string> getProfileString(const std::string& file, const std::string& section,
                                                        const std::string& key) = 0;
    virtual bool setProfileString(const std::string& file, const std::string& section, const std::string& key,
                                  const std::string& value) = 0;

    // Why the last failed operation failed.
    virtual Fault lastFault() = 0;

    // Deletes a key with all its sub-keys, depth first.
    bool deleteKeyTree(Hive hive, const std::string& key);
};

} // namespace lumio::setup

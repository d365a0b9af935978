#pragma once
// The installer's and the remover's view of Windows: files, folders, shell
// links, the registry and private-profile files through the real calls, and
// the places and rights of the user who runs the program.
#include <windows.h>

#include <string>

#include "setup/removal.h"
#include "setup/setup_system.h"

namespace lumio::setup {

class Win32System : public SetupSystem {
public:
    bool fileExists(const std::string& path) override;
    bool folderExists(const std::string& path) override;
    std::vector<std::string> folderEntries(const std::string& folder) override;
    bool createFolder(const std::string& path) override;
    bool removeFolder(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    bool deleteFile(const std::string& path) override;
    std::optional<std::string> readFile(const std::string& path) override;
    bool writeFile(const std::string& path, std::string_view bytes) override;
    bool createLink(const std::string& target, const std::string& link, const std::string& description) override;
    bool keyExists(Hive hive, const std::string& key) override;
    bool createKey(Hive hive, const std::string& key) override;
    std::optional<RegData> getValue(Hive hive, const std::string& key, const std::string& name) override;
    bool setValue(Hive hive, const std::string& key, const std::string& name, const RegData& data) override;
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override;
    bool deleteKey(Hive hive, const std::string& key) override;
    std::vector<std::string> subkeys(Hive hive, const std::string& key) override;
    std::vector<std::string> valueNames(Hive hive, const std::string& key) override;
    std::optional<std::string> getProfileString(const std::string& file, const std::string& section,
                                                const std::string& key) override;
    bool setProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) override;
    Fault lastFault() override { return fault_; }

private:
    bool failed(); // notes GetLastError's fault; answers false
    bool status(LONG rc);
    Fault fault_ = Fault::None;
};

// The running program's own path, and the folder holding it.
std::string modulePath();
std::string systemFolder();
std::string windowsFolder();
std::string tempFolder();
// A shell folder by its CSIDL number; empty when the system has none.
std::string specialFolder(int csidl);
RemovalPlaces removalPlaces();

// Whether the process runs with administrator rights (an elevated token).
bool runsElevated();
// Starts this program again with the arguments, asking for administrator
// rights the normal way. Started: the new process runs; Refused: the user
// said no; Failed: it could not be started.
enum class Relaunch { Started, Refused, Failed };
Relaunch relaunchElevated(const std::string& arguments);

// The shell is told that file types or a folder's contents changed.
void announceAssociations();
void announceFolder(const std::string& folder);

} // namespace lumio::setup

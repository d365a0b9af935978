/*
 * Keeps folders, files, registry keys and profile entries in four maps whose keys are lower-case,
 * so lookups ignore case as Windows does, while the spelling of paths is kept beside them. Tests
 * prepare it with putFile and the public fault members, hand it to the code under test as a
 * SetupSystem, and compare snapshot() before and after. File and folder creation passes through
 * mayMakeIn and registry writes through mayWrite; these turn the fault members into refusals and
 * leave the reason for lastFault().
 */
#pragma once
// A Windows-like system of folders, files, registry keys and profile entries
// in memory, with the faults the installer must survive: read-only folders,
// a full disk, files held open, a machine hive this user may not write.
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "setup/names.h"
#include "setup/setup_system.h"

namespace lumio::setup::test {

class MemorySystem : public SetupSystem {
public:
    // Faults.
    std::set<std::string> readOnlyFolders; // lower-case paths: nothing may be made inside
    // Looked at by copyFile for its target and by deleteFile.
    std::set<std::string> inUse;           // lower-case paths: may not be replaced or deleted
    // Looked at by writeFile, and so by createLink, but not by copyFile: one file can fail while
    // copies into its folder succeed.
    std::set<std::string> unwritable;      // lower-case paths: may not be written
    // Stops new folders, copies, moves and written files; deleting, the registry and profile
    // entries go on working.
    bool diskFull = false;
    // Refuses changes to LocalMachine; reading it still works.
    bool machineHiveDenied = false;

    // The folders go straight into the map without a check for parents: C:\Users and C:\Users\me
    // are not there until a test makes them.
    MemorySystem() {
        for (const char* f : {"C:", "C:\\Windows", "C:\\Windows\\System32", "C:\\Program Files", "C:\\Setup",
                              "C:\\Users\\me\\Programs", "C:\\Users\\me\\Desktop", "C:\\Users\\me\\Startup"})
            folders_[lowerCase(f)] = f;
        // Naming the entry is enough to insert it. It is the hive's root, which subkeys() leaves
        // out of its lists.
        keys_[{Hive::CurrentUser, ""}];
        keys_[{Hive::LocalMachine, ""}];
        for (const char* k : {"Control Panel", "Control Panel\\Desktop", "Software", "Software\\Classes", "Software\\Microsoft",
                              "Software\\Microsoft\\Windows", "Software\\Microsoft\\Windows\\CurrentVersion",
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"})
            for (Hive h : {Hive::CurrentUser, Hive::LocalMachine}) keys_[{h, lowerCase(k)}].name = k;
    }

    // Goes past every fault and needs no folder, so a test can arrange any state. An existing file
    // is replaced.
    void putFile(const std::string& path, std::string content = "x") { files_[lowerCase(path)] = {path, content}; }
    // Throws std::out_of_range for a missing file, which gtest reports as a failure.
    std::string fileText(const std::string& path) { return files_.at(lowerCase(path)).content; }

    // Everything as text, for before/after comparisons.
    std::string snapshot() const {
        // The maps are sorted, so the order in which things were made does not matter. A file
        // C:\Setup\A holding "x" gives "F c:\setup\a = x"; a change of case in a path alone is no
        // difference.
        std::string out;
        for (const auto& [k, v] : folders_) out += "D " + k + "\n";
        for (const auto& [k, v] : files_) out += "F " + k + " = " + v.content + "\n";
        for (const auto& [k, v] : keys_) {
            out += "K " + std::to_string(static_cast<int>(std::get<0>(k))) + " " + std::get<1>(k) + "\n";
            for (const auto& [n, d] : v.values) out += "V   " + n + " = " + d.asText() + "\n";
        }
        for (const auto& [k, v] : profile_) out += "P " + k + " = " + v + "\n";
        return out;
    }

    bool fileExists(const std::string& path) override { return files_.count(lowerCase(path)) > 0; }
    bool folderExists(const std::string& path) override { return folders_.count(lowerCase(path)) > 0; }
    // Lists direct children only. Folders end in a backslash to tell them from files, and k != f
    // keeps a folder from listing itself.
    std::vector<std::string> folderEntries(const std::string& folder) override {
        std::vector<std::string> out;
        const std::string f = lowerCase(folder);
        for (const auto& [k, v] : folders_)
            if (lowerCase(folderPart(k)) == f && k != f) out.push_back(std::string(namePart(v)) + "\\");
        for (const auto& [k, v] : files_)
            if (lowerCase(folderPart(k)) == f) out.push_back(std::string(namePart(v.name)));
        return out;
    }
    // Makes one level: C:\A\B fails with Fault::Missing until C:\A exists. A folder already there
    // counts as success.
    bool createFolder(const std::string& path) override {
        if (!mayMakeIn(folderPart(path))) return false;
        folders_[lowerCase(path)] = path;
        return true;
    }
    // Takes empty folders only, so a removal has to work from the inside out.
    bool removeFolder(const std::string& path) override {
        if (!folderExists(path) || !folderEntries(path).empty()) return fault(Fault::Other);
        folders_.erase(lowerCase(path));
        return true;
    }
    // The order of the checks decides the reason given: a held target in a read-only folder
    // reports InUse. An existing target is overwritten.
    bool copyFile(const std::string& from, const std::string& to) override {
        auto it = files_.find(lowerCase(from));
        if (it == files_.end()) return fault(Fault::Missing);
        if (inUse.count(lowerCase(to))) return fault(Fault::InUse);
        if (!mayMakeIn(folderPart(to))) return false;
        files_[lowerCase(to)] = {to, it->second.content};
        return true;
    }
    // Never overwrites. Any refusal is reported as Other, even when mayMakeIn has just noted a
    // more exact reason.
    bool moveFile(const std::string& from, const std::string& to) override {
        if (fileExists(to) || !fileExists(from) || !mayMakeIn(folderPart(to))) return fault(Fault::Other);
        // Map keys are const, so the node is taken out, renamed and put back; the content is not
        // copied.
        auto node = files_.extract(lowerCase(from));
        node.key() = lowerCase(to);
        node.mapped().name = to;
        files_.insert(std::move(node));
        return true;
    }
    // readOnlyFolders and diskFull play no part here, so a rollback can still delete under those
    // faults.
    bool deleteFile(const std::string& path) override {
        if (inUse.count(lowerCase(path))) return fault(Fault::InUse);
        return files_.erase(lowerCase(path)) > 0 || fault(Fault::Missing);
    }
    std::optional<std::string> readFile(const std::string& path) override {
        auto it = files_.find(lowerCase(path));
        if (it == files_.end()) return std::nullopt;
        return it->second.content;
    }
    bool writeFile(const std::string& path, std::string_view bytes) override {
        if (unwritable.count(lowerCase(path))) return fault(Fault::NotWritable);
        if (!mayMakeIn(folderPart(path))) return false;
        files_[lowerCase(path)] = {path, std::string(bytes)};
        return true;
    }
    // A link is an ordinary file whose text names its target, so snapshots show it and writeFile's
    // faults apply.
    bool createLink(const std::string& target, const std::string& link, const std::string&) override {
        return writeFile(link, "link to " + target);
    }

    bool keyExists(Hive h, const std::string& key) override { return keys_.count({h, lowerCase(key)}) > 0; }
    // One level at a time, like createFolder. An existing key keeps its values. A missing parent
    // gives false but leaves last_ as it was.
    bool createKey(Hive h, const std::string& key) override {
        if (!mayWrite(h) || !keyExists(h, std::string(folderPart(key)))) return false;
        keys_[{h, lowerCase(key)}].name = key;
        return true;
    }
    // A missing key and a missing value look the same to the caller. The empty name is the key's
    // default value.
    std::optional<RegData> getValue(Hive h, const std::string& key, const std::string& name) override {
        auto k = keys_.find({h, lowerCase(key)});
        if (k == keys_.end()) return std::nullopt;
        auto v = k->second.values.find(lowerCase(name));
        if (v == k->second.values.end()) return std::nullopt;
        return v->second;
    }
    bool setValue(Hive h, const std::string& key, const std::string& name, const RegData& data) override {
        auto k = keys_.find({h, lowerCase(key)});
        if (!mayWrite(h) || k == keys_.end()) return false;
        k->second.values[lowerCase(name)] = data;
        return true;
    }
    bool deleteValue(Hive h, const std::string& key, const std::string& name) override {
        auto k = keys_.find({h, lowerCase(key)});
        return mayWrite(h) && k != keys_.end() && k->second.values.erase(lowerCase(name)) > 0;
    }
    // Values go with the key, but subkeys must be deleted first.
    bool deleteKey(Hive h, const std::string& key) override {
        if (!mayWrite(h) || !subkeys(h, key).empty()) return false;
        return keys_.erase({h, lowerCase(key)}) > 0;
    }
    std::vector<std::string> subkeys(Hive h, const std::string& key) override {
        std::vector<std::string> out;
        for (const auto& [k, v] : keys_)
            if (std::get<0>(k) == h && !std::get<1>(k).empty() && std::get<1>(k) != lowerCase(key) &&
                folderPart(std::get<1>(k)) == lowerCase(key))
                out.push_back(std::string(namePart(v.name)));
        return out;
    }
    // Names come back in lower case, as they are stored.
    std::vector<std::string> valueNames(Hive h, const std::string& key) override {
        std::vector<std::string> out;
        if (auto k = keys_.find({h, lowerCase(key)}); k != keys_.end())
            for (const auto& [n, d] : k->second.values) out.push_back(n);
        return out;
    }
    std::optional<std::string> getProfileString(const std::string& file, const std::string& section,
                                                const std::string& key) override {
        auto it = profile_.find(profileName(file, section, key));
        if (it == profile_.end()) return std::nullopt;
        return it->second;
    }
    bool setProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) override {
        // An empty value deletes the entry, so getProfileString then finds nothing.
        if (value.empty()) profile_.erase(profileName(file, section, key));
        else profile_[profileName(file, section, key)] = value;
        return true;
    }
    // Success does not reset it, so it means something only right after a call that failed and
    // noted a reason.
    Fault lastFault() override { return last_; }

private:
    struct File {
        std::string name, content;
    };
    struct Key {
        std::string name;
        std::map<std::string, RegData> values;
    };
    // Joins the three parts into one key, such as "c:\windows\system.ini|boot|scrnsave.exe".
    static std::string profileName(const std::string& f, const std::string& s, const std::string& k) {
        return lowerCase(f + "|" + s + "|" + k);
    }
    // Returns false so that a caller can note the reason and refuse in one expression.
    bool fault(Fault f) {
        last_ = f;
        return false;
    }
    // Looks at this one folder, not at those above it: a read-only C:\Windows does not protect
    // System32. The first check to fail sets the reason, so a missing folder is reported before a
    // full disk.
    bool mayMakeIn(std::string_view folder) {
        if (!folderExists(std::string(folder))) return fault(Fault::Missing);
        if (readOnlyFolders.count(lowerCase(folder))) return fault(Fault::NotWritable);
        if (diskFull) return fault(Fault::DiskFull);
        return true;
    }
    // fault() is reached only for LocalMachine while it is denied; otherwise last_ stays
    // untouched.
    bool mayWrite(Hive h) { return h != Hive::LocalMachine || !machineHiveDenied || fault(Fault::NotWritable); }

    std::map<std::string, std::string> folders_;
    std::map<std::string, File> files_;
    std::map<std::tuple<Hive, std::string>, Key> keys_;
    std::map<std::string, std::string> profile_;
    Fault last_ = Fault::None;
};

} // namespace lumio::setup::test

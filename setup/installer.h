#pragma once
#include <string>
#include <vector>

#include "setup/install_record.h"
#include "setup/setup_system.h"

namespace lumio::setup {

// One run of the installer as a transaction: every change goes through here,
// is noted, and is either undone (rollback: a cancelled wizard, a failed
// installation) or kept and written to the record (commit).
class Installer {
public:
    explicit Installer(SetupSystem& system) : sys_(system) {}

    SetupSystem& system() { return sys_; }

    // Creates the folder and every missing parent; each one created is noted.
    bool makeFolders(const std::string& path);
    // Copies a file, overwriting. A file that was there is kept aside and put
    // back by a rollback.
    bool placeFile(const std::string& from, const std::string& to);
    // Moves a file (a rollback moves it back); the moved file is the user's,
    // not the installation's, so it is not recorded.
    bool moveFile(const std::string& from, const std::string& to);
    bool makeLink(const std::string& target, const std::string& link, const std::string& description);
    // Sets a value, creating its key and missing parents; the value it
    // replaces is noted. Writing the same data again notes nothing.
    bool setValue(Hive hive, const std::string& key, const std::string& name, const RegData& data);
    bool setProfileString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value);

    // Undoes this run's changes, last first. A folder that has come to hold
    // other files stays.
    void rollback();
    // Keeps this run's changes: the set-aside files go, and the record (an
    // earlier installation's, from the same file, with this run's items
    // added) is written. False when the record could not be written; the
    // run is then still open, for a rollback.
    bool commit(const std::string& recordPath);

    const InstallRecord& made() const { return run_; }

private:
    struct SetAside {
        std::string path, copy;
    };
    struct Move {
        std::string from, to;
    };
    bool makeKeys(Hive hive, const std::string& key);
    void note(MadeItem item);

    SetupSystem& sys_;
    InstallRecord run_;
    std::vector<SetAside> setAside_;
    std::vector<Move> moves_;
    // The order of all changes, for the rollback: index into run_ (>= 0) or
    // into moves_ (encoded as -1 - index).
    std::vector<long> order_;
};

} // namespace lumio::setup

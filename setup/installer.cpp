/*
 * Applies an installation's changes to files, registry and profile strings through SetupSystem and
 * remembers how to take them back. A change that succeeded is added to run_, or to moves_ for a
 * moved file, and order_ keeps one sequence across both. A file about to be overwritten is first
 * copied beside itself and listed in setAside_. A run ends in rollback(), which walks order_
 * backwards, or in commit(), which writes the record and then empties the lists. A commit that
 * fails leaves the lists as they are, so rollback() still has what it needs.
 */
#include "setup/installer.h"

#include "setup/names.h"

namespace lumio::setup {

void Installer::note(MadeItem item) {
    // The size is taken before the item is added, so it is the index the item will get.
    order_.push_back(static_cast<long>(run_.items.size()));
    run_.items.push_back(std::move(item));
}

bool Installer::makeFolders(const std::string& path) {
    std::vector<std::string> missing;
    // Collects from the deepest folder upwards: for "C:\A\B" with just "C:" present, the list
    // becomes "C:\A\B", "C:\A". folderPart answers a view into at, so it is copied before at is
    // overwritten.
    for (std::string at = path; !at.empty() && !sys_.folderExists(at); at = std::string(folderPart(at))) {
        // A drive ("C:") or share root that is not there cannot be made.
        if (folderPart(at).empty()) return false;
        missing.push_back(at);
    }
    // Parents stand last in the list and must be made first. Noting each one at once lets a
    // rollback remove those made before a failure.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!sys_.createFolder(*it)) return false;
        note({.kind = MadeKind::Folder, .path = *it});
    }
    return true;
}

bool Installer::placeFile(const std::string& from, const std::string& to) {
    std::string copy;
    if (sys_.fileExists(to)) {
        copy = to + ".lumio-old";
        if (!sys_.copyFile(to, copy)) return false;
    }
    if (!sys_.copyFile(from, to)) {
        if (!copy.empty()) sys_.deleteFile(copy);
        return false;
    }
    // Listed after the new file is in place, so a failed copy leaves nothing behind for rollback
    // to act on.
    if (!copy.empty()) setAside_.push_back({to, copy});
    note({.kind = MadeKind::File, .path = to});
    return true;
}

bool Installer::moveFile(const std::string& from, const std::string& to) {
    if (!sys_.moveFile(from, to)) return false;
    // The first move is stored as -1 and the second as -2, which leaves 0 free for the first item
    // of run_.
    order_.push_back(-1 - static_cast<long>(moves_.size()));
    moves_.push_back({from, to});
    return true;
}

bool Installer::makeLink(const std::string& target, const std::string& link, const std::string& description) {
    if (sys_.fileExists(link)) {
        // A link of an earlier installation: replaced, and put back by a rollback.
        const std::string copy = link + ".lumio-old";
        if (!sys_.copyFile(link, copy)) return false;
        if (!sys_.createLink(target, link, description)) {
            sys_.deleteFile(copy);
            return false;
        }
        setAside_.push_back({link, copy});
    } else if (!sys_.createLink(target, link, description)) {
        return false;
    }
    // Noted as a file, so rollback and the remover treat a link like a placed file.
    note({.kind = MadeKind::File, .path = link});
    return true;
}

bool Installer::makeKeys(Hive hive, const std::string& key) {
    std::vector<std::string> missing;
    for (std::string at = key; !at.empty() && !sys_.keyExists(hive, at); at = std::string(folderPart(at)))
        missing.push_back(at);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!sys_.createKey(hive, *it)) return false;
        note({.kind = MadeKind::Key, .hive = hive, .path = *it});
    }
    return true;
}

bool Installer::setValue(Hive hive, const std::string& key, const std::string& name, const RegData& data) {
    if (!makeKeys(hive, key)) return false;
    const std::optional<RegData> before = sys_.getValue(hive, key, name);
    if (before && *before == data) return true;
    if (!sys_.setValue(hive, key, name, data)) return false;
    // The kind decides the undoing: Changed puts the old data back, Value deletes what was not
    // there before.
    MadeItem item{.kind = before ? MadeKind::Changed : MadeKind::Value, .hive = hive, .path = key, .name = name};
    item.before = before;
    note(std::move(item));
    return true;
}

bool Installer::setProfileString(const std::string& file, const std::string& section, const std::string& key,
                                 const std::string& value) {
    const std::optional<std::string> before = sys_.getProfileString(file, section, key);
    if (before == value) return true;
    if (!sys_.setProfileString(file, section, key, value)) return false;
    MadeItem item{.kind = MadeKind::Profile, .path = file, .name = section, .key = key};
    item.beforeText = before;
    note(std::move(item));
    return true;
}

void Installer::rollback() {
    // Last change first, so files go before the folder made for them.
    for (auto at = order_.rbegin(); at != order_.rend(); ++at) {
        if (*at < 0) {
            const Move& m = moves_[static_cast<std::size_t>(-1 - *at)];
            sys_.moveFile(m.to, m.from);
            continue;
        }
        const MadeItem& it = run_.items[static_cast<std::size_t>(*at)];
        switch (it.kind) {
        case MadeKind::Folder: sys_.removeFolder(it.path); break;
        case MadeKind::File: {
            const SetAside* kept = nullptr;
            for (const SetAside& s : setAside_)
                if (sameText(s.path, it.path)) kept = &s;
            // If copying back fails, the set-aside copy stays on disk, being the last one of the
            // old file.
            if (kept && sys_.copyFile(kept->copy, kept->path)) sys_.deleteFile(kept->copy);
            else if (!kept) sys_.deleteFile(it.path);
            break;
        }
        case MadeKind::Key: sys_.deleteKeyTree(it.hive, it.path); break;
        case MadeKind::Value: sys_.deleteValue(it.hive, it.path, it.name); break;
        case MadeKind::Changed: sys_.setValue(it.hive, it.path, it.name, *it.before); break;
        case MadeKind::Profile: sys_.setProfileString(it.path, it.name, it.key, it.beforeText.value_or("")); break;
        }
    }
    run_.items.clear();
    moves_.clear();
    setAside_.clear();
    order_.clear();
}

bool Installer::commit(const std::string& recordPath) {
    InstallRecord record;
    if (const auto text = sys_.readFile(recordPath))
        if (auto earlier = InstallRecord::parse(*text)) record = std::move(*earlier);
    // The record's own entry goes into a copy, so run_ is unchanged if writing fails.
    InstallRecord later = run_;
    later.items.push_back({.kind = MadeKind::File, .path = recordPath});
    record.merge(later);
    // Without its record the run cannot be taken back later: it stays open
    // for a rollback instead.
    if (!sys_.writeFile(recordPath, record.text())) return false;
    // Rollback needs these copies, so they go after the record is written.
    for (const SetAside& s : setAside_) sys_.deleteFile(s.copy);
    setAside_.clear();
    run_.items.clear();
    moves_.clear();
    order_.clear();
    return true;
}

} // namespace lumio::setup

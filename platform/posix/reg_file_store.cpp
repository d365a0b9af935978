#include "platform/posix/reg_file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/posix/reg_file.h"

namespace lumio {
namespace {

// Holds flock on "<file>.lock" for one read-modify-write.
class FileLock {
public:
    FileLock(const std::string& path, int op) {
        createFolders(std::string(folderOf(path)));
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, op);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

} // namespace

RegFileStore::RegFileStore(std::string path) : path_(std::move(path)) {}

void RegFileStore::refresh() {
    struct stat st {};
    Stamp now;
    if (::stat(path_.c_str(), &st) == 0)
        now = {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
               static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
    if (now == stamp_) return;
    stamp_ = now;
    tree_.clear();
    if (now.size < 0) return;
    auto bytes = readFile(path_);
    if (!bytes) {
        std::fprintf(stderr, "lumio: cannot read %s; using defaults\n", path_.c_str());
        return;
    }
    std::vector<std::string> warnings;
    parseRegFile(*bytes, tree_, warnings);
    for (const auto& w : warnings) std::fprintf(stderr, "lumio: %s: %s (skipped)\n", path_.c_str(), w.c_str());
    // The next write drops what could not be read; keep the user's original.
    if (!warnings.empty() && copyFile(path_, path_ + ".bad"))
        std::fprintf(stderr, "lumio: the unreadable lines are kept in %s.bad\n", path_.c_str());
}

template <class F> int32_t RegFileStore::change(F&& f) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_, LOCK_EX);
    refresh();
    int32_t rc = f();
    if (rc != kRegOk) return rc;
    if (!writeFileAtomic(path_, formatRegFile(tree_))) {
        std::fprintf(stderr, "lumio: cannot write %s\n", path_.c_str());
        stamp_ = {};
        return kRegWriteFault;
    }
    stamp_ = {}; // our own write: read it back next time only if it changed again
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0)
        stamp_ = {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
    return kRegOk;
}

bool RegFileStore::keyExists(RegRoot root, std::string_view path) {
    std::lock_guard lock(mutex_);
    refresh();
    return tree_.keyExists(root, path);
}

int32_t RegFileStore::createKey(RegRoot root, std::string_view path) {
    return change([&] {
        if (tree_.keyExists(root, path)) return kRegOk;
        return tree_.createKey(root, path);
    });
}

int32_t RegFileStore::getValue(RegRoot root, std::string_view path, std::string_view name, RegValue& out) {
    std::lock_guard lock(mutex_);
    refresh();
    return tree_.getValue(root, path, name, out);
}

int32_t RegFileStore::setValue(RegRoot root, std::string_view path, std::string_view name, uint32_t type,
                               std::span<const uint8_t> data) {
    return change([&] { return tree_.setValue(root, path, name, type, data); });
}

int32_t RegFileStore::deleteValue(RegRoot root, std::string_view path, std::string_view name) {
    return change([&] { return tree_.deleteValue(root, path, name); });
}

int32_t RegFileStore::deleteKey(RegRoot root, std::string_view path) {
    return change([&] { return tree_.deleteKey(root, path); });
}

std::vector<std::string> RegFileStore::subkeyNames(RegRoot root, std::string_view path) {
    std::lock_guard lock(mutex_);
    refresh();
    return tree_.subkeyNames(root, path);
}

std::vector<std::string> RegFileStore::valueNames(RegRoot root, std::string_view path) {
    std::lock_guard lock(mutex_);
    refresh();
    return tree_.valueNames(root, path);
}

std::string defaultSettingsFilePath() {
    const char* v = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (v && v[0] == '/') base = v;
    else {
        const char* home = std::getenv("HOME");
        base = joinPath(home && *home ? home : "/tmp", ".config");
    }
    return joinPath(base, "lumio/settings.reg");
}

SettingsStore& systemSettingsStore() {
    static RegFileStore store(defaultSettingsFilePath());
    return store;
}

} // namespace lumio

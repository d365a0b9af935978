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

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kWarningsShown = 20;
constexpr const char* kRunningOnDefaults = "running on default settings and leaving the file as it is";

RegFileStore::Stamp stampOf(const struct stat& st) {
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec,
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
}

// Root may write any file: a file without write permission bits counts as
// read-only for it too.
bool readOnly(const std::string& path, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace

void RegFileStore::keepFile(std::string why) {
    keepFile_ = true;
    if (why == keptBecause_) return; // said once
    keptBecause_ = std::move(why);
    std::fprintf(stderr, "lumio: %s\n", keptBecause_.c_str());
}

void RegFileStore::refresh() {
    if (!cleaned_) {
        // Temporary files of saves that were killed halfway.
        cleaned_ = true;
        removeStaleTemporaryFiles(std::string(folderOf(path_)));
    }
    struct stat st {};
    Stamp now;
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists) now = stampOf(st);
    if (now == stamp_) return;
    stamp_ = now;
    tree_.clear();
    keepFile_ = false;
    onDisk_.clear();
    if (!exists) return;
    // A file we cannot read is the user's all the same: it is never written
    // over; this process runs on the defaults (and its own changes) in memory.
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        keepFile(path_ + " is larger than 64 MB, so it is not read; " + kRunningOnDefaults);
        return;
    }
    auto bytes = readFile(path_, kMaxFileBytes);
    if (!bytes) {
        keepFile(describeFileFailure(lastFileFailure()) + "; " + kRunningOnDefaults);
        return;
    }
    std::vector<std::string> warnings;
    parseRegFile(*bytes, tree_, warnings);
    for (std::size_t i = 0; i < warnings.size() && i < kWarningsShown; ++i)
        std::fprintf(stderr, "lumio: %s: %s (skipped)\n", path_.c_str(), warnings[i].c_str());
    if (warnings.size() > kWarningsShown)
        std::fprintf(stderr, "lumio: %s: %zu more lines skipped\n", path_.c_str(), warnings.size() - kWarningsShown);
    if (readOnly(path_, st)) {
        keepFile(path_ + " is read-only: it is left as it is, and changes made now last only until lumio ends");
        return;
    }
    // The next write drops what could not be read; keep the user's original.
    if (!warnings.empty() && copyFile(path_, path_ + ".bad"))
        std::fprintf(stderr, "lumio: the unreadable lines are kept in %s.bad\n", path_.c_str());
    // A file read whole holds the tree, so a change that changes nothing
    // need not be written (every start sets values to what they already are).
    if (warnings.empty()) onDisk_ = formatRegFile(tree_);
}

template <class F> int32_t RegFileStore::change(F&& f) {
    std::lock_guard lock(mutex_);
    FileLock fileLock(path_, LOCK_EX);
    refresh();
    int32_t rc = f();
    if (rc != kRegOk || keepFile_) return rc;
    std::string text = formatRegFile(tree_);
    if (!onDisk_.empty() && text == onDisk_) return kRegOk;
    if (!writeFileAtomic(path_, text)) {
        const std::string why = describeFileFailure(lastFileFailure());
        if (why != writeFailure_) std::fprintf(stderr, "lumio: the settings cannot be saved: %s\n", why.c_str());
        writeFailure_ = why;
        stamp_ = Stamp::unknown(); // the file is what counts: read it again
        return kRegWriteFault;
    }
    writeFailure_.clear();
    onDisk_ = std::move(text);
    // Our own write: read it back next time only if it changed again.
    struct stat st {};
    stamp_ = ::stat(path_.c_str(), &st) == 0 ? stampOf(st) : Stamp::unknown();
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

int32_t RegFileStore::replaceTree(RegRoot root, std::string_view path, SettingsStore& from, std::string_view fromPath) {
    return change([&] { return tree_.replaceTree(root, path, from, fromPath); });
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

// Files and XDG folders on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace lumio {

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isPlainFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// errno of a failed write into `folder` (or of `file` there) in the words of FileError.
void noteWriteError(int err, const std::string& folder, const std::string& file) {
    switch (err) {
    case ENOSPC:
    case EDQUOT: setFileFailure(FileError::DiskFull, file); break;
    case EACCES:
    case EPERM:
    case EROFS: setFileFailure(FileError::FolderNotWritable, folder); break;
    default: setFileFailure(FileError::WriteFailed, file); break;
    }
}

// The prefix of writeFileAtomic's temporary files; the process id follows,
// so a cleaner can tell whose they are.
constexpr std::string_view kTempPrefix = ".~lum";

} // namespace

bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    if (folderExists(path)) return true;
    std::string_view parent = folderOf(path);
    if (!parent.empty() && parent != path && !createFolders(std::string(parent))) return false;
    if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && folderExists(path))) return true;
    noteWriteError(errno, std::string(parent.empty() ? "." : parent), path);
    return false;
}

bool deleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || !wildcardMatch(pattern, name)) continue;
        if (fileExists(joinPath(folder, name))) names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setFileFailure(errno == ENOENT ? FileError::NotFound : FileError::CannotRead, path);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || out.size() + std::size_t(n) > maxBytes) {
            ::close(fd);
            if (n == 0) return out;
            setFileFailure(n < 0 ? FileError::CannotRead : FileError::TooLarge, path);
            return std::nullopt;
        }
        out.append(buf, std::size_t(n));
    }
}

namespace {

// Puts the finished temporary file in place without replacing a file:
// rename with RENAME_NOREPLACE, else (a file system that lacks it) a hard
// link, else (one without links) a check just before the rename. Answers 0
// or the errno, EEXIST when the target is there.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    if (::access(to.c_str(), F_OK) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool writeThroughTemporary(const std::string& path, std::string_view bytes, bool replace) {
    const std::string folder(folderOf(path).empty() ? "." : folderOf(path));
    // A read-only file is left as it is, as a write in place would leave it
    // (the rename below would replace it all the same). Root passes every
    // permission check, so the mode bits decide for it.
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && ((old.st_mode & 0222) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES))) {
        setFileFailure(FileError::FileNotWritable, path);
        return false;
    }
    std::string tmpl = joinPath(folder, std::string(kTempPrefix) + std::to_string(::getpid()) + "-XXXXXX");
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        noteWriteError(errno, folder, path);
        return false;
    }
    // The file replaced keeps its permissions (a private file stays private).
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    int err = 0;
    for (std::size_t done = 0; err == 0 && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) err = n < 0 ? errno : ENOSPC;
        else done += std::size_t(n);
    }
    if (err == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) {
        if (replace) err = ::rename(tmpl.c_str(), path.c_str()) == 0 ? 0 : errno;
        else err = renameNoReplace(tmpl, path);
    }
    if (err == 0) {
        // The rename itself reaches the disk only with the folder.
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }
    ::unlink(tmpl.c_str());
    if (err == EEXIST && !replace) setFileFailure(FileError::Exists, path);
    else noteWriteError(err, folder, path);
    return false;
}

} // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes) { return writeThroughTemporary(path, bytes, true); }
bool writeNewFileAtomic(const std::string& path, std::string_view bytes) {
    return writeThroughTemporary(path, bytes, false);
}

bool copyFile(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomic(to, *bytes);
}

void removeStaleTemporaryFiles(const std::string& folder) {
    for (const std::string& name : findFiles(folder, std::string(kTempPrefix) + "*-*")) {
        // ".~lum<pid>-XXXXXX": only names of that form are ours.
        const std::string_view rest = std::string_view(name).substr(kTempPrefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash > 9 || rest.find_first_not_of("0123456789") != dash) continue;
        const auto pid = static_cast<pid_t>(std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10));
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue; // its process may still be writing it
        ::unlink(joinPath(folder, name).c_str());
    }
}

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default below $HOME.
std::string xdgFolder(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && v[0] == '/') return v;
    return joinPath(homeFolder(), fallback);
}

} // namespace

std::string defaultSettingsFolder() { return joinPath(xdgFolder("XDG_DATA_HOME", ".local/share"), "lumio/Saved"); }
std::string defaultPlugInFolder() { return joinPath(xdgFolder("XDG_DATA_HOME", ".local/share"), "lumio/PlugIns"); }

std::string defaultProgramFolder() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return std::string(folderOf(std::string_view(buf, std::size_t(n))));
}

namespace {

// The pictures folder xdg-user-dirs keeps in user-dirs.dirs, a line of the
// form XDG_PICTURES_DIR="$HOME/Pictures" (or an absolute path); empty when
// there is none.
std::string userDirsPictures() {
    const auto file = readFile(joinPath(xdgFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"), 64u << 10);
    if (!file) return {};
    constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
    for (std::string_view rest = *file; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        const std::string_view value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.starts_with("$HOME/")) return joinPath(homeFolder(), value.substr(6));
        if (value.starts_with("/")) return std::string(value);
    }
    return {};
}

} // namespace

std::string defaultPictureFolder() {
    // The environment wins when set; else xdg-user-dirs' choice, else ~/Pictures.
    const char* v = std::getenv("XDG_PICTURES_DIR");
    if (v && v[0] == '/') return v;
    const std::string listed = userDirsPictures();
    return listed.empty() ? joinPath(homeFolder(), "Pictures") : listed;
}

std::string defaultCaptureFolder(std::string_view) { return joinPath(defaultPictureFolder(), "Lumio"); }

} // namespace lumio

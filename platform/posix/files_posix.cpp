// Files and XDG folders on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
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
    if (err == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) err = errno;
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
    noteWriteError(err, folder, path);
    return false;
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

std::string defaultPictureFolder() {
    // XDG_PICTURES_DIR is usually only in user-dirs.dirs; the environment wins when set.
    const char* v = std::getenv("XDG_PICTURES_DIR");
    return v && v[0] == '/' ? std::string(v) : joinPath(homeFolder(), "Pictures");
}

std::string defaultCaptureFolder(std::string_view) { return joinPath(defaultPictureFolder(), "Lumio"); }

} // namespace lumio

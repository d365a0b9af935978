// Files and XDG folders on Linux.
#include <dirent.h>
#include <fcntl.h>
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

bool folderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    if (folderExists(path)) return true;
    std::string_view parent = folderOf(path);
    if (!parent.empty() && parent != path && !createFolders(std::string(parent))) return false;
    return ::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && folderExists(path));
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
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || out.size() + std::size_t(n) > maxBytes) {
            ::close(fd);
            if (n == 0) return out;
            return std::nullopt;
        }
        out.append(buf, std::size_t(n));
    }
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::string folder(folderOf(path));
    std::string tmpl = joinPath(folder.empty() ? "." : folder, "." + std::string(fileNameOf(path)) + ".XXXXXX");
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += std::size_t(n);
    }
    ok = ok && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0) {
        // The rename itself reaches the disk only with the folder.
        int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }
    ::unlink(tmpl.c_str());
    return false;
}

bool copyFile(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomic(to, *bytes);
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

std::string defaultCaptureFolder(std::string_view) {
    // XDG_PICTURES_DIR is usually only in user-dirs.dirs; the environment wins when set.
    const char* v = std::getenv("XDG_PICTURES_DIR");
    std::string pictures = v && v[0] == '/' ? std::string(v) : joinPath(homeFolder(), "Pictures");
    return joinPath(pictures, "Lumio");
}

} // namespace lumio

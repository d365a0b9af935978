#pragma once
// What a test process does not have by itself: the permissions of another
// user, a disk that is full, and a count of how often a file was saved.
// The first two run the test's body in a child process and bring its
// failures back to the parent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumio::hostile {

// The failures a child found, sent to the parent one per line.
class ChildChecks {
public:
    explicit ChildChecks(int fd) : fd_(fd) {}
    bool expect(bool ok, const std::string& what) {
        if (!ok) {
            const std::string line = what + '\n';
            if (::write(fd_, line.data(), line.size()) < 0) _exit(3);
        }
        return ok;
    }

private:
    int fd_;
};

inline constexpr int kSetUpImpossible = 77;

// Runs setup and body in a child. Answers the child's failures, or nothing
// when setup answered false (the machine does not allow it: skip).
inline std::optional<std::vector<std::string>> inChild(const std::function<bool()>& setup,
                                                       const std::function<void(ChildChecks&)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::vector<std::string>{"no pipe"};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (!setup()) _exit(kSetUpImpossible);
        ChildChecks checks(fds[1]);
        body(checks);
        ::close(fds[1]);
        _exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSetUpImpossible) return std::nullopt;
    std::vector<std::string> failures;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        failures.push_back(text.substr(start, end - start));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failures.push_back("the child ended with status " + std::to_string(status));
    return failures;
}

#define LUMIO_REPORT_CHILD(result)                                                   \
    do {                                                                             \
        auto lumio_result_ = (result);                                               \
        if (!lumio_result_) GTEST_SKIP() << "this machine does not allow the set-up"; \
        for (const std::string& f : *lumio_result_) ADD_FAILURE() << f;              \
    } while (0)

// Another user: a root test process gives up its rights (to "nobody"); any
// other runs as itself and is kept out by the file modes below.
inline bool runningAsRoot() { return ::geteuid() == 0; }
inline bool becomeOtherUser() {
    if (!runningAsRoot()) return true;
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}
// A file another user may not read (root's own 0600 file, or 0000 for a user).
inline void denyRead(const std::string& path) { ::chmod(path.c_str(), runningAsRoot() ? 0600 : 0000); }
// A folder another user may not write.
inline void denyWrite(const std::string& folder) { ::chmod(folder.c_str(), runningAsRoot() ? 0755 : 0555); }
// A folder (and the ones above it) another user may enter and write.
inline void openToAll(const std::string& folder) { ::chmod(folder.c_str(), 0777); }

// A private file system of `bytes` at `folder` (created), in a mount
// namespace of this child only: a disk that fills up.
inline bool mountSmallDisk(const std::string& folder, std::size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without rights, a user namespace of our own may still allow it.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0) ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    ::mkdir(folder.c_str(), 0755);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    return ::mount("lumio-full", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Counts the saves of one file (renames onto it, as writeFileAtomic saves)
// between construction and count().
class SaveCounter {
public:
    SaveCounter(const std::string& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The temporary file's events between two renames keep the kernel
        // from merging them into one.
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~SaveCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Saves seen so far (an overflowing queue counts as very many).
    int count() {
        alignas(inotify_event) char buf[65536];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;) {
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->mask & IN_Q_OVERFLOW) saves_ += 1 << 20;
                else if ((e->mask & IN_MOVED_TO) && e->len && name_ == e->name) ++saves_;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return saves_;
    }
    // Waits (up to `ms`) until the first save is seen.
    bool waitForSave(int ms) {
        for (int i = 0; i < ms && count() == 0; ++i) ::usleep(1000);
        return saves_ > 0;
    }

private:
    int fd_ = -1;
    std::string name_;
    int saves_ = 0;
};

} // namespace lumio::hostile

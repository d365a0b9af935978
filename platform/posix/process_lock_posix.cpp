// A process lock as flock on a file: the lock belongs to the open file, which
// the system closes when the process ends in any way.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process_lock.h"

namespace lumio {

namespace {

class FileLock final : public ProcessLock {
public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() override { close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

} // namespace

std::unique_ptr<ProcessLock> takeProcessLock(const std::string& path, bool* held) {
    if (held) *held = false;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (held) *held = errno == EWOULDBLOCK;
        close(fd);
        return nullptr;
    }
    return std::make_unique<FileLock>(fd);
}

} // namespace lumio

// The shared block as POSIX shared memory named after the section. Every
// opener holds a shared lock on it; the last one to close it finds no other
// lock and removes the name, so the block lives as long as someone uses it,
// as a paging-file section does, and the next first opener starts from zero.
#include "platform/posix/shared_block_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace lumio {

class SharedBlockMapping {
public:
    std::string name;
    int fd = -1;
    uint8_t* view = nullptr;
};

namespace {

constexpr int kOpenAttempts = 50;

bool sameFile(int fd, const std::string& name) {
    struct stat held {}, named {};
    if (fstat(fd, &held) != 0) return false;
    const int again = shm_open(name.c_str(), O_RDWR, 0);
    if (again < 0) return false;
    const bool same = fstat(again, &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
    close(again);
    return same;
}

// Opens or creates the object, sized and locked: exclusively when this call
// created it (`created`), else shared. -1 when it cannot be had.
int openLocked(const std::string& name, bool& created) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        created = false;
        int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = shm_open(name.c_str(), O_RDWR, 0);
            if (fd < 0 && errno == ENOENT) continue; // removed meanwhile: create it
        }
        if (fd < 0) return -1;
        // The creator holds the block alone until it has sized, zeroed and
        // stamped it; everyone else waits for that in their shared lock.
        if (flock(fd, created ? LOCK_EX : LOCK_SH) != 0) {
            close(fd);
            return -1;
        }
        // The last user may have removed the name between our open and our
        // lock: then this object is an orphan, and we start over.
        if (!sameFile(fd, name)) {
            close(fd);
            continue;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0) {
            close(fd);
            return -1;
        }
        if (created) {
            if (ftruncate(fd, static_cast<off_t>(kSharedBlockSize)) != 0) {
                shm_unlink(name.c_str());
                close(fd);
                return -1;
            }
            return fd;
        }
        if (st.st_size == 0) {
            // Its creator has not sized it yet.
            close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Smaller than ours: a block of someone else; never touch bytes it lacks.
        if (st.st_size < static_cast<off_t>(kSharedBlockSize)) {
            close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

// Drops our lock; when nobody else holds one, the name goes too.
void releaseLocked(int fd, const std::string& name) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, name)) shm_unlink(name.c_str());
    close(fd);
}

} // namespace

SharedBlockPtr openSharedBlockNamed(std::string_view sectionName) {
    const std::string name = "/" + std::string(sectionName);
    bool created = false;
    const int fd = openLocked(name, created);
    if (fd < 0) return {};
    void* view = mmap(nullptr, kSharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) {
        releaseLocked(fd, name);
        return {};
    }
    SharedBlockPtr block(new SharedBlockMapping);
    block->name = name;
    block->fd = fd;
    block->view = static_cast<uint8_t*>(view);
    if (!prepareSharedBlock(sharedBlockView(*block), !created, productVersion())) return {};
    if (created && flock(fd, LOCK_SH) != 0) return {};
    return block;
}

SharedBlockPtr openSharedBlock() { return openSharedBlockNamed(kSharedBlockName); }

void closeSharedBlock(SharedBlockMapping* block) {
    if (!block) return;
    if (block->view) munmap(block->view, kSharedBlockSize);
    if (block->fd >= 0) releaseLocked(block->fd, block->name);
    delete block;
}

SharedBlock sharedBlockView(SharedBlockMapping& block) { return SharedBlock(block.view); }

} // namespace lumio

// The shared block on Linux, one per user session: a file in the user's
// runtime folder, or POSIX shared memory whose name carries the user. Every
// opener holds a shared lock on it; the last one to close it finds no other
// lock and removes the name, so the block lives as long as someone uses it,
// as a paging-file section does, and the next first opener starts from zero.
//
// Other programs map it too, and may misbehave: a lock held too long is
// waited for only so long; an object smaller than the block is refused; and
// one cut short while mapped costs its pages (they read as zeros from then
// on) instead of the process, through the SIGBUS handler below.
#include "platform/posix/shared_block_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/posix/signal_chain.h"

namespace lumio {

class SharedBlockMapping {
public:
    SharedBlockLocation where;
    int fd = -1;
    uint8_t* view = nullptr;
    int slot = -1; // in the SIGBUS handler's table
};

namespace {

constexpr int kOpenAttempts = 50;
constexpr uint32_t kLockPollMs = 5;

// ---- pages another program took away ----------------------------------------------

// The mapped views the SIGBUS handler may repair, and whether each was.
constexpr int kViewSlots = 16;
std::array<std::atomic<uintptr_t>, kViewSlots> g_views{};
std::array<std::atomic<int32_t>, kViewSlots> g_cutShort{};
struct sigaction g_previousBus {};
uintptr_t g_pageSize = 4096;

// A touch of a page beyond the end of a shrunken object: that page becomes
// private zeros and the access goes on. Any other fault is not ours.
void onBusError(int sig, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (int i = 0; i < kViewSlots; ++i) {
        const uintptr_t base = g_views[static_cast<std::size_t>(i)].load(std::memory_order_acquire);
        if (base == 0 || address < base || address >= base + kSharedBlockSize) continue;
        void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        if (mmap(page, g_pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            g_cutShort[static_cast<std::size_t>(i)].store(1, std::memory_order_relaxed);
            return;
        }
        break;
    }
    passToPreviousHandler(g_previousBus, sig, info, context);
}

int watchView(uint8_t* view) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        g_pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction sa {};
        sa.sa_sigaction = onBusError;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGBUS, &sa, &g_previousBus);
    });
    for (int i = 0; i < kViewSlots; ++i) {
        uintptr_t none = 0;
        if (g_views[static_cast<std::size_t>(i)].compare_exchange_strong(none, reinterpret_cast<uintptr_t>(view))) {
            g_cutShort[static_cast<std::size_t>(i)].store(0);
            return i;
        }
    }
    return -1; // more views than slots: this one is not repaired (tests only map so many)
}

// ---- the object ---------------------------------------------------------------------

int openObject(const SharedBlockLocation& where, int flags) {
    if (where.file) return open(where.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    return shm_open(where.name.c_str(), flags, 0600);
}

void removeObject(const SharedBlockLocation& where) {
    if (where.file)
        unlink(where.name.c_str());
    else
        shm_unlink(where.name.c_str());
}

bool sameFile(int fd, const SharedBlockLocation& where) {
    struct stat held {}, named {};
    if (fstat(fd, &held) != 0) return false;
    const int again = openObject(where, O_RDWR);
    if (again < 0) return false;
    const bool same = fstat(again, &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
    close(again);
    return same;
}

// flock, waiting at most `waitMs` for another holder to let go.
bool lockWithin(int fd, int operation, uint32_t waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    }
}

// An object's creator sizes it right after creating it; one still empty a
// second later has lost its creator.
bool madeLongAgo(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > 1;
}

struct Opened {
    int fd = -1;
    bool created = false;
    bool alone = false; // locked exclusively: created here, or left by users who are all gone
};

// Opens or creates the object, sized and locked: exclusively when nobody
// else has it, else shared.
Opened openLocked(const SharedBlockLocation& where, uint32_t lockWaitMs, SharedBlockRefusal& why) {
    why = SharedBlockRefusal::Unavailable;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        bool created = false;
        int fd = openObject(where, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST) {
            fd = openObject(where, O_RDWR);
            if (fd < 0 && errno == ENOENT) continue; // removed meanwhile: create it
        }
        if (fd < 0) return {};
        struct stat st {};
        // Never another user's object: its owner could feed us anything.
        if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
            close(fd);
            return {};
        }
        // The creator holds the block alone until it has sized, zeroed and
        // stamped it; everyone else waits for that in their shared lock. An
        // existing block nobody holds a lock on was left by users who are all
        // gone (killed before they could remove it).
        const bool alone = created ? lockWithin(fd, LOCK_EX, lockWaitMs) : flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!alone && (created || !lockWithin(fd, LOCK_SH, lockWaitMs))) {
            close(fd);
            why = SharedBlockRefusal::Busy;
            return {};
        }
        // The last user may have removed the name between our open and our
        // lock: then this object is an orphan, and we start over.
        if (!sameFile(fd, where) || fstat(fd, &st) != 0) {
            close(fd);
            continue;
        }
        // Empty, ours alone and made a while ago: its creator died before
        // sizing it (a live one sizes it at once), so we make it as it would have.
        if (created || (alone && st.st_size == 0 && madeLongAgo(st))) {
            if (ftruncate(fd, static_cast<off_t>(kSharedBlockSize)) != 0) {
                removeObject(where);
                close(fd);
                return {};
            }
            return {fd, true, true};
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
            why = SharedBlockRefusal::Incompatible;
            return {};
        }
        // Never stamped, yet others held it: its creator died before the
        // stamp, or another program held the lock. Once they let go we are
        // alone with it.
        std::array<uint8_t, 8> header{};
        if (!alone && pread(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
            header == std::array<uint8_t, 8>{}) {
            close(fd);
            continue;
        }
        return {fd, false, alone};
    }
    return {};
}

// Drops our lock; when nobody else holds one, the name goes too.
void releaseLocked(int fd, const SharedBlockLocation& where) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, where)) removeObject(where);
    close(fd);
}

// A folder of this user's own, as $XDG_RUNTIME_DIR must be.
bool ownFolder(const char* path) {
    struct stat st {};
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

} // namespace

SharedBlockLocation userSharedBlockLocation() {
    const std::string section(kSharedBlockName);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (ownFolder(runtime)) return {std::string(runtime) + "/" + section, true};
    return {"/" + section + "-" + std::to_string(geteuid()), false};
}

SharedBlockPtr openSharedBlockAt(const SharedBlockLocation& where, SharedBlockRefusal* why, uint32_t lockWaitMs) {
    SharedBlockRefusal refusal = SharedBlockRefusal::None;
    auto refuse = [&](SharedBlockRefusal r) {
        if (why) *why = r;
        return SharedBlockPtr{};
    };
    const Opened opened = openLocked(where, lockWaitMs, refusal);
    if (opened.fd < 0) return refuse(refusal);
    void* view = mmap(nullptr, kSharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, opened.fd, 0);
    if (view == MAP_FAILED) {
        releaseLocked(opened.fd, where);
        return refuse(SharedBlockRefusal::Unavailable);
    }
    SharedBlockPtr block(new SharedBlockMapping);
    block->where = where;
    block->fd = opened.fd;
    block->view = static_cast<uint8_t*>(view);
    block->slot = watchView(block->view);
    // A block its users left behind starts from zero like a new one (also
    // one whose creator died before stamping it), unless it is another
    // program's, which is refused as it stands.
    const SharedBlock mapped = sharedBlockView(*block);
    const bool unstamped = mapped.blockSize() == 0 && mapped.blockVersion() == 0;
    const bool fresh = opened.created || (opened.alone && (mapped.compatible() || unstamped));
    if (!prepareSharedBlock(mapped, !fresh, productVersion())) return refuse(SharedBlockRefusal::Incompatible);
    // From alone to shared: others may join now.
    if (opened.alone && flock(opened.fd, LOCK_SH) != 0) return refuse(SharedBlockRefusal::Unavailable);
    if (why) *why = SharedBlockRefusal::None;
    return block;
}

SharedBlockPtr openSharedBlockNamed(std::string_view sectionName, SharedBlockRefusal* why, uint32_t lockWaitMs) {
    return openSharedBlockAt({"/" + std::string(sectionName), false}, why, lockWaitMs);
}

SharedBlockPtr openSharedBlock(SharedBlockRefusal* why) { return openSharedBlockAt(userSharedBlockLocation(), why); }

std::string sharedBlockWhere() {
    const SharedBlockLocation where = userSharedBlockLocation();
    return where.file ? where.name : "/dev/shm" + where.name;
}

bool sharedBlockCutShort(const SharedBlockMapping& block) {
    return block.slot >= 0 && g_cutShort[static_cast<std::size_t>(block.slot)].load(std::memory_order_relaxed) != 0;
}

void closeSharedBlock(SharedBlockMapping* block) {
    if (!block) return;
    if (block->view) munmap(block->view, kSharedBlockSize);
    if (block->slot >= 0) g_views[static_cast<std::size_t>(block->slot)].store(0, std::memory_order_release);
    if (block->fd >= 0) releaseLocked(block->fd, block->where);
    delete block;
}

SharedBlock sharedBlockView(SharedBlockMapping& block) { return SharedBlock(block.view); }

// The new-frame signal is a futex on the frame counter: shared between
// processes, since the word lies in a shared mapping of one object.
namespace {
uint32_t* newFrameWord(SharedBlockMapping& block) {
    return reinterpret_cast<uint32_t*>(block.view + shared_offset::newFrameCounter);
}
} // namespace

void signalNewFrame(SharedBlockMapping& block) {
    syscall(SYS_futex, newFrameWord(block), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

bool waitForNewFrame(SharedBlockMapping& block, uint32_t seen, uint32_t timeoutMs) {
    const SharedBlock view = sharedBlockView(block);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (view.newFrameCounter() != seen) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        // Wakes at a signal, at a change of the word, or at the timeout.
        syscall(SYS_futex, newFrameWord(block), FUTEX_WAIT, seen, &wait, nullptr, 0);
    }
}

} // namespace lumio

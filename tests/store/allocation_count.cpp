// The global operator new of this test program, counting while an
// AllocationCount is alive.
#include "tests/store/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// The flag and the total are shared by the whole program, so counts cannot be nested: an inner one
// zeroes the total, and its end stops the outer one too.
std::atomic<bool> g_counting{false};
std::atomic<std::size_t> g_bytes{0};

// Calls the nothrow form, where the adding is done, so an allocation is counted once whichever
// form was used.
void* allocate(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
} // namespace

// Every form that operator delete below frees, the nothrow ones included.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting.load(std::memory_order_relaxed)) g_bytes.fetch_add(n, std::memory_order_relaxed);
    // malloc(0) may answer null, which would read as a failure, so a request for 0 bytes takes 1
    // while the total grows by 0.
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace lumio::hostile {

AllocationCount::AllocationCount() {
    // Zeroed before counting starts; frees are not subtracted later.
    g_bytes.store(0);
    g_counting.store(true);
}
AllocationCount::~AllocationCount() { g_counting.store(false); }
std::size_t AllocationCount::bytes() const { return g_bytes.load(); }

} // namespace lumio::hostile

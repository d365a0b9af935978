#pragma once
#include <cstddef>

namespace lumio::hostile {

// Bytes allocated with operator new while a count runs (this test program
// replaces the global operator new to count them): a measure of the work a
// reader does that does not depend on the machine's speed.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    std::size_t bytes() const;
};

} // namespace lumio::hostile

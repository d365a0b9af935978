#pragma once
// A lock a process holds for as long as it lives: the system releases it
// however the process ends (also when it is killed), so whoever finds it free
// knows its last holder is gone. Named by a file path; the file is only the
// lock's name and holds nothing.
#include <memory>
#include <string>

namespace lumio {

class ProcessLock {
public:
    virtual ~ProcessLock() = default; // releases the lock
};

// Takes the lock when no one holds it (also not another holder in this
// process); null when it is held (`held` set) or the file cannot be made.
std::unique_ptr<ProcessLock> takeProcessLock(const std::string& path, bool* held = nullptr);

} // namespace lumio

// A process lock as a file opened without sharing: nobody else can open it
// while the handle lives, and the system closes the handle (and removes the
// file) when the process ends in any way.
#include <windows.h>

#include "platform/process_lock.h"

namespace lumio {

namespace {

class FileLock final : public ProcessLock {
public:
    explicit FileLock(HANDLE file) : file_(file) {}
    ~FileLock() override { CloseHandle(file_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE file_;
};

} // namespace

std::unique_ptr<ProcessLock> takeProcessLock(const std::string& path, bool* held) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (held) *held = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<FileLock>(file);
}

} // namespace lumio

// Files and default folders on Windows (ANSI functions).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"

namespace lumio {

// Anything that is not a directory counts; isPlainFile is the stricter test. A path whose
// attributes cannot be read counts as missing.
bool fileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool isPlainFile(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool folderExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// GetLastError of a failed write into `folder` (or of `file` there) in the words of FileError.
void noteWriteError(DWORD err, const std::string& folder, const std::string& file) {
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: setFileFailure(FileError::DiskFull, file); break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: setFileFailure(FileError::FolderNotWritable, folder); break;
    default: setFileFailure(FileError::WriteFailed, file); break;
    }
}

// writeFileAtomic's temporary files: "~lum<process id>-<serial>.tmp".
constexpr std::string_view kTempPrefix = "~lum";

} // namespace

// Works from the top down: the call for a missing parent returns before the folder itself is made.
// A folder that somebody else makes in the meantime counts as success.
bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    if (folderExists(path)) return true;
    std::string_view parent = folderOf(path);
    // The recursion ends at an empty parent, at a path that is its own parent and at a bare drive
    // such as C:, which cannot be created.
    if (!parent.empty() && parent != path && !(parent.size() == 2 && parent[1] == ':') &&
        !createFolders(std::string(parent)))
        return false;
    if (CreateDirectoryA(path.c_str(), nullptr) || folderExists(path)) return true;
    noteWriteError(GetLastError(), std::string(parent.empty() ? "." : parent), path);
    return false;
}

// A file that is already gone counts as deleted; a missing folder on the way does not, as that is
// ERROR_PATH_NOT_FOUND.
bool deleteFile(const std::string& path) {
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // Lists everything and leaves the choice to wildcardMatch, as the system's own matching would
    // also compare short 8.3 names. The answer holds bare names without the folder.
    HANDLE h = FindFirstFileA(joinPath(folder, "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (wildcardMatch(pattern, fd.cFileName)) names.emplace_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes) {
    // Full sharing: the read does not shut out programs that write, rename or delete the file
    // meanwhile.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        setFileFailure(err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? FileError::NotFound
                                                                                  : FileError::CannotRead,
                       path);
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    FileError error = FileError::None;
    while (true) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            error = FileError::CannotRead;
            break;
        }
        if (n == 0) break;
        // Checked before appending, so out never outgrows the limit. With maxBytes 100000, a read
        // of 65536 and one of 34464 just fit; one byte more gives TooLarge and no data at all.
        if (out.size() + n > maxBytes) {
            error = FileError::TooLarge;
            break;
        }
        out.append(buf, n);
    }
    CloseHandle(h);
    if (error != FileError::None) {
        setFileFailure(error, path);
        return std::nullopt;
    }
    return out;
}

namespace {

// Writes the bytes to a temporary file in the target's folder and moves it to the target's name
// only when complete, so a failure before the move leaves an old file as it was. The same folder
// keeps the move a rename within one volume.
bool writeThroughTemporary(const std::string& path, std::string_view bytes, bool replace) {
    const std::string folder(folderOf(path).empty() ? "." : folderOf(path));
    // A read-only file is left as it is.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        setFileFailure(FileError::FileNotWritable, path);
        return false;
    }
    char tmp[MAX_PATH + 16];
    static std::atomic<unsigned> serial{0};
    HANDLE h = INVALID_HANDLE_VALUE;
    // A name left behind by a process that died mid-save is skipped.
    for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        std::snprintf(tmp, sizeof tmp, "%s\\%s%lu-%u.tmp", folder.c_str(), std::string(kTempPrefix).c_str(),
                      GetCurrentProcessId(), serial.fetch_add(1));
        // CREATE_NEW never opens an existing file, so two writers cannot share a temporary. Only a
        // taken name is worth another serial number; other errors end the attempts.
        h = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        noteWriteError(GetLastError(), folder, path);
        return false;
    }
    DWORD err = ERROR_SUCCESS;
    for (std::size_t done = 0; err == ERROR_SUCCESS && done < bytes.size();) {
        DWORD n = 0;
        // At most 1 MiB per call, which fits a DWORD whatever the total: 2621440 bytes go out as
        // 1048576, 1048576 and 524288.
        DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 20) ? (1u << 20) : bytes.size() - done);
        if (!WriteFile(h, bytes.data() + done, chunk, &n, nullptr)) err = GetLastError();
        else if (n == 0) err = ERROR_DISK_FULL;
        done += n;
    }
    // The data is flushed before the final name can point to it. The handle was opened without
    // sharing, so it must also be closed before the move. The first error is the one reported.
    if (!FlushFileBuffers(h) && err == ERROR_SUCCESS) err = GetLastError();
    if (!CloseHandle(h) && err == ERROR_SUCCESS) err = GetLastError();
    const DWORD move = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (err == ERROR_SUCCESS && !MoveFileExA(tmp, path.c_str(), move)) err = GetLastError();
    if (err == ERROR_SUCCESS) return true;
    DeleteFileA(tmp);
    if (!replace && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS)) setFileFailure(FileError::Exists, path);
    else noteWriteError(err, folder, path);
    return false;
}

} // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes) { return writeThroughTemporary(path, bytes, true); }
bool writeNewFileAtomic(const std::string& path, std::string_view bytes) {
    return writeThroughTemporary(path, bytes, false);
}

bool copyFile(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomic(to, *bytes);
}

void removeStaleTemporaryFiles(const std::string& folder) {
    for (const std::string& name : findFiles(folder, std::string(kTempPrefix) + "*-*.tmp")) {
        const std::string_view rest = std::string_view(name).substr(kTempPrefix.size());
        const std::size_t dash = rest.find('-');
        // The process number must be one to ten digits, ten being the length of 4294967295. From
        // ~lum1234-7.tmp it is 1234; ~lum12ab-7.tmp is skipped, as its first non-digit comes
        // before the dash.
        if (dash == 0 || dash > 10 || rest.find_first_not_of("0123456789") != dash) continue;
        const DWORD pid = static_cast<DWORD>(std::strtoul(std::string(rest.substr(0, dash)).c_str(), nullptr, 10));
        // A process that still runs (or that we may not look at) may still be writing it.
        if (HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
            const bool running = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
            CloseHandle(p);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            // Apart from ERROR_INVALID_PARAMETER, which means no process has this number, an error
            // proves nothing, so the file stays.
            continue;
        }
        DeleteFileA(joinPath(folder, name).c_str());
    }
}

namespace {
std::string appDataLumio() {
    char buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("APPDATA", buf, sizeof buf);
    // When the variable does not fit, n is the size needed, not a length; then, as when it is
    // unset, the program's folder serves.
    std::string base = n > 0 && n < sizeof buf ? std::string(buf, n) : defaultProgramFolder();
    return joinPath(base, "Lumio");
}
} // namespace

std::string defaultSettingsFolder() { return joinPath(appDataLumio(), "Saved"); }
std::string defaultPlugInFolder() { return joinPath(appDataLumio(), "PlugIns"); }

std::string defaultProgramFolder() {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    // A path cut short answers the full buffer size, so it is not used.
    if (n == 0 || n >= sizeof buf) return ".";
    return std::string(folderOf(std::string_view(buf, n)));
}

std::string defaultCaptureFolder(std::string_view programFolder) {
    // A folder of the program that this user may write (a per-user install)
    // keeps the captures beside it; Program Files sends them to %APPDATA%.
    const std::string below = joinPath(programFolder, "Screen Shots");
    const std::string probe = joinPath(below, "~lumio-write-test.tmp");
    if (createFolders(below)) {
        // Only creating a file shows whether this user may write here. CREATE_ALWAYS passes over a
        // leftover probe, and closing the handle deletes it.
        HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return below;
        }
    }
    return joinPath(appDataLumio(), "Screen Shots");
}

std::string defaultPictureFolder() {
    char dir[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(dir, n) : std::string("C:\\Windows");
}

} // namespace lumio

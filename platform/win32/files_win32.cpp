// Files and default folders on Windows (ANSI functions).
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "platform/files.h"

namespace lumio {

bool fileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folderExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    if (folderExists(path)) return true;
    std::string_view parent = folderOf(path);
    if (!parent.empty() && parent != path && !(parent.size() == 2 && parent[1] == ':') &&
        !createFolders(std::string(parent)))
        return false;
    return CreateDirectoryA(path.c_str(), nullptr) || folderExists(path);
}

bool deleteFile(const std::string& path) {
    return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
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
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string out;
    char buf[65536];
    bool ok = true;
    while (true) {
        DWORD n = 0;
        if (!ReadFile(h, buf, sizeof buf, &n, nullptr)) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.size() + n > maxBytes) {
            ok = false;
            break;
        }
        out.append(buf, n);
    }
    CloseHandle(h);
    if (!ok) return std::nullopt;
    return out;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::string folder(folderOf(path));
    char tmp[MAX_PATH + 16];
    static std::atomic<unsigned> serial{0};
    HANDLE h = INVALID_HANDLE_VALUE;
    // A name left behind by a process that died mid-save is skipped.
    for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        std::snprintf(tmp, sizeof tmp, "%s\\~lum%lu-%u.tmp", folder.empty() ? "." : folder.c_str(),
                      GetCurrentProcessId(), serial.fetch_add(1));
        h = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        DWORD n = 0;
        DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 20) ? (1u << 20) : bytes.size() - done);
        ok = WriteFile(h, bytes.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    if (ok && MoveFileExA(tmp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DeleteFileA(tmp);
    return false;
}

bool copyFile(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomic(to, *bytes);
}

namespace {
std::string appDataLumio() {
    char buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("APPDATA", buf, sizeof buf);
    std::string base = n > 0 && n < sizeof buf ? std::string(buf, n) : defaultProgramFolder();
    return joinPath(base, "Lumio");
}
} // namespace

std::string defaultSettingsFolder() { return joinPath(appDataLumio(), "Saved"); }
std::string defaultPlugInFolder() { return joinPath(appDataLumio(), "PlugIns"); }

std::string defaultProgramFolder() {
    char buf[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return ".";
    return std::string(folderOf(std::string_view(buf, n)));
}

std::string defaultCaptureFolder(std::string_view programFolder) {
    // A folder of the program that this user may write (a per-user install)
    // keeps the captures beside it; Program Files sends them to %APPDATA%.
    const std::string below = joinPath(programFolder, "Screen Shots");
    const std::string probe = joinPath(below, "~lumio-write-test.tmp");
    if (createFolders(below)) {
        HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return below;
        }
    }
    return joinPath(appDataLumio(), "Screen Shots");
}

} // namespace lumio

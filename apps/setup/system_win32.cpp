// The installer's system over the real Windows calls. A 64-bit program sees
// the real System32 and the 64-bit registry, so nothing here is redirected.
#include "apps/setup/system_win32.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "setup/names.h"

namespace lumio::setup {

namespace {

// Carries out the setup code's file, link, registry and private-profile requests as Win32 calls
// and sorts their errors into a few Fault values. fault_ carries the reason of a failed change:
// failed() fills it after calls that set GetLastError, status() after registry calls that return
// their code. Lookups answer an empty optional, an empty list or false and leave fault_ alone.
// Success does not reset it, so it is worth reading only right after a false answer. The free
// functions at the end find the system's folders, tell and raise the process's rights, and notify
// the shell.
HKEY rootOf(Hive h) { return h == Hive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Owns one open registry key, so the early returns below cannot leak it. A handle still null is
// not closed.
struct Key {
    HKEY h = nullptr;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

// The error mode belongs to the whole process, so the old one is put back before returning.
DWORD attributes(const std::string& path) {
    // A missing floppy or card reader must not ask the user to insert a disk.
    const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD a = GetFileAttributesA(path.c_str());
    SetErrorMode(old);
    return a;
}

// Several Windows codes fold into one Fault: a full disk is reported under two codes, and a file
// held open, locked or mapped into memory is InUse in each case. A code not listed becomes Other.
Fault faultOf(DWORD e) {
    switch (e) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Fault::DiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return Fault::NotWritable;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return Fault::InUse;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Fault::Missing;
    default: return Fault::Other;
    }
}

// The folder calls answer 0 on failure and MAX_PATH or more when the path did not fit. Both become
// an empty string, so a cut-off path is never used: with MAX_PATH at 260, a length of 259 passes
// and 260 does not.
std::string fromBuffer(const char* buf, UINT n) { return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string(); }

} // namespace

// Must run straight after the call that failed, since another Windows call may overwrite
// GetLastError. The false answer lets callers write "call || failed()".
bool Win32System::failed() {
    fault_ = faultOf(GetLastError());
    return false;
}

// Registry calls hand back their error code and do not promise to set GetLastError, so failed()
// would not serve for them.
bool Win32System::status(LONG rc) {
    if (rc == ERROR_SUCCESS) return true;
    fault_ = faultOf(static_cast<DWORD>(rc));
    return false;
}

bool Win32System::fileExists(const std::string& path) {
    const DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::folderExists(const std::string& path) {
    const DWORD a = attributes(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Gives bare names without the path, folders marked by a trailing backslash: a folder "Saved"
// comes back as "Saved\". A missing folder and an empty one both give an empty list.
std::vector<std::string> Win32System::folderEntries(const std::string& folder) {
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(joinPath(folder, "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
        const std::string name = fd.cFileName;
        // These two stand for the folder itself and its parent; listing them would make an empty
        // folder look filled.
        if (name == "." || name == "..") continue;
        out.push_back(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? name + "\\" : name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return out;
}

// Makes one level only: the parent must exist, and a folder already there counts as a failure.
bool Win32System::createFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) || failed(); }
// Windows removes only an empty folder, so the contents have to go first.
bool Win32System::removeFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) || failed(); }

bool Win32System::copyFile(const std::string& from, const std::string& to) {
    if (CopyFileA(from.c_str(), to.c_str(), FALSE)) return true;
    // A read-only target of an earlier release: cleared, then once more.
    if (!fileExists(to) || !SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL)) return failed();
    // FALSE lets the copy replace an existing target, here as in the first try.
    return CopyFileA(from.c_str(), to.c_str(), FALSE) || failed();
}

// Does not replace: an existing target makes the move fail.
bool Win32System::moveFile(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) || failed();
}

bool Win32System::deleteFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) return true;
    // A read-only file refuses deletion, so its attributes are cleared for a second try. The fault
    // noted is that of the second try.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path.c_str()) || failed();
}

// Answers the whole file or nothing: a file that cannot be opened, one of 1,048,576 bytes or more,
// and a short read all give nullopt. An empty file gives an empty string.
std::optional<std::string> Win32System::readFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    std::optional<std::string> out;
    // A record is a few kilobytes; anything far larger is not one.
    if (GetFileSizeEx(h, &size) && size.QuadPart < (1 << 20)) {
        std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
        DWORD got = 0;
        if (ReadFile(h, text.data(), static_cast<DWORD>(text.size()), &got, nullptr) && got == text.size()) out = text;
    }
    CloseHandle(h);
    return out;
}

// Writes a temporary file beside the target and then renames it over the target, so a failed write
// leaves the old contents in place. Being in the same folder, the two names are on the same
// volume.
bool Win32System::writeFile(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".tmp~";
    // CREATE_ALWAYS empties a temporary file left by an interrupted run.
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed();
    DWORD put = 0;
    // The bytes are flushed to disk before the rename, so the real name does not come to stand for
    // data still in the cache.
    const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size() &&
                    FlushFileBuffers(h);
    // Noted before CloseHandle, which could change GetLastError.
    if (!ok) failed();
    CloseHandle(h);
    if (ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // The write went well but the rename did not; its error is noted before DeleteFileA can
    // replace it.
    if (ok) failed();
    DeleteFileA(temp.c_str());
    return false;
}

// Needs COM initialised on the calling thread. The link is built in memory through one interface
// and saved to disk through a second interface of the same object.
bool Win32System::createLink(const std::string& target, const std::string& link, const std::string& description) {
    IShellLinkA* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink))))
        return false;
    shellLink->SetPath(target.c_str());
    shellLink->SetDescription(description.c_str());
    IPersistFile* file = nullptr;
    bool saved = false;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // Save takes a wide path. A link path too long for the buffer converts to 0 characters and
        // counts as not saved.
        wchar_t wide[MAX_PATH] = {};
        if (MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH) > 0)
            saved = SUCCEEDED(file->Save(wide, TRUE));
        file->Release();
    }
    shellLink->Release();
    // COM answers HRESULTs, which faultOf does not sort, so the reason stays general.
    if (!saved) fault_ = Fault::Other;
    return saved;
}

// A key that exists but may not be read also answers false.
bool Win32System::keyExists(Hive hive, const std::string& key) {
    Key k;
    return RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_READ, &k.h) == ERROR_SUCCESS;
}

// Succeeds for a key already there too, and makes missing parent keys on the way.
bool Win32System::createKey(Hive hive, const std::string& key) {
    Key k;
    return status(RegCreateKeyExA(rootOf(hive), key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k.h, nullptr));
}

// Asks twice, first for the size and then for the data. The second call reports how many bytes it
// filled, and the buffer is cut to that.
std::optional<RegData> Win32System::getValue(Hive hive, const std::string& key, const std::string& name) {
    Key k;
    if (RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_READ, &k.h) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RegData d;
    d.type = type;
    d.bytes.resize(size);
    if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, d.bytes.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    d.bytes.resize(size);
    return d;
}

// Does not make the key: it must exist, or the open fails and its fault is noted.
bool Win32System::setValue(Hive hive, const std::string& key, const std::string& name, const RegData& data) {
    Key k;
    if (!status(RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_SET_VALUE, &k.h))) return false;
    return status(RegSetValueExA(k.h, name.c_str(), 0, data.type, data.bytes.data(), static_cast<DWORD>(data.bytes.size())));
}

// A value or key that is not there answers false with Fault::Missing, which a caller can tell from
// a real refusal.
bool Win32System::deleteValue(Hive hive, const std::string& key, const std::string& name) {
    Key k;
    if (!status(RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_SET_VALUE, &k.h))) return false;
    return status(RegDeleteValueA(k.h, name.c_str()));
}

// Windows refuses to delete a key that still has subkeys, so a tree must be deleted from its
// leaves up.
bool Win32System::deleteKey(Hive hive, const std::string& key) { return status(RegDeleteKeyA(rootOf(hive), key.c_str())); }

// The names are gathered before the caller sees them, so it can delete the subkeys without
// shifting the index of this enumeration.
std::vector<std::string> Win32System::subkeys(Hive hive, const std::string& key) {
    std::vector<std::string> out;
    Key k;
    if (RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_READ, &k.h) != ERROR_SUCCESS) return out;
    char name[512];
    for (DWORD i = 0;; ++i) {
        // Goes in as the buffer's size and comes back as the name's length, so it must be set
        // again each round.
        DWORD n = sizeof name;
        if (RegEnumKeyExA(k.h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.emplace_back(name, n);
    }
    return out;
}

std::vector<std::string> Win32System::valueNames(Hive hive, const std::string& key) {
    std::vector<std::string> out;
    Key k;
    if (RegOpenKeyExA(rootOf(hive), key.c_str(), 0, KEY_READ, &k.h) != ERROR_SUCCESS) return out;
    // A value name can have 16383 characters, and the terminator needs one more.
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD n = sizeof name;
        if (RegEnumValueA(k.h, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        out.emplace_back(name, n);
    }
    return out;
}

// The default's text is written as two literals because the "a" and "b" of "absent" are hex digits
// and would be read as part of the \x02 escape.
std::optional<std::string> Win32System::getProfileString(const std::string& file, const std::string& section,
                                                         const std::string& key) {
    // A default no entry can hold tells a missing entry from an empty one.
    static constexpr char kAbsent[] = "\x01\x02" "absent";
    // A value longer than 1023 characters comes back cut.
    char buf[1024];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), kAbsent, buf, sizeof buf, file.c_str());
    if (std::string_view(buf) == kAbsent) return std::nullopt;
    return std::string(buf);
}

// An empty value removes the entry instead of storing an empty one.
bool Win32System::setProfileString(const std::string& file, const std::string& section, const std::string& key,
                                   const std::string& value) {
    if (!value.empty())
        return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) || failed();
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str())) return failed();
    // A section left empty goes too (an empty section means nothing), so
    // taking back the one entry put in leaves the file as it was.
    char rest[4] = {};
    // Four bytes are enough, as only zero or not zero matters: a section too long for the buffer
    // still reports 2 characters. The null key in the next call deletes the section as a whole.
    if (GetPrivateProfileSectionA(section.c_str(), rest, sizeof rest, file.c_str()) == 0)
        WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str());
    // The entry itself is gone by now, so the answer does not depend on the section's removal.
    return true;
}

std::string modulePath() {
    char buf[MAX_PATH];
    return fromBuffer(buf, GetModuleFileNameA(nullptr, buf, MAX_PATH));
}

std::string systemFolder() {
    char buf[MAX_PATH];
    return fromBuffer(buf, GetSystemDirectoryA(buf, MAX_PATH));
}

std::string windowsFolder() {
    char buf[MAX_PATH];
    return fromBuffer(buf, GetWindowsDirectoryA(buf, MAX_PATH));
}

// Windows ends this path with a backslash, which is taken off to match the other folders:
// "C:\Temp\" becomes "C:\Temp".
std::string tempFolder() {
    char buf[MAX_PATH];
    std::string t = fromBuffer(buf, GetTempPathA(MAX_PATH, buf));
    if (!t.empty() && t.back() == '\\') t.pop_back();
    return t;
}

std::string specialFolder(int csidl) {
    char buf[MAX_PATH] = {};
    // SHGFP_TYPE_CURRENT asks where the folder is now, which differs from the default when the
    // user has moved it.
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return {};
    return buf;
}

RemovalPlaces removalPlaces() {
    // Filled by position, so this order must follow the members of RemovalPlaces.
    return {systemFolder(), windowsFolder(), specialFolder(CSIDL_PROGRAMS), specialFolder(CSIDL_DESKTOPDIRECTORY),
            specialFolder(CSIDL_STARTUP)};
}

// A token that cannot be opened or queried counts as not elevated.
bool runsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
                          elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

Relaunch relaunchElevated(const std::string& arguments) {
    // Kept in a variable because info holds only a pointer into it during the call.
    const std::string self = modulePath();
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // The caller may exit soon after, so the launch must be complete before the call returns.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = "runas";
    info.lpFile = self.c_str();
    info.lpParameters = arguments.empty() ? nullptr : arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info)) return Relaunch::Started;
    // ERROR_CANCELLED is what Windows reports when the user declines the prompt.
    return GetLastError() == ERROR_CANCELLED ? Relaunch::Refused : Relaunch::Failed;
}

// FLUSHNOWAIT hands the notice over without waiting for the shell to act on it.
void announceAssociations() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSHNOWAIT, nullptr, nullptr); }

void announceFolder(const std::string& folder) {
    SHChangeNotify(SHCNE_UPDATEDIR, SHCNF_PATHA | SHCNF_FLUSHNOWAIT, folder.c_str(), nullptr);
}

} // namespace lumio::setup

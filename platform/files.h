#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// The separator of this system's paths. Stored formats write '\'; on Linux
// the folders themselves are ordinary '/' paths.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Portable path helpers (platform/files.cpp).
bool isPathSeparator(char c);                                  // '/' or '\' on Windows, '/' on Linux
std::string joinPath(std::string_view folder, std::string_view name); // one separator between
std::string_view stripTrailingSeparator(std::string_view folder);     // removes one trailing separator
std::string_view fileNameOf(std::string_view path);                  // after the last separator
std::string_view folderOf(std::string_view path);                    // before the last separator
std::string_view baseNameOf(std::string_view path);                  // file name without its extension
// A path that names its place without the current folder: "/..." on Linux,
// "X:\..." or "\\server\..." on Windows.
bool isAbsolutePath(std::string_view path);
// Case-insensitive comparison of whole paths, as Windows compares them.
bool samePathNoCase(std::string_view a, std::string_view b);
// '*' and '?' wildcards, case-insensitive as on Windows ("*.LUM" matches "a.lum").
bool wildcardMatch(std::string_view pattern, std::string_view name);

// File-system operations (platform/posix, platform/win32).
bool fileExists(const std::string& path);   // an existing file that is not a folder
// An existing ordinary file: not a folder, nor a pipe or device whose reading
// could wait for ever or never end (pictures are read only from such files).
bool isPlainFile(const std::string& path);
bool folderExists(const std::string& path);
bool createFolders(const std::string& path); // with every missing parent; true when it exists after
bool deleteFile(const std::string& path);    // true when the file is gone after
bool copyFile(const std::string& from, const std::string& to); // overwrites; atomic at the target
// Names (not paths) of the files in a folder matching a wildcard pattern, in
// the order the file system lists them.
std::vector<std::string> findFiles(const std::string& folder, std::string_view pattern);
// Whole file, or nothing when it cannot be read or is larger than maxBytes.
std::optional<std::string> readFile(const std::string& path, std::size_t maxBytes = 64u << 20);
// Writes a temporary file in the same folder, flushes it to disk and renames it
// over the target, so the target is either the old file or the whole new one.
bool writeFileAtomic(const std::string& path, std::string_view bytes);
// The same for a file that must not replace another: false (FileError::Exists)
// when the target exists, also when another process made it meanwhile.
bool writeNewFileAtomic(const std::string& path, std::string_view bytes);

// Why the last failed file operation of this thread failed (as errno is kept
// per thread), so messages can say what the user can do about it. Operations
// that succeed leave it as it was; clearFileFailure starts afresh.
enum class FileError : int32_t {
    None,
    DiskFull,          // no space left (or the quota is used up)
    FolderNotWritable, // the folder may not be written, or is on a read-only disk
    FileNotWritable,   // the file itself is read-only
    WriteFailed,       // any other failure to write
    CannotRead,        // no permission to read, or a read error
    TooLarge,          // larger than the reader takes
    NotFound,
    Exists,            // a file that must be new is there already
};
struct FileFailure {
    FileError error = FileError::None;
    std::string path; // the file or folder concerned
};
FileFailure lastFileFailure();
void clearFileFailure();
void setFileFailure(FileError error, std::string path); // for the platform's file operations
bool isWriteFailure(FileError error);
// Plain words for a failure: "the disk is full", "the folder /x cannot be written".
std::string describeFileFailure(const FileFailure& failure);

// Removes the temporary files writeFileAtomic leaves in a folder when its
// process is killed halfway; those of processes still running are kept.
void removeStaleTemporaryFiles(const std::string& folder);

// Default folders of this system, used when the settings name none: displays,
// plug-ins, the program's own folder and screen captures. Captures go below
// the program folder on Windows when it can be written (else to the user's
// application data), to the pictures folder on Linux.
std::string defaultSettingsFolder();
std::string defaultPlugInFolder();
std::string defaultProgramFolder();
std::string defaultCaptureFolder(std::string_view programFolder);
// Where a picture module looks when it names no pictures: the Windows
// directory on Windows, the user's pictures folder on Linux.
std::string defaultPictureFolder();

} // namespace lumio

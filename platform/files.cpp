/*
 * Splits, joins and compares paths as plain text without touching the disk, matches wildcards, and
 * keeps each thread's last file failure with its wording. The path splitters return views into
 * their argument, so the caller's string must outlive the result.
 */
#include "platform/files.h"

#include "base/strings.h"

namespace lumio {

bool isPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::string_view stripTrailingSeparator(std::string_view folder) {
    // A lone separator is kept, because stripping it would turn the root folder into an empty
    // path.
    if (folder.size() > 1 && isPathSeparator(folder.back())) folder.remove_suffix(1);
    return folder;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gets no separator, so the result stays relative instead of starting at the
    // root.
    if (!out.empty() && !isPathSeparator(out.back())) out += kPathSeparator;
    out += name;
    return out;
}

std::string_view fileNameOf(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1])) return path.substr(i);
    return path;
}

std::string_view folderOf(std::string_view path) {
    // The separator itself is dropped except at the front: "/a/b" gives "/a", but "/a" gives "/".
    // A path without any separator gives an empty view.
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1])) return path.substr(0, i - 1 == 0 ? 1 : i - 1);
    return {};
}

std::string_view baseNameOf(std::string_view path) {
    std::string_view name = fileNameOf(path);
    std::size_t dot = name.rfind('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A name whose only dot comes first,
    // such as ".profile", stays whole.
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool isAbsolutePath(std::string_view path) {
#ifdef _WIN32
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && isPathSeparator(path[2]);
    // The third character must not be a separator, so a run of three does not count as a server
    // path.
    const bool unc =
        path.size() >= 3 && isPathSeparator(path[0]) && isPathSeparator(path[1]) && !isPathSeparator(path[2]);
    return drive || unc;
#else
    return !path.empty() && path[0] == '/';
#endif
}

bool samePathNoCase(std::string_view a, std::string_view b) {
    return equalsNoCase(stripTrailingSeparator(a), stripTrailingSeparator(b));
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    // Folds ASCII letters only, independent of the locale; other bytes must match exactly.
    auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
    // Greedy match with one back-track point for the last '*'.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || up(pattern[p]) == up(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' swallows one more character and matching resumes behind
            // it. For "*.LUM" and "a.b.lum", the first dot matches but 'b' fails against 'L', so
            // the star grows until the second dot fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so the match holds only if nothing but stars was left in the
    // pattern.
    return p == pattern.size();
}

namespace {
thread_local FileFailure t_failure;
} // namespace

FileFailure lastFileFailure() { return t_failure; }
void clearFileFailure() { t_failure = {}; }
void setFileFailure(FileError error, std::string path) { t_failure = {error, std::move(path)}; }

bool isWriteFailure(FileError e) {
    return e == FileError::DiskFull || e == FileError::FolderNotWritable || e == FileError::FileNotWritable ||
           e == FileError::WriteFailed;
}

std::string describeFileFailure(const FileFailure& f) {
    switch (f.error) {
    case FileError::None: return "no error";
    case FileError::DiskFull: return "the disk is full";
    case FileError::FolderNotWritable: return "the folder " + f.path + " cannot be written";
    case FileError::FileNotWritable: return "the file " + f.path + " is read-only";
    case FileError::WriteFailed: return f.path + " could not be written";
    case FileError::CannotRead: return f.path + " cannot be read";
    case FileError::TooLarge: return f.path + " is too large";
    case FileError::NotFound: return f.path + " does not exist";
    case FileError::Exists: return f.path + " exists already";
    }
    // Reached only for a value outside the enumerators; without a default label, compilers can
    // warn when a new one lacks its text.
    return {};
}

} // namespace lumio

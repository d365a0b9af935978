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
    if (folder.size() > 1 && isPathSeparator(folder.back())) folder.remove_suffix(1);
    return folder;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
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
    for (std::size_t i = path.size(); i > 0; --i)
        if (isPathSeparator(path[i - 1])) return path.substr(0, i - 1 == 0 ? 1 : i - 1);
    return {};
}

std::string_view baseNameOf(std::string_view path) {
    std::string_view name = fileNameOf(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool samePathNoCase(std::string_view a, std::string_view b) {
    return equalsNoCase(stripTrailingSeparator(a), stripTrailingSeparator(b));
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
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
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace lumio

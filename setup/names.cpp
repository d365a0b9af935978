// Names and Windows path helpers of the installer and the remover. The
// remover links nothing of the saver, so these stand on their own.
#include "setup/names.h"

#include <cstdio>

namespace lumio::setup {

std::string versionText() {
    char buf[16];
    // The numbers are padded to four digits, so 2000 and 1101 give "2000.1101"; snprintf cuts off
    // what would not fit in buf.
    std::snprintf(buf, sizeof buf, "%04d.%04d", kVersionMajor, kVersionMinor);
    return buf;
}

std::string wizardCaption() { return "Setup for Lumio v" + versionText(); }

// Puts one '\' between the parts, whether or not they bring their own: "C:\" and "\A" give "C:\A".
// An empty folder gives the bare name, so callers check for that first.
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '\\') out += '\\';
    while (!name.empty() && name.front() == '\\') name.remove_prefix(1);
    out += name;
    return out;
}

// The result points into the caller's text and must not outlive it. It is empty without a '\',
// which ends the upward walks in the installer.
std::string_view folderPart(std::string_view path) {
    const auto at = path.find_last_of('\\');
    return at == std::string_view::npos ? std::string_view{} : path.substr(0, at);
}

std::string_view namePart(std::string_view path) {
    const auto at = path.find_last_of('\\');
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

namespace {
// Changes A to Z alone and keeps the length, so a position found in lowered text also fits the
// original.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

bool sameText(std::string_view a, std::string_view b) { return lowerCase(a) == lowerCase(b); }

bool containsText(std::string_view haystack, std::string_view needle) {
    return lowerCase(haystack).find(lowerCase(needle)) != std::string::npos;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    // Greedy with one back-track point: the last '*' seen.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            // The '*' first stands for nothing. On a later mismatch it takes one more character:
            // "*.LUM" against "a.lum" fails at 'a', then goes on from '.'.
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // A name used up too early fails here, as pattern characters are left over.
    return p == pattern.size();
}

} // namespace lumio::setup

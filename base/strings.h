#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace lumio {

// Copy into a fixed-size, zero-terminated field, truncating like lstrcpyn:
// at most N - 1 characters, always terminated.
template <std::size_t N>
void copyBounded(std::array<char, N>& dst, std::string_view src) {
    static_assert(N > 0);
    std::size_t n = src.size() < N - 1 ? src.size() : N - 1;
    std::memcpy(dst.data(), src.data(), n);
    dst[n] = '\0';
}
inline void copyBounded(char* dst, std::size_t cap, std::string_view src) {
    if (cap == 0) return;
    std::size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Length of a field's text up to its first zero or its end.
template <std::size_t N>
std::string_view fieldText(const std::array<char, N>& f) {
    std::size_t n = 0;
    while (n < N && f[n] != '\0') ++n;
    return {f.data(), n};
}

// The fixed field sizes the settings and the shared block use.
inline constexpr std::size_t kPathSize = 260;
inline constexpr std::size_t kNameSize = 32;

// The value of one hexadecimal digit of either case; -1 for any other character.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The blanks between the words of a command line: spaces and tabs.
inline bool isCommandLineBlank(char c) { return c == ' ' || c == '\t'; }
inline std::string_view skipCommandLineBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isCommandLineBlank(s[i])) ++i;
    return s.substr(i);
}

// Control characters (0x00..0x1F, 0x7F): line ends and the like, which no
// name or stored string may carry in from a file.
inline bool isControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
inline bool hasControlCharacter(std::string_view s) {
    for (char c : s)
        if (isControlCharacter(c)) return true;
    return false;
}

// ASCII case-insensitive comparison, as the registry and profile files compare names.
bool equalsNoCase(std::string_view a, std::string_view b);
std::string toUpperAscii(std::string_view s);

} // namespace lumio

/*
 * Turns a fixed-width date into a year and a month-day number, and prints the pair as a dotted
 * version.
 */
#include "base/version.h"

#include <array>
#include <cstdio>

namespace lumio {

ProductVersion versionFromBuildDate(std::string_view date) {
    static constexpr std::array<std::string_view, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date.size() != 11 || date[3] != ' ' || date[6] != ' ') return {0, 0};
    // Stays 0 when no name matches, which is rejected below.
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (date.substr(0, 3) == months[i]) month = i + 1;
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
    // A space before a one-digit day counts as a zero.
    int d1 = date[4] == ' ' ? 0 : digit(date[4]);
    int d2 = digit(date[5]);
    int year = 0;
    for (int i = 7; i < 11; ++i) {
        int d = digit(date[i]);
        if (d < 0) return {0, 0};
        year = year * 10 + d;
    }
    if (month == 0 || d1 < 0 || d2 < 0) return {0, 0};
    // "Feb  9 2001" gives 2 * 100 + 0 * 10 + 9 = 209, which formatVersion pads to 0209.
    return {year, month * 100 + d1 * 10 + d2};
}

ProductVersion productVersion() { return versionFromBuildDate(kBuildDate); }

std::string formatVersion(ProductVersion v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d.%04d", static_cast<int>(v.major), static_cast<int>(v.minor));
    return buf;
}

} // namespace lumio

#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lumio {

struct ProductVersion {
    int32_t major; // the build year
    int32_t minor; // month * 100 + day
};

// The build date that names the release, in the compiler's __DATE__ form.
inline constexpr std::string_view kBuildDate = "Nov  1 2000";

// Parses "Mmm dd yyyy"; an unreadable date gives {0, 0}.
ProductVersion versionFromBuildDate(std::string_view date);
ProductVersion productVersion(); // of kBuildDate: (2000, 1101)
std::string formatVersion(ProductVersion v); // "%04d.%04d"

} // namespace lumio

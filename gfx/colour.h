#pragma once
#include <array>
#include <cstdint>
#include <span>

namespace lumio::gfx {

// One logical palette entry, laid out like the OS palette entry it stands for.
struct PaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

inline constexpr int kLogicalEntries = 236;   // the animated entries
inline constexpr int kFirstLogicalValue = 10; // frame value of logical entry 0

// Frame value -> 0x00RRGGBB for presentation: the 20 static colours of a
// 256-colour display around the 236 animated ones.
using ColourTable = std::array<uint32_t, 256>;

inline constexpr uint32_t xrgb(uint8_t r, uint8_t g, uint8_t b) {
    return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// The static part of the system palette (values 0..9, then 246..255).
inline constexpr std::array<uint32_t, 20> kStaticColours = {
    xrgb(0, 0, 0),       xrgb(128, 0, 0),     xrgb(0, 128, 0),     xrgb(128, 128, 0),
    xrgb(0, 0, 128),     xrgb(128, 0, 128),   xrgb(0, 128, 128),   xrgb(192, 192, 192),
    xrgb(192, 220, 192), xrgb(166, 202, 240),
    xrgb(255, 251, 240), xrgb(160, 160, 164), xrgb(128, 128, 128), xrgb(255, 0, 0),
    xrgb(0, 255, 0),     xrgb(255, 255, 0),   xrgb(0, 0, 255),     xrgb(255, 0, 255),
    xrgb(0, 255, 255),   xrgb(255, 255, 255),
};

inline ColourTable makeColourTable(std::span<const PaletteEntry, kLogicalEntries> logical) {
    ColourTable t{};
    for (int i = 0; i < 10; ++i) t[i] = kStaticColours[i];
    for (int i = 0; i < 10; ++i) t[246 + i] = kStaticColours[10 + i];
    for (int i = 0; i < kLogicalEntries; ++i)
        t[kFirstLogicalValue + i] = xrgb(logical[i].peRed, logical[i].peGreen, logical[i].peBlue);
    return t;
}

} // namespace lumio::gfx

/*
 * Moves 16- and 32-bit numbers to and from bytes by shifting, so the host's byte order and
 * alignment do not matter. The whole field must lie inside the span.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumio {

// Little-endian fields of stored binary values (registry blobs), by offset.
inline void put16(std::span<uint8_t> b, std::size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::span<uint8_t> b, std::size_t at, uint32_t v) {
    // 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t get16(std::span<const uint8_t> b, std::size_t at) { return b[at] | (uint32_t{b[at + 1]} << 8); }
inline uint32_t get32(std::span<const uint8_t> b, std::size_t at) {
    return b[at] | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

} // namespace lumio

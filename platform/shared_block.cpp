/*
 * Builds every integer, float and text in the block from single bytes, so no field needs
 * alignment. The 32-bit and 16-bit functions check their range, and floats and bands go through
 * them; the byte and text functions check nothing and rely on their callers for offsets inside the
 * block. One block pointer for the whole process is kept in an atomic, apart from any view.
 */
#include "platform/shared_block.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace lumio {
namespace {
std::atomic<uint8_t*> g_processBlock{nullptr};

// Subtracts instead of adding, so a huge offset cannot wrap round and pass; the first test keeps
// the subtraction from going below zero. For 4 bytes the last good offset is 5202: at 5203 only 3
// remain.
bool inBlock(std::size_t offset, std::size_t width) {
    return offset <= kSharedBlockSize && width <= kSharedBlockSize - offset;
}

// A band outside 0..15 maps past the block, where reads give 0 and writes vanish.
std::size_t bandOffset(std::size_t first, int band) {
    // Offset 5206 passes the first test of inBlock with 0 bytes left, so the 4-byte access is
    // turned down.
    if (band < 0 || band >= kSharedBandCount) return kSharedBlockSize;
    return first + 4 * static_cast<std::size_t>(band);
}
} // namespace

uint8_t SharedBlock::loadByte(std::size_t offset) const {
    return std::atomic_ref<uint8_t>(base_[offset]).load(std::memory_order_relaxed);
}

void SharedBlock::storeByte(std::size_t offset, uint8_t v) {
    std::atomic_ref<uint8_t>(base_[offset]).store(v, std::memory_order_relaxed);
}

int32_t SharedBlock::load32(std::size_t offset) const {
    if (!inBlock(offset, 4)) return 0;
    uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one: 56 14 00 00
    // becomes 0x1456, or 5206.
    for (int i = 3; i >= 0; --i) v = (v << 8) | loadByte(offset + static_cast<std::size_t>(i));
    return static_cast<int32_t>(v);
}

void SharedBlock::store32(std::size_t offset, int32_t v) {
    if (!inBlock(offset, 4)) return;
    auto u = static_cast<uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i) storeByte(offset + i, static_cast<uint8_t>(u >> (8 * i)));
}

uint16_t SharedBlock::load16(std::size_t offset) const {
    if (!inBlock(offset, 2)) return 0;
    return static_cast<uint16_t>(loadByte(offset) | (loadByte(offset + 1) << 8));
}

void SharedBlock::store16(std::size_t offset, uint16_t v) {
    if (!inBlock(offset, 2)) return;
    storeByte(offset, static_cast<uint8_t>(v));
    storeByte(offset + 1, static_cast<uint8_t>(v >> 8));
}

float SharedBlock::loadFloat(std::size_t offset) const {
    // Carries the bit pattern over, not the number: 1.0f is 0x3F800000, stored as 00 00 80 3F.
    return std::bit_cast<float>(static_cast<uint32_t>(load32(offset)));
}

void SharedBlock::storeFloat(std::size_t offset, float v) {
    store32(offset, static_cast<int32_t>(std::bit_cast<uint32_t>(v)));
}

void SharedBlock::zeroFill() {
    for (std::size_t i = 0; i < kSharedBlockSize; ++i) storeByte(i, 0);
}

void SharedBlock::stampSizeAndVersion() {
    setBlockVersion(kSharedBlockVersion);
    setBlockSize(static_cast<int32_t>(kSharedBlockSize));
}

float SharedBlock::bandLeft(int band) const { return loadFloat(bandOffset(shared_offset::bandsLeft, band)); }
void SharedBlock::setBandLeft(int band, float v) { storeFloat(bandOffset(shared_offset::bandsLeft, band), v); }
float SharedBlock::bandRight(int band) const { return loadFloat(bandOffset(shared_offset::bandsRight, band)); }
void SharedBlock::setBandRight(int band, float v) { storeFloat(bandOffset(shared_offset::bandsRight, band), v); }

std::string SharedBlock::loadText(std::size_t offset, std::size_t size) const {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(loadByte(offset + i));
        if (c == '\0') break;
        s.push_back(c);
    }
    return s;
}

void SharedBlock::storeText(std::size_t offset, std::size_t size, std::string_view text) {
    // Keeps one byte for the zero, so a 64-byte field takes 63 characters. `size` must be at least
    // 1, or the subtraction wraps.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    for (std::size_t i = 0; i < n; ++i) storeByte(offset + i, static_cast<uint8_t>(text[i]));
    // Bytes after the zero keep their old contents; loadText stops before them.
    storeByte(offset + n, 0);
}

std::string SharedBlock::trackText(int index) const {
    if (index < 0 || index >= kTrackTextCount) return {};
    return loadText(shared_offset::trackText + kTrackTextSize * static_cast<std::size_t>(index), kTrackTextSize);
}

void SharedBlock::setTrackText(int index, std::string_view text) {
    if (index < 0 || index >= kTrackTextCount) return;
    // Index 2 starts at 240 + 128 = 368 and ends just before trackIdentifier at 432, so a larger
    // index would overwrite other fields.
    storeText(shared_offset::trackText + kTrackTextSize * static_cast<std::size_t>(index), kTrackTextSize, text);
}

std::string SharedBlock::displayName() const {
    return loadText(shared_offset::displayName, kSharedDisplayNameSize);
}

void SharedBlock::setDisplayName(std::string_view name) {
    storeText(shared_offset::displayName, kSharedDisplayNameSize, name);
}

// Release pairs with the acquire below: a thread that sees the pointer also sees what was written
// to the block before it was set.
void setProcessSharedBlock(SharedBlock block) { g_processBlock.store(block.data(), std::memory_order_release); }

SharedBlock processSharedBlock() { return SharedBlock(g_processBlock.load(std::memory_order_acquire)); }

} // namespace lumio

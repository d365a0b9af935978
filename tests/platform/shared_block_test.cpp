/*
 * Pins the byte layout of the shared block by writing through the view's setters and looking at
 * the raw bytes beneath, then reading back through its getters. Offsets are spelled out as
 * numbers, so a field that moves, widens or changes byte order fails here. The remaining tests
 * cover the bounds of bands and texts and the size and version check.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/shared_block.h"

namespace lumio {
namespace {

// The view points into bytes, so bytes must be declared first, and a Block must not be copied: the
// copy's view would still write to the original.
struct Block {
    std::array<uint8_t, kSharedBlockSize> bytes{};
    SharedBlock view{std::span<uint8_t, kSharedBlockSize>(bytes)};
    // Puts the value together byte by byte, so the check does not depend on the byte order of the
    // machine running it. The top byte is made unsigned first because a shift by 24 would
    // otherwise reach an int's sign bit.
    uint32_t le32(std::size_t off) const {
        return bytes[off] | bytes[off + 1] << 8 | bytes[off + 2] << 16 | static_cast<uint32_t>(bytes[off + 3]) << 24;
    }
};

struct Field32 {
    const char* name;
    std::size_t offset;
    std::function<void(SharedBlock&, int32_t)> set;
    std::function<int32_t(const SharedBlock&)> get;
};

// Makes one table row from a getter and setter pair; the getter's name also labels failures, and
// the conversion lets getters with other integer types share the table.
#define FIELD32(off, N, S) \
    Field32{#N, off, [](SharedBlock& b, int32_t v) { b.S(v); }, [](const SharedBlock& b) { return int32_t(b.N()); }}

TEST(SharedBlock, EveryIntegerFieldSitsAtItsOffsetLittleEndian) {
    // Offsets such as 766 and 1038 are not multiples of four, so these fields cannot be reached as
    // aligned 32-bit members.
    const std::vector<Field32> fields = {
        FIELD32(0, blockSize, setBlockSize), FIELD32(4, blockVersion, setBlockVersion),
        FIELD32(24, levelCount, setLevelCount), FIELD32(28, stepLevel, setStepLevel),
        FIELD32(432, trackIdentifier, setTrackIdentifier), FIELD32(472, saverCount, setSaverCount),
        FIELD32(476, paletteUsesSound, setPaletteUsesSound), FIELD32(480, modulesUseSound, setModulesUseSound),
        FIELD32(484, paletteSoundEnabled, setPaletteSoundEnabled),
        FIELD32(488, modulesSoundEnabled, setModulesSoundEnabled),
        FIELD32(492, fullScreenCount, setFullScreenCount), FIELD32(496, autoGain, setAutoGain),
        FIELD32(766, slowCpu, setSlowCpu), FIELD32(770, companionRunning, setCompanionRunning),
        FIELD32(774, blockUserCount, setBlockUserCount),
        FIELD32(1038, restartModulesRequest, setRestartModulesRequest),
        FIELD32(1042, saveDisplayRequest, setSaveDisplayRequest),
        FIELD32(1046, leftRightCounter, setLeftRightCounter), FIELD32(1052, upDownCounter, setUpDownCounter),
        FIELD32(1056, companionExitRequest, setCompanionExitRequest),
        FIELD32(1060, reloadPreviewRequest, setReloadPreviewRequest),
        FIELD32(1064, externalPreviewActive, setExternalPreviewActive),
        FIELD32(1068, captureFullRequest, setCaptureFullRequest),
        FIELD32(1072, wallpaperRequest, setWallpaperRequest), FIELD32(1076, captureRequest, setCaptureRequest),
    };
    for (const Field32& f : fields) {
        Block b;
        b.bytes.fill(0xAA);
        // Four different bytes, expected as 44 33 22 81, show any swap, and the set top bit shows
        // a lost sign. None of them equals the 0xAA fill, so a stray write to a neighbour shows
        // too.
        f.set(b.view, static_cast<int32_t>(0x81223344u));
        EXPECT_EQ(b.le32(f.offset), 0x81223344u) << f.name;
        // The field at offset 0 has no byte before it.
        if (f.offset) {
            EXPECT_EQ(b.bytes[f.offset - 1], 0xAA) << f.name << " wrote before its offset";
        }
        EXPECT_EQ(b.bytes[f.offset + 4], 0xAA) << f.name << " wrote past its width";
        EXPECT_EQ(f.get(b.view), static_cast<int32_t>(0x81223344u)) << f.name;
    }
}

TEST(SharedBlock, FloatsSixteenBitFieldsAndBands) {
    Block b;
    b.view.setLevelLeft(1.5f);
    b.view.setLevelRight(-2.25f);
    b.view.setLevelScale(32768.0f);
    b.view.setBandScale(0.125f);
    // Right bands start at 100 so that a mix-up of channels or indexes shows. Sixteen floats of
    // four bytes put the left bands at 100 to 163 and the right ones from 164.
    for (int i = 0; i < kSharedBandCount; ++i) {
        b.view.setBandLeft(i, static_cast<float>(i));
        b.view.setBandRight(i, static_cast<float>(100 + i));
    }
    const auto floatAt = [&](std::size_t off) {
        float f;
        uint32_t u = b.le32(off);
        std::memcpy(&f, &u, 4);
        return f;
    };
    EXPECT_EQ(floatAt(12), 1.5f);
    EXPECT_EQ(floatAt(16), -2.25f);
    EXPECT_EQ(floatAt(20), 32768.0f);
    EXPECT_EQ(floatAt(32), 0.125f);
    EXPECT_EQ(floatAt(100), 0.0f);
    EXPECT_EQ(floatAt(100 + 15 * 4), 15.0f);
    EXPECT_EQ(floatAt(164), 100.0f);
    EXPECT_EQ(floatAt(164 + 15 * 4), 115.0f);
    EXPECT_EQ(b.view.bandRight(15), 115.0f);
    EXPECT_EQ(b.view.bandLeft(16), 0.0f); // out of range reads nothing
    b.view.setBandLeft(16, 9.0f);         // and writes nothing (would land on bandsRight[0])
    EXPECT_EQ(b.view.bandRight(0), 100.0f);

    b.view.setCompanionVersionMajor(0x0102);
    b.view.setCompanionVersionMinor(0x0304);
    b.view.setSaverVersionMajor(2000);
    b.view.setSaverVersionMinor(1101);
    b.view.setDigitKey(7);
    EXPECT_EQ(b.bytes[444], 0x02);
    EXPECT_EQ(b.bytes[445], 0x01);
    EXPECT_EQ(b.bytes[446], 0x04);
    EXPECT_EQ(b.bytes[448] | b.bytes[449] << 8, 2000);
    EXPECT_EQ(b.bytes[450] | b.bytes[451] << 8, 1101);
    EXPECT_EQ(b.bytes[1050], 7);
    EXPECT_EQ(b.bytes[1052], 0); // 16-bit field leaves upDownCounter alone
}

TEST(SharedBlock, TextsAreBoundedAndTerminated) {
    Block b;
    // With no zero anywhere in the block, a terminator found later must have been written by a
    // setter.
    b.bytes.fill('x');
    b.view.setTrackText(1, "Second track");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.bytes[304])), "Second track");
    EXPECT_EQ(b.view.trackText(1), "Second track");
    // A publisher text without terminator is cut at its 64 bytes.
    EXPECT_EQ(b.view.trackText(0), std::string(64, 'x'));
    // A text slot is 64 bytes, so 63 characters fit before the terminator at 368 + 63 = 431, and
    // the track identifier starts right after it.
    b.view.setTrackText(2, std::string(100, 'y'));
    EXPECT_EQ(b.view.trackText(2), std::string(63, 'y'));
    EXPECT_EQ(b.bytes[368 + 63], 0);
    EXPECT_EQ(b.bytes[432], 'x'); // track identifier untouched
    b.view.setDisplayName("Testing Current Settings");
    EXPECT_EQ(b.view.displayName(), "Testing Current Settings");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b.bytes[778])), "Testing Current Settings");
    // The name has bytes 778 to 1037, 260 in all: 259 characters and the terminator. Byte 1038
    // already belongs to the next field.
    b.view.setDisplayName(std::string(300, 'n'));
    EXPECT_EQ(b.view.displayName().size(), 259u);
    EXPECT_EQ(b.bytes[1038], 'x');
}

TEST(SharedBlock, SizeAndVersionCheck) {
    Block b;
    EXPECT_FALSE(b.view.compatible());
    b.view.stampSizeAndVersion();
    EXPECT_EQ(b.le32(0), 5206u);
    EXPECT_EQ(b.le32(4), 14u);
    EXPECT_TRUE(b.view.compatible());
    b.view.setBlockVersion(13); // an older publisher holds the name
    EXPECT_FALSE(b.view.compatible());
    b.view.zeroFill();
    for (uint8_t v : b.bytes) ASSERT_EQ(v, 0);
    // A four-byte read from 5204 would need bytes 5206 and 5207, but the last one is 5205.
    EXPECT_EQ(b.view.load32(kSharedBlockSize - 2), 0); // straddles the end: refused
    EXPECT_EQ(kSharedBlockName, "LUMAURLSharedFileMappingQXZW");
}

} // namespace
} // namespace lumio

#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumio {

// The named block of shared memory through which the sound publisher, every
// running saver and the configuration program talk. 5206 bytes, packed,
// little-endian; several 32-bit fields are not 4-aligned, so every field is
// reached through an accessor at its byte offset, never through a struct.
inline constexpr uint32_t kSharedBlockSize = 5206;
inline constexpr int32_t kSharedBlockVersion = 14;
inline constexpr std::string_view kSharedBlockName = "LUMAURLSharedFileMappingQXZW";
inline constexpr std::string_view kNewFrameEventName = "QXZWNewFrameEvent";
inline constexpr int kSharedBandCount = 16;
inline constexpr int kTrackTextCount = 3;
inline constexpr std::size_t kTrackTextSize = 64;
inline constexpr std::size_t kSharedDisplayNameSize = 260;

// Byte offsets of the fields this program reads or writes. Regions in between
// belong to the publisher and are left as it writes them.
namespace shared_offset {
inline constexpr std::size_t blockSize = 0;
inline constexpr std::size_t blockVersion = 4;
// The publisher's own: the frames it has published, counted up by one each.
// On Linux, where no named event exists, it is also what the new-frame signal
// wakes waiters on (a futex).
inline constexpr std::size_t newFrameCounter = 8;
inline constexpr std::size_t levelLeft = 12;
inline constexpr std::size_t levelRight = 16;
inline constexpr std::size_t levelScale = 20;
inline constexpr std::size_t levelCount = 24;
inline constexpr std::size_t stepLevel = 28;
inline constexpr std::size_t bandScale = 32;
inline constexpr std::size_t bandsLeft = 100;   // 16 floats
inline constexpr std::size_t bandsRight = 164;  // 16 floats
inline constexpr std::size_t trackText = 240;   // 3 x 64 bytes
inline constexpr std::size_t trackIdentifier = 432;
inline constexpr std::size_t companionVersionMajor = 444;
inline constexpr std::size_t companionVersionMinor = 446;
inline constexpr std::size_t saverVersionMajor = 448;
inline constexpr std::size_t saverVersionMinor = 450;
inline constexpr std::size_t saverCount = 472;
inline constexpr std::size_t paletteUsesSound = 476;
inline constexpr std::size_t modulesUseSound = 480;
inline constexpr std::size_t paletteSoundEnabled = 484;
inline constexpr std::size_t modulesSoundEnabled = 488;
inline constexpr std::size_t fullScreenCount = 492;
inline constexpr std::size_t autoGain = 496;
inline constexpr std::size_t slowCpu = 766;
inline constexpr std::size_t companionRunning = 770;
inline constexpr std::size_t blockUserCount = 774;
inline constexpr std::size_t displayName = 778;  // 260 bytes
inline constexpr std::size_t restartModulesRequest = 1038;
inline constexpr std::size_t saveDisplayRequest = 1042;
inline constexpr std::size_t leftRightCounter = 1046;
inline constexpr std::size_t digitKey = 1050;
inline constexpr std::size_t upDownCounter = 1052;
inline constexpr std::size_t companionExitRequest = 1056;
inline constexpr std::size_t reloadPreviewRequest = 1060;
inline constexpr std::size_t externalPreviewActive = 1064;
inline constexpr std::size_t captureFullRequest = 1068;
inline constexpr std::size_t wallpaperRequest = 1072;
inline constexpr std::size_t captureRequest = 1076;
} // namespace shared_offset

// A view over 5206 bytes of memory: the mapped section, or a plain buffer in
// tests. The view does not own the memory. Other processes write the block at
// any time, so every byte is read and written as a relaxed atomic: a value read
// mid-update may mix old and new bytes (the readers tolerate that), but no
// access is a data race inside this process. A default-constructed view holds
// no block; accessors must not be used on it (check `valid()`).
class SharedBlock {
public:
    SharedBlock() = default;
    explicit SharedBlock(std::span<uint8_t, kSharedBlockSize> memory) : base_(memory.data()) {}
    // `memory` must hold kSharedBlockSize bytes (or be null: no block).
    explicit SharedBlock(uint8_t* memory) : base_(memory) {}

    bool valid() const { return base_ != nullptr; }
    uint8_t* data() const { return base_; }

    // Size and version as this program expects them: an existing section with
    // anything else belongs to an incompatible publisher and is refused.
    bool compatible() const {
        return blockSize() == static_cast<int32_t>(kSharedBlockSize) && blockVersion() == kSharedBlockVersion;
    }
    void zeroFill();
    void stampSizeAndVersion(); // blockVersion = 14, blockSize = 5206

    int32_t blockSize() const { return load32(shared_offset::blockSize); }
    void setBlockSize(int32_t v) { store32(shared_offset::blockSize, v); }
    int32_t blockVersion() const { return load32(shared_offset::blockVersion); }
    void setBlockVersion(int32_t v) { store32(shared_offset::blockVersion, v); }

    uint32_t newFrameCounter() const { return static_cast<uint32_t>(load32(shared_offset::newFrameCounter)); }
    void setNewFrameCounter(uint32_t v) { store32(shared_offset::newFrameCounter, static_cast<int32_t>(v)); }

    // Levels, written by the publisher.
    float levelLeft() const { return loadFloat(shared_offset::levelLeft); }
    void setLevelLeft(float v) { storeFloat(shared_offset::levelLeft, v); }
    float levelRight() const { return loadFloat(shared_offset::levelRight); }
    void setLevelRight(float v) { storeFloat(shared_offset::levelRight, v); }
    float levelScale() const { return loadFloat(shared_offset::levelScale); }
    void setLevelScale(float v) { storeFloat(shared_offset::levelScale, v); }
    uint32_t levelCount() const { return static_cast<uint32_t>(load32(shared_offset::levelCount)); }
    void setLevelCount(uint32_t v) { store32(shared_offset::levelCount, static_cast<int32_t>(v)); }
    int32_t stepLevel() const { return load32(shared_offset::stepLevel); }
    void setStepLevel(int32_t v) { store32(shared_offset::stepLevel, v); }
    float bandScale() const { return loadFloat(shared_offset::bandScale); }
    void setBandScale(float v) { storeFloat(shared_offset::bandScale, v); }
    // Bands 0 ("150Hz") .. 15 ("18KHz"); an index outside 0..15 reads 0 and writes nothing.
    float bandLeft(int band) const;
    void setBandLeft(int band, float v);
    float bandRight(int band) const;
    void setBandRight(int band, float v);

    // Track texts 0..2 (zero-terminated in 64 bytes; a text without terminator
    // is cut at 64 characters), and the identifier that changes per track.
    std::string trackText(int index) const;
    void setTrackText(int index, std::string_view text);
    int32_t trackIdentifier() const { return load32(shared_offset::trackIdentifier); }
    void setTrackIdentifier(int32_t v) { store32(shared_offset::trackIdentifier, v); }

    uint16_t companionVersionMajor() const { return load16(shared_offset::companionVersionMajor); }
    void setCompanionVersionMajor(uint16_t v) { store16(shared_offset::companionVersionMajor, v); }
    uint16_t companionVersionMinor() const { return load16(shared_offset::companionVersionMinor); }
    void setCompanionVersionMinor(uint16_t v) { store16(shared_offset::companionVersionMinor, v); }
    uint16_t saverVersionMajor() const { return load16(shared_offset::saverVersionMajor); }
    void setSaverVersionMajor(uint16_t v) { store16(shared_offset::saverVersionMajor, v); }
    uint16_t saverVersionMinor() const { return load16(shared_offset::saverVersionMinor); }
    void setSaverVersionMinor(uint16_t v) { store16(shared_offset::saverVersionMinor, v); }

    // Counters and flags shared by the savers and the configuration program.
    int32_t saverCount() const { return load32(shared_offset::saverCount); }
    void setSaverCount(int32_t v) { store32(shared_offset::saverCount, v); }
    int32_t paletteUsesSound() const { return load32(shared_offset::paletteUsesSound); }
    void setPaletteUsesSound(int32_t v) { store32(shared_offset::paletteUsesSound, v); }
    int32_t modulesUseSound() const { return load32(shared_offset::modulesUseSound); }
    void setModulesUseSound(int32_t v) { store32(shared_offset::modulesUseSound, v); }
    int32_t paletteSoundEnabled() const { return load32(shared_offset::paletteSoundEnabled); }
    void setPaletteSoundEnabled(int32_t v) { store32(shared_offset::paletteSoundEnabled, v); }
    int32_t modulesSoundEnabled() const { return load32(shared_offset::modulesSoundEnabled); }
    void setModulesSoundEnabled(int32_t v) { store32(shared_offset::modulesSoundEnabled, v); }
    int32_t fullScreenCount() const { return load32(shared_offset::fullScreenCount); }
    void setFullScreenCount(int32_t v) { store32(shared_offset::fullScreenCount, v); }
    int32_t autoGain() const { return load32(shared_offset::autoGain); }
    void setAutoGain(int32_t v) { store32(shared_offset::autoGain, v); }
    int32_t slowCpu() const { return load32(shared_offset::slowCpu); }
    void setSlowCpu(int32_t v) { store32(shared_offset::slowCpu, v); }
    int32_t companionRunning() const { return load32(shared_offset::companionRunning); }
    void setCompanionRunning(int32_t v) { store32(shared_offset::companionRunning, v); }
    int32_t blockUserCount() const { return load32(shared_offset::blockUserCount); }
    void setBlockUserCount(int32_t v) { store32(shared_offset::blockUserCount, v); }

    // Name of the display being loaded or shown (260 bytes, zero-terminated).
    std::string displayName() const;
    void setDisplayName(std::string_view name);

    // Requests: a writer sets one, the display loop reads it once per frame and clears it.
    int32_t restartModulesRequest() const { return load32(shared_offset::restartModulesRequest); }
    void setRestartModulesRequest(int32_t v) { store32(shared_offset::restartModulesRequest, v); }
    int32_t saveDisplayRequest() const { return load32(shared_offset::saveDisplayRequest); }
    void setSaveDisplayRequest(int32_t v) { store32(shared_offset::saveDisplayRequest, v); }
    int32_t leftRightCounter() const { return load32(shared_offset::leftRightCounter); }
    void setLeftRightCounter(int32_t v) { store32(shared_offset::leftRightCounter, v); }
    uint16_t digitKey() const { return load16(shared_offset::digitKey); }
    void setDigitKey(uint16_t v) { store16(shared_offset::digitKey, v); }
    int32_t upDownCounter() const { return load32(shared_offset::upDownCounter); }
    void setUpDownCounter(int32_t v) { store32(shared_offset::upDownCounter, v); }
    int32_t companionExitRequest() const { return load32(shared_offset::companionExitRequest); }
    void setCompanionExitRequest(int32_t v) { store32(shared_offset::companionExitRequest, v); }
    int32_t reloadPreviewRequest() const { return load32(shared_offset::reloadPreviewRequest); }
    void setReloadPreviewRequest(int32_t v) { store32(shared_offset::reloadPreviewRequest, v); }
    int32_t externalPreviewActive() const { return load32(shared_offset::externalPreviewActive); }
    void setExternalPreviewActive(int32_t v) { store32(shared_offset::externalPreviewActive, v); }
    int32_t captureFullRequest() const { return load32(shared_offset::captureFullRequest); }
    void setCaptureFullRequest(int32_t v) { store32(shared_offset::captureFullRequest, v); }
    int32_t wallpaperRequest() const { return load32(shared_offset::wallpaperRequest); }
    void setWallpaperRequest(int32_t v) { store32(shared_offset::wallpaperRequest, v); }
    int32_t captureRequest() const { return load32(shared_offset::captureRequest); }
    void setCaptureRequest(int32_t v) { store32(shared_offset::captureRequest, v); }

    // Raw little-endian access at any offset inside the block (the accessors
    // above are built on these); out-of-block offsets read 0 and write nothing.
    int32_t load32(std::size_t offset) const;
    void store32(std::size_t offset, int32_t v);
    uint16_t load16(std::size_t offset) const;
    void store16(std::size_t offset, uint16_t v);
    float loadFloat(std::size_t offset) const;
    void storeFloat(std::size_t offset, float v);

private:
    uint8_t loadByte(std::size_t offset) const;
    void storeByte(std::size_t offset, uint8_t v);
    std::string loadText(std::size_t offset, std::size_t size) const;
    void storeText(std::size_t offset, std::size_t size, std::string_view text);

    uint8_t* base_ = nullptr;
};

// The block this process reads its sound from. The runtime sets it after
// opening the section and clears it (null view) before closing; the evaluator
// and the sound fallback treat "no block" as "no sound".
void setProcessSharedBlock(SharedBlock block);
SharedBlock processSharedBlock();

} // namespace lumio

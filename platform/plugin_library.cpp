// The portable parts of the plug-in contract: reading a library's header,
// the registry of system frame DCs, and the colour table such a DC uses.
#include "platform/plugin_library.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "gfx/colour.h"

namespace lumio {

namespace {

uint32_t number(std::string_view b, std::size_t at, int bytes, bool littleEndian = true) {
    uint32_t v = 0;
    for (int k = 0; k < bytes; ++k) {
        const int i = littleEndian ? bytes - 1 - k : k;
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// ELF e_machine numbers and PE Machine numbers of the usual processors.
std::string elfMachine(uint32_t machine, bool wide) {
    switch (machine) {
    case 3: return "x86 (32-bit)";
    case 62: return "x86-64";
    case 40: return "ARM (32-bit)";
    case 183: return "AArch64 (64-bit ARM)";
    case 243: return wide ? "RISC-V (64-bit)" : "RISC-V (32-bit)";
    case 8: return "MIPS";
    case 20: return "PowerPC (32-bit)";
    case 21: return "PowerPC (64-bit)";
    case 22: return "IBM Z";
    default: return "machine number " + std::to_string(machine);
    }
}

std::string peMachine(uint32_t machine) {
    switch (machine) {
    case 0x14C: return "x86 (32-bit)";
    case 0x8664: return "x86-64";
    case 0x1C0:
    case 0x1C4: return "ARM (32-bit)";
    case 0xAA64: return "AArch64 (64-bit ARM)";
    default: return "machine number " + std::to_string(machine);
    }
}

// This program's processor in both numberings, from the compiler's own macros.
#if defined(__x86_64__) || defined(_M_X64)
constexpr uint32_t kElfMachine = 62, kPeMachine = 0x8664;
constexpr bool kWide = true;
#elif defined(__i386__) || defined(_M_IX86)
constexpr uint32_t kElfMachine = 3, kPeMachine = 0x14C;
constexpr bool kWide = false;
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr uint32_t kElfMachine = 183, kPeMachine = 0xAA64;
constexpr bool kWide = true;
#else
constexpr uint32_t kElfMachine = 0, kPeMachine = 0;
constexpr bool kWide = sizeof(void*) == 8;
#endif

struct Registered {
    const uint8_t* bits;
    SystemFrameDC dc;
};
struct FrameDCs {
    std::mutex lock;
    std::vector<Registered> frames;
};
FrameDCs& frameDCs() {
    static auto* r = new FrameDCs; // never destroyed: frames may unregister during exit
    return *r;
}

} // namespace

LibraryHeader readLibraryHeader(std::string_view b) {
    LibraryHeader h;
    if (b.size() >= 20 && b.substr(0, 4) == "\x7F" "ELF") {
        const bool wide = b[4] == 2;          // EI_CLASS: 1 32-bit, 2 64-bit
        const bool littleEndian = b[5] == 1;  // EI_DATA: 1 little-endian, 2 big-endian
        const uint32_t machine = number(b, 18, 2, littleEndian); // e_machine
        h.format = LibraryHeader::Format::Elf;
        h.machine = elfMachine(machine, wide);
        h.thisMachine = machine == kElfMachine && wide == kWide && littleEndian;
        return h;
    }
    if (b.size() >= 0x40 && b.substr(0, 2) == "MZ") {
        const std::size_t pe = number(b, 0x3C, 4); // e_lfanew
        if (pe + 24 <= b.size() && b.substr(pe, 4) == std::string_view("PE\0\0", 4)) {
            const uint32_t machine = number(b, pe + 4, 2);
            h.format = LibraryHeader::Format::Pe;
            h.machine = peMachine(machine);
            h.thisMachine = machine == kPeMachine;
        }
    }
    return h;
}

LibraryOpenError checkLibraryFile(const std::string& path, LibraryHeader::Format ours) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {LibraryFailure::Missing, {}};
    std::string start(kLibraryHeaderBytes, '\0');
    start.resize(std::fread(start.data(), 1, start.size(), f));
    std::fclose(f);
    const LibraryHeader h = readLibraryHeader(start);
    if (h.format == LibraryHeader::Format::None) return {LibraryFailure::NotALibrary, {}};
    if (h.format != ours)
        return {LibraryFailure::OtherSystem, h.format == LibraryHeader::Format::Pe ? "a Windows library" : "a shared object of Linux or another Unix"};
    if (!h.thisMachine) return {LibraryFailure::OtherMachine, h.machine + ", not " + elfMachine(kElfMachine, kWide)};
    return {};
}

void runGuardedBody(void* guardedBody) {
    GuardedBody& b = *static_cast<GuardedBody*>(guardedBody);
    try {
        b.body(b.data);
    } catch (...) {
        b.threw = true;
    }
}

void registerSystemFrameDC(const uint8_t* frameBits, SystemFrameDC dc) {
    FrameDCs& r = frameDCs();
    std::lock_guard guard(r.lock);
    std::erase_if(r.frames, [&](const Registered& f) { return f.bits == frameBits; });
    r.frames.push_back({frameBits, dc});
}

void unregisterSystemFrameDC(const uint8_t* frameBits) {
    FrameDCs& r = frameDCs();
    std::lock_guard guard(r.lock);
    std::erase_if(r.frames, [&](const Registered& f) { return f.bits == frameBits; });
}

SystemFrameDC systemFrameDC(const uint8_t* frameBits) {
    FrameDCs& r = frameDCs();
    std::lock_guard guard(r.lock);
    for (const Registered& f : r.frames)
        if (frameBits && f.bits == frameBits) return f.dc;
    return {};
}

uint32_t frameDibColour(int value) {
    const int v = std::clamp(value, 0, 255);
    if (v < gfx::kFirstLogicalValue) return gfx::kStaticColours[static_cast<std::size_t>(v)];
    if (v >= gfx::kFirstLogicalValue + gfx::kLogicalEntries)
        return gfx::kStaticColours[static_cast<std::size_t>(v - gfx::kLogicalEntries)];
    // Entry i on a grid of 8 x 8 x 4 steps of 32: every colour in a cell of
    // its own even where a system quantises colours to 5 bits per channel,
    // and none with a channel value that a static colour has.
    const int i = v - gfx::kFirstLogicalValue;
    const auto channel = [](int step, int base) { return static_cast<uint8_t>(base + 32 * step); };
    return gfx::xrgb(channel(i % 8, 12), channel(i / 8 % 8, 12), channel(i / 64, 76));
}

} // namespace lumio

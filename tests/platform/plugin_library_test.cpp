// The system's side of plug-ins: what a library file's header says, and
// calls that come back from a crash inside them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/plugin_library.h"

namespace lumio {
namespace {

// Builds the first 64 bytes of an ELF file, zero but for the fields the cases vary: the word class
// at byte 4 (1 for 32-bit, 2 for 64-bit), the byte order at 5 (1 little-endian, 2 big-endian) and
// the machine number at 18.
std::string elf(uint8_t wordClass, uint8_t byteOrder, uint16_t machine) {
    std::string h(64, '\0');
    // The literal is split because a hex escape takes every hex digit that follows: "\x7FELF"
    // would read the E as part of the number.
    h.replace(0, 4, "\x7F" "ELF");
    h[4] = static_cast<char>(wordClass);
    h[5] = static_cast<char>(byteOrder);
    // The machine number is stored in the file's own byte order: 62 is 3E 00 in a little-endian
    // file and 00 3E in a big-endian one, so byte 5 has to be read first.
    if (byteOrder == 1) {
        h[18] = static_cast<char>(machine & 0xFF);
        h[19] = static_cast<char>(machine >> 8);
    } else {
        h[18] = static_cast<char>(machine >> 8);
        h[19] = static_cast<char>(machine & 0xFF);
    }
    return h;
}

// Builds a DOS header whose field at 0x3C points to the PE signature at the given offset, followed
// by room for the 20-byte COFF header, hence 24 bytes past it. Only two bytes of that field are
// written, so the offset must stay below 0x10000.
std::string pe(uint16_t machine, std::size_t at = 0x80) {
    std::string h(at + 24, '\0');
    h.replace(0, 2, "MZ");
    h[0x3C] = static_cast<char>(at & 0xFF);
    h[0x3D] = static_cast<char>(at >> 8);
    // The length is passed because the signature ends in two NULs, at which a plain C string would
    // stop.
    h.replace(at, 4, std::string("PE\0\0", 4));
    h[at + 4] = static_cast<char>(machine & 0xFF);
    h[at + 5] = static_cast<char>(machine >> 8);
    return h;
}

TEST(LibraryHeader, SaysWhatSystemAndProcessorAFileIsFor) {
    using F = LibraryHeader::Format;
    struct Case {
        std::string what;
        std::string bytes;
        F format;
        bool thisMachine;
        std::string machine;
    };
    // thisMachine is about the processor and byte order, not the system: the x64 DLL gets true
    // just as the x86-64 ELF does, while a big-endian x86-64 ELF keeps its machine name but gets
    // false. A header cut short or missing gives no format and an empty name.
    const std::vector<Case> cases = {
        {"x86-64 ELF", elf(2, 1, 62), F::Elf, true, "x86-64"},
        {"32-bit x86 ELF", elf(1, 1, 3), F::Elf, false, "x86 (32-bit)"},
        {"AArch64 ELF", elf(2, 1, 183), F::Elf, false, "AArch64 (64-bit ARM)"},
        {"big-endian PowerPC ELF", elf(2, 2, 21), F::Elf, false, "PowerPC (64-bit)"},
        {"big-endian x86-64 ELF", elf(2, 2, 62), F::Elf, false, "x86-64"},
        {"x64 DLL", pe(0x8664), F::Pe, true, "x86-64"},
        {"x86 DLL", pe(0x14C, 0x100), F::Pe, false, "x86 (32-bit)"},
        {"ARM64 DLL", pe(0xAA64), F::Pe, false, "AArch64 (64-bit ARM)"},
        {"a DOS program without a PE header", std::string("MZ") + std::string(0x80, '\0'), F::None, false, ""},
        {"a PE header past the end", pe(0x8664).substr(0, 0x82), F::None, false, ""},
        {"text", "hello, this is text", F::None, false, ""},
        {"nothing", "", F::None, false, ""},
        {"a cut ELF header", elf(2, 1, 62).substr(0, 12), F::None, false, ""},
    };
    for (const Case& c : cases) {
        const LibraryHeader h = readLibraryHeader(c.bytes);
        EXPECT_EQ(h.format, c.format) << c.what;
        EXPECT_EQ(h.thisMachine, c.thisMachine) << c.what;
        EXPECT_EQ(h.machine, c.machine) << c.what;
    }
}

// Bodies that fault in each of the ways a plug-in can. Not instrumented:
// the sanitizers would stop the process at the fault before the guard.
__attribute__((no_sanitize("undefined", "address"))) void badWrite(void*) {
    // Read through a volatile so the compiler cannot reason about the constant; 16 is the 0x10 the
    // first case expects in the message.
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}
__attribute__((no_sanitize("undefined"))) void divideByZero(void* zero) {
    volatile int divisor = *static_cast<int*>(zero);
    volatile int q = 7 / divisor;
    static_cast<void>(q);
}
void illegal(void*) { __builtin_trap(); }
void throwing(void*) { throw std::runtime_error("escapes"); }
// Each level keeps at least 512 bytes and still adds to the result after the inner call returns,
// so 1 << 30 levels would need some 550 GB of stack and run out long before the end.
int depth(int n) {
    volatile char room[512];
    room[0] = static_cast<char>(n);
    return n == 0 ? room[0] : depth(n - 1) + room[0];
}
void overflow(void*) { depth(1 << 30); }
void fine(void* p) { *static_cast<int*>(p) = 42; }
// Reports true through p only if the inner guard caught the bad write and control came back here,
// still inside the outer guard.
void nested(void* p) {
    std::string inner;
    *static_cast<bool*>(p) = !callGuarded(badWrite, nullptr, inner) && inner.find("segmentation") != std::string::npos;
}

TEST(GuardedCall, ACrashInsideComesBackInPlainWords) {
    int zero = 0;
    struct Case {
        void (*body)(void*);
        void* data;
        std::string says;
    };
    // The order counts: the second bad write follows the stack overflow, so the guard must also
    // have recovered from a fault that left no stack to run on.
    const std::vector<Case> cases = {
        {badWrite, nullptr, "a segmentation fault (a bad memory access at address 0x10)"},
        {divideByZero, &zero, "an arithmetic fault"},
        {illegal, nullptr, "an illegal instruction"},
        {throwing, nullptr, "a C++ exception it did not catch"},
        {overflow, nullptr, "a segmentation fault"},
        {badWrite, nullptr, "a segmentation fault"}, // and again: the guard is back in place
    };
    for (const Case& c : cases) {
        std::string fault;
        EXPECT_FALSE(callGuarded(c.body, c.data, fault)) << c.says;
        EXPECT_NE(fault.find(c.says), std::string::npos) << fault;
    }
    int result = 0;
    std::string fault;
    EXPECT_TRUE(callGuarded(fine, &result, fault));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(fault.empty());
    bool innerCaught = false;
    // The outer call succeeds because the inner guard used up the fault; had it reached the outer
    // one, this would return false.
    EXPECT_TRUE(callGuarded(nested, &innerCaught, fault)) << "a guard inside a guard catches its own";
    EXPECT_TRUE(innerCaught);
}

// A crash outside a guarded call is no plug-in's: it goes to the handler
// that was there before (a sanitizer's, which reports it and exits) or to
// the default action, and ends the process either way.
TEST(GuardedCallDeathTest, ACrashOutsideAGuardStillEndsTheProcess) {
    std::string fault;
    int result = 0;
    callGuarded(fine, &result, fault); // the handlers are installed now
    // The statement runs in a child process, so the test itself survives. The empty pattern
    // accepts whatever is printed, since a sanitizer and the default action end with different
    // output.
    EXPECT_DEATH(badWrite(nullptr), "");
}

// The frame's address is the key, not its contents: both arrays are all zero, yet only the
// registered one is found.
TEST(SystemFrameDC, IsFoundByTheFramesPixelsWhileRegistered) {
    uint8_t frame[16] = {}, other[16] = {};
    int handle = 0;
    EXPECT_EQ(systemFrameDC(frame).handle, nullptr);
    registerSystemFrameDC(frame, {&handle, nullptr});
    EXPECT_EQ(systemFrameDC(frame).handle, &handle);
    EXPECT_EQ(systemFrameDC(other).handle, nullptr);
    EXPECT_EQ(systemFrameDC(nullptr).handle, nullptr);
    unregisterSystemFrameDC(frame);
    EXPECT_EQ(systemFrameDC(frame).handle, nullptr);
}

} // namespace
} // namespace lumio

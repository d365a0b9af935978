#pragma once
// What the plug-in host needs of the system: opening a plug-in library
// (LoadLibrary / dlopen) and looking up its entry points, calling into it so
// that a crash inside comes back as an answer, and the system's own drawing
// context over the frame where plug-ins draw with the system's calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumio {

// ---- libraries -------------------------------------------------------------

// Why a library did not open.
enum class LibraryFailure {
    None,
    Missing,      // no such file
    NotALibrary,  // not a library of any system
    OtherSystem,  // a library of another system (a Windows DLL on Linux, a shared object on Windows)
    OtherMachine, // built for another processor or word size
    Refused,      // the system's loader would not load it (a library it needs, its initialisation)
};
struct LibraryOpenError {
    LibraryFailure failure = LibraryFailure::None;
    std::string detail; // the loader's words, or what the file is built for
};

// One loaded library; destroying it unloads the library.
class PluginLibrary {
public:
    virtual ~PluginLibrary() = default;
    // The entry point exported under that name; null when there is none.
    virtual void* entryPoint(const char* name) const = 0;
};

// Opens the library at `path` (an existing file). Its header is looked at
// first, so a file of another system or processor is refused with words
// that say so rather than the loader's.
std::unique_ptr<PluginLibrary> openPluginLibrary(const std::string& path, LibraryOpenError& error);

// The file names plug-in libraries have here: "*.DLL" on Windows, "*.so" elsewhere.
std::string_view pluginFilePattern();

// What a library file's first bytes say it is (portable: platform/plugin_library.cpp).
struct LibraryHeader {
    enum class Format { None, Elf, Pe } format = Format::None;
    bool thisMachine = false; // built for the processor and word size of this program
    std::string machine;      // "x86-64", "AArch64", ... ("" when unknown)
};
LibraryHeader readLibraryHeader(std::string_view firstBytes);
// How many first bytes readLibraryHeader needs to see (a PE header lies
// further in, at the offset its DOS header names).
inline constexpr std::size_t kLibraryHeaderBytes = 4096;
// For the systems' openers: whether the file at `path` is a library of this
// system's format (`ours`) and machine; the failure that says why not, if not.
LibraryOpenError checkLibraryFile(const std::string& path, LibraryHeader::Format ours);

// ---- calls into plug-in code -----------------------------------------------

// Runs body(data) and answers true when it returned. A fault inside it comes
// back as false with `fault` in plain words instead of ending the process:
// a C++ exception it lets escape, and on Windows any structured exception
// (an access violation, a division by zero, an exception of another
// compiler's C++), elsewhere the signals of a bad memory access, an illegal
// instruction or an arithmetic fault. What the faulting code held (locks,
// half-made data) stays as it was, so the caller never calls that code again.
bool callGuarded(void (*body)(void*), void* data, std::string& fault);
// For the systems' guards: what they run inside the guard, a GuardedBody,
// whose exception (of our own compiler's C++) is caught there and noted.
struct GuardedBody {
    void (*body)(void*);
    void* data;
    bool threw = false;
};
void runGuardedBody(void* guardedBody);
inline constexpr std::string_view kEscapedException = "a C++ exception it did not catch";

// ---- the system's drawing context over a frame -------------------------------

// Where plug-ins draw with the system's own drawing calls (Windows' GDI), the
// program that made the frame's pixels a system bitmap (a DIB section held by
// a memory DC) registers that DC for the frame's life, with the call that
// pushes out drawing the system batches (GdiFlush).
struct SystemFrameDC {
    void* handle = nullptr;
    void (*flush)() = nullptr;
};
void registerSystemFrameDC(const uint8_t* frameBits, SystemFrameDC dc);
void unregisterSystemFrameDC(const uint8_t* frameBits);
// The DC registered for the frame whose pixels start at frameBits; empty if none.
SystemFrameDC systemFrameDC(const uint8_t* frameBits);
// Whether this system's plug-ins draw with the system's calls (Windows: they
// link gdi32) rather than with the plug-in kit's library over our Painter.
bool pluginsUseSystemGdi();

// The colour (0x00RRGGBB) of frame value v in a system DC's colour table: the
// 20 static colours at their values, and for the 236 logical entries colours
// of no other use, far enough apart that a palette index always finds its own
// value and no other. Black, white and the static colours are exact too.
uint32_t frameDibColour(int value);

} // namespace lumio

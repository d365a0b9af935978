// The plug-in host on Windows, under the real system: the frame DC the
// plug-ins draw on (GDI's PALETTEINDEX lands on value 10 + i of the frame),
// calls guarded by the trampoline's structured exception handler, the load
// failures, the callbacks, faults inside a plug-in and the samples drawing.
//   plugin_probe FOLDER   (FOLDER: the plug-ins the test put together)
// Prints "ok: ..." or "FAIL: ..." per check; the exit code counts failures.
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/module_kit.h"
#include "gfx/painter.h"
#include "modules/plugin.h"
#include "platform/plugin_library.h"
#include "platform/shared_block.h"
#include "platform/win32/ui/dib_frame.h"
#include "store/display.h"
#include "store/settings.h"
#include "tests/plugins/probe.h"

namespace {

using namespace lumio;

// main returns this count as the exit code, so a failed check never stops the run.
int failures = 0;
// Texts handed to the callback that main gives setStoreReport, oldest first. A test that searches
// them clears the list beforehand, or an earlier plug-in's message could satisfy its check.
std::vector<std::string> reports;
std::string folder;

void check(bool good, const std::string& what) {
    std::printf("%s: %s\n", good ? "ok" : "FAIL", what.c_str());
    failures += !good;
}

bool reported(const std::string& text) {
    for (const std::string& r : reports)
        if (r.find(text) != std::string::npos) return true;
    return false;
}

// Rows share the 256x4 frame: brushes fill rows 0 and 1, pens draw in row 2, single pixels go in
// row 3. Column i belongs to palette index i, so one wrong index spoils only its own column.
void frameColours() {
    win32::DibFrame frame(256, 4);
    gfx::Surface& s = frame.surface();
    check(frame.dc() != nullptr && systemFrameDC(s.data()).handle == frame.dc(), "the frame is a registered DIB section DC");
    // A brush of every palette index in its own column, a pen's line below.
    bool brushes = true, pens = true;
    for (int i = 0; i < 240; ++i) {
        HBRUSH b = CreateSolidBrush(PALETTEINDEX(i));
        RECT r{i, 0, i + 1, 2};
        FillRect(frame.dc(), &r, b);
        DeleteObject(b);
        HPEN p = CreatePen(PS_SOLID, 1, PALETTEINDEX(i));
        HGDIOBJ old = SelectObject(frame.dc(), p);
        MoveToEx(frame.dc(), i, 2, nullptr);
        // LineTo leaves out its end point, so going from i to i + 1 sets exactly one pixel.
        LineTo(frame.dc(), i + 1, 2);
        // A pen still selected into a DC cannot be deleted, so the old one goes back first.
        SelectObject(frame.dc(), old);
        DeleteObject(p);
    }
    // GDI may batch its drawing; the flush makes the pixels arrive before s.at reads the memory
    // directly.
    GdiFlush();
    for (int i = 0; i < 240; ++i) {
        // Entries 0 to 235 map to values 10 to 245: index 235 gives 245, while 236 falls back to
        // 10, the value of index 0.
        const int want = i < 236 ? 10 + i : 10;
        brushes = brushes && s.at(i, 0) == want && s.at(i, 1) == want;
        pens = pens && s.at(i, 2) == want;
        if (s.at(i, 0) != want) std::printf("  brush PALETTEINDEX(%d) drew %d, not %d\n", i, s.at(i, 0), want);
    }
    check(brushes, "a PALETTEINDEX(i) brush fills value 10 + i (past entry 235: value 10)");
    check(pens, "a PALETTEINDEX(i) pen draws value 10 + i");
    const COLORREF rgbs[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 0, 0), RGB(255, 0, 0), RGB(192, 192, 192)};
    // Expected frame values, matched to rgbs by position: RGB(128, 0, 0), third in the list, must
    // land on value 1.
    const int values[] = {0, 255, 1, 249, 7};
    bool statics = true;
    for (int k = 0; k < 5; ++k) {
        SetPixel(frame.dc(), k, 3, rgbs[k]);
        GdiFlush();
        statics = statics && s.at(k, 3) == values[k];
    }
    check(statics, "black, white and the static colours draw their own values");
    // What the Painter draws into the frame is what GDI reads back.
    gfx::Painter painter(s);
    painter.SetPixel(9, 3, gfx::paletteIndex(100));
    // Index 100 is value 110. frameDibColour has red in the high byte and a COLORREF has it in the
    // low one, so the outer bytes are swapped: 0x112233 becomes 0x332211.
    check(GetPixel(frame.dc(), 9, 3) == (frameDibColour(110) >> 16 | (frameDibColour(110) & 0xFF00) |
                                         (frameDibColour(110) & 0xFF) << 16),
          "GDI sees the Painter's pixels in the same memory");
}

// Address 16 lies in the lowest page, which Windows never maps. Reading it from a volatile keeps
// the compiler from seeing a constant bad pointer and dropping or changing the write.
__attribute__((noinline)) void badWrite(void*) {
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}
// The divisor arrives through a volatile pointer, so the division really runs and faults instead
// of being worked out at compile time.
__attribute__((noinline)) void divideByZero(void* zero) {
    volatile int q = 7 / *static_cast<volatile int*>(zero);
    static_cast<void>(q);
}
// Raises the code Microsoft's C++ runtime uses for a throw, but without parameters, so there is no
// exception object that a catch clause here could match.
void otherCompilersException(void*) { RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr); }
void ourException(void*) { throw 5; }
void fine(void* p) { *static_cast<int*>(p) = 42; }

// Each faulting body must make callGuarded return false and leave a description in `fault`. The
// access violation comes again at the end, to show that the guard still works after the other
// faults.
void guardedCalls() {
    int zero = 0;
    struct Case {
        void (*body)(void*);
        void* data;
        const char* says;
    } cases[] = {
        {badWrite, nullptr, "an access violation (exception 0xC0000005"},
        {divideByZero, &zero, "an integer division by zero (exception 0xC0000094"},
        {otherCompilersException, nullptr, "a C++ exception it did not catch (exception 0xE06D7363"},
        {ourException, nullptr, "a C++ exception it did not catch"},
        {badWrite, nullptr, "an access violation"},
    };
    for (const Case& c : cases) {
        std::string fault;
        const bool returned = callGuarded(c.body, c.data, fault);
        check(!returned && fault.find(c.says) != std::string::npos, std::string("guarded: ") + c.says + " <- " + fault);
    }
    int result = 0;
    std::string fault;
    check(callGuarded(fine, &result, fault) && result == 42, "a guarded call that returns answers true");
}

// One module in a small frame of its own. Member order matters: painter draws on frame's surface,
// so frame is built first and destroyed last. The environment keeps the addresses of painter and
// running, so a Rig has to stay where it was built.
struct Rig {
    win32::DibFrame frame{32, 16};
    gfx::Painter painter{frame.surface()};
    std::atomic<int32_t> running{1};
    ModuleLists lists;
    ModuleContext* module;
    Rig() {
        lists.environment = {&painter, 32, 16, nullptr, nullptr, &running};
        module = addModule(lists, kKindPlugIn);
    }
    int32_t load(const std::string& name) {
        copyBounded(module->pluginPath, name);
        return loadPlugin(*module);
    }
    // Loads `name` and starts it as a display start does; false (said) when it does not load.
    bool begin(const std::string& name) {
        if (!load(name)) {
            check(false, name + " loads: " + (reports.empty() ? std::string() : reports.back()));
            return false;
        }
        module->ops.allocate(*module);
        module->ops.start(*module);
        return true;
    }
    void draw(int times) {
        for (int k = 0; k < times; ++k) module->ops.draw(*module);
    }
    // Counts pixels holding 10 to 245, the values palette-index drawing produces; a background of
    // 0 and the static colours outside that range do not count. The const_cast only reaches
    // surface(); nothing is written.
    int lit() const {
        int n = 0;
        const gfx::Surface& s = const_cast<win32::DibFrame&>(frame).surface();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x) n += s.at(x, y) >= 10 && s.at(x, y) <= 245;
        return n;
    }
};

// Every case needs three things: loadPlugin answers 0, the module keeps neither draw and control
// ops nor a library handle, and the reason is reported. The texts are matched as substrings, so
// `says` can stop before the part that varies.
void loadFailures() {
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"..\\Lines.dll", "a plug-in is named by a file name in the plug-in folder"},
        {"sub\\Lines.dll", "a plug-in is named by a file name in the plug-in folder"},
        {"C:\\Lines.dll", "a plug-in is named by a file name in the plug-in folder"},
        {"Gone.dll", "there is no such file in"},
        {"Text.dll", "it is not a library"},
        {"Linux.dll", "it is a shared object of Linux or another Unix, not one of this system"},
        {"X86.dll", "it is built for x86 (32-bit), not x86-64"},
        {"Refuses.dll", "the system will not load it: "},
        {"NoDoClose.dll", "it does not export the entry point \"DoClose\""},
        {"NoRegisterCallbacks.dll", "it does not export the entry point \"RegisterCallbacks\""},
        {"CrashRegisterCallbacks.dll", "failed in RegisterCallbacks: an access violation"},
    };
    for (const Case& c : cases) {
        // Without this test a missing X86.dll would be reported as "no such file" and count as a
        // failure, though only the build tools were lacking.
        if (std::string(c.name) == "X86.dll" && GetFileAttributesA((folder + "\\X86.dll").c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::printf("skip: no 32-bit library was built (clang and lld are needed)\n");
            continue;
        }
        reports.clear();
        Rig rig;
        const int32_t loaded = rig.load(c.name);
        const bool bare = !rig.module->ops.draw && !rig.module->ops.defineControls && !rig.module->pluginLibrary;
        check(!loaded && bare && reported(c.says),
              std::string("load ") + c.name + ": " + (reports.empty() ? "<nothing said>" : reports.back()));
    }
    Rig rig;
    // DoAbout is optional, unlike DoClose and RegisterCallbacks above: the load succeeds and the
    // about op stays empty.
    check(rig.load("NoDoAbout.dll") == 1 && !rig.module->ops.about, "a plug-in without DoAbout loads");
}

void callbacks() {
    Rig rig;
    reports.clear();
    // begin has already counted the failure, so returning here loses nothing.
    if (!rig.begin("Probe.dll")) return;
    // GetModuleHandleA finds the copy the host has already loaded and takes no reference to it.
    // The results live inside that library, so `r` must not be used once it is unloaded.
    auto of = reinterpret_cast<ProbeResults* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("Probe.dll"), "ProbeResultsOf")));
    if (!of) {
        check(false, "Probe.dll exports its results");
        return;
    }
    ProbeResults& r = *of();
    const std::vector<int32_t> answers(r.defineAnswers, r.defineAnswers + 8);
    check(answers == std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1, 0}, "pluginDefineControl refuses slots 9, 32, -1");
    check(rig.module->control(kStrengthSlot).nameText() == "Strength", "slot 9 is the host's Strength");
    rig.draw(1);
    // Compared before ops.free runs, so the string covers loading, allocate, start and a single
    // draw.
    check(std::string(r.calls) == "RCASD", std::string("the entry points in order: ") + r.calls);
    check(r.swing[0] != r.swing[1], "two evaluations in one draw advance the oscillator twice");
    check(r.hasDC && r.width == 32 && r.height == 16 && r.running == 1 && r.paletteColour == 0x01002345u,
          "frameDC, frameWidth, frameHeight, hostRunning, paletteColour");
    const gfx::Surface& s = rig.frame.surface();
    // Value 17 is palette index 7 and 210 is index 200. Finding 210 at x = 3 but 0 at x = 4 also
    // pins the right edge of the shape.
    check(s.at(1, 1) == 17 && s.at(0, 0) == 210 && s.at(3, 0) == 210 && s.at(4, 0) == 0,
          "its GDI drawing lands in the frame in palette indices (" + std::to_string(s.at(1, 1)) + ", " +
              std::to_string(s.at(0, 0)) + ")");
    rig.module->ops.free(*rig.module);
}

void faults() {
    for (const char* name : {"CrashDoDrawFrame.dll", "Throws.dll"}) {
        reports.clear();
        // Emptied first, so that the name found afterwards must have been recorded by this
        // plug-in's fault and not the previous one's.
        SetSaverString("Exception", "");
        Rig rig;
        if (!rig.begin(name)) continue;
        rig.draw(4);
        check(!rig.module->ops.draw && reported("failed in DoDrawFrame") &&
                  GetSaverString("Exception").value_or("") == "Probing.PlugIn",
              std::string(name) + ": stopped, reported and recorded in \"Exception\" (" +
                  (reports.empty() ? std::string() : reports.back()) + ")");
    }
}

void samples() {
    for (const char* name : {"Lines.dll", "Orbits.dll"}) {
        Rig rig;
        if (!rig.begin(name)) continue;
        rig.draw(60);
        rig.module->ops.free(*rig.module);
        // The pixels belong to the Rig's frame, not to the plug-in, so they can still be counted
        // after free. The frame has 32 x 16 = 512 of them.
        check(rig.lit() > 40, std::string(name) + " draws in palette indices (" + std::to_string(rig.lit()) + " pixels)");
    }
    std::vector<std::string> listed = listPlugins();
    const std::set<std::string> names(listed.begin(), listed.end());
    // A file that would fail to load must not be offered, even when it is a real library that
    // lacks an export or crashes while registering.
    check(names.count("Lines.dll") && names.count("Orbits.dll") && names.count("Probe.dll") &&
              !names.count("Text.dll") && !names.count("NoDoClose.dll") && !names.count("X86.dll") &&
              !names.count("CrashRegisterCallbacks.dll"),
          "the folder lists the libraries that load (" + std::to_string(listed.size()) + ")");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Keeps Windows from opening an error box for a failed load or a crash, which would leave an
    // unattended run waiting for a click.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Installed before any check runs, because the load and fault tests judge the host by these
    // messages. The text is copied, as a string_view does not own it.
    setStoreReport([](std::string_view m) {
        reports.emplace_back(m);
        std::printf("  said: %.*s\n", static_cast<int>(m.size()), m.data());
    });
    CreateSaverKey();
    folder = argv[1];
    // The host is not passed the folder by any call here; loadPlugin gets only a file name, and
    // listPlugins gets nothing.
    SetSaverString("PlugInDir", folder);
    // The bytes live in main's frame, so the block registered below stays valid through all the
    // checks. Its display name is the "Probing" that faults() expects in "Probing.PlugIn".
    std::array<uint8_t, kSharedBlockSize> blockBytes{};
    SharedBlock block(blockBytes.data());
    block.stampSizeAndVersion();
    block.setDisplayName("Probing");
    setProcessSharedBlock(block);

    frameColours();
    guardedCalls();
    loadFailures();
    callbacks();
    faults();
    samples();
    std::fflush(stdout);
    return failures;
}

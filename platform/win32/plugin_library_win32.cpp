// Plug-in libraries on Windows: DLLs opened with LoadLibraryEx, and calls
// into them run through a small trampoline with a structured exception
// handler of its own (gcc has no __try), so whatever a plug-in raises and
// does not handle itself ends at the trampoline instead of the process.
#include <windows.h>

#include <malloc.h>

#include <cstdio>

#include "platform/plugin_library.h"

namespace lumio {

namespace {

class Dll final : public PluginLibrary {
public:
    explicit Dll(HMODULE module) : module_(module) {}
    ~Dll() override { FreeLibrary(module_); }
    Dll(const Dll&) = delete;
    Dll& operator=(const Dll&) = delete;
    void* entryPoint(const char* name) const override {
        return reinterpret_cast<void*>(GetProcAddress(module_, name));
    }

private:
    HMODULE module_;
};

std::string systemMessage(DWORD code) {
    char text[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    return s.empty() ? std::string(number) : s + " (" + number + ")";
}

// What the trampoline's handler saw, for the thread it runs on.
struct Fault {
    DWORD code = 0;
    void* address = nullptr;
};
thread_local Fault t_fault;

std::string describeException(const Fault& f) {
    const char* what = nullptr;
    switch (f.code) {
    case EXCEPTION_ACCESS_VIOLATION: what = "an access violation"; break;
    case EXCEPTION_IN_PAGE_ERROR: what = "an in-page error"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: what = "an illegal instruction"; break;
    case EXCEPTION_PRIV_INSTRUCTION: what = "a privileged instruction"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: what = "an integer division by zero"; break;
    case EXCEPTION_INT_OVERFLOW: what = "an integer overflow"; break;
    case EXCEPTION_STACK_OVERFLOW: what = "a stack overflow"; break;
    case EXCEPTION_BREAKPOINT: what = "a breakpoint"; break;
    case EXCEPTION_DATATYPE_MISALIGNMENT: what = "a misaligned access"; break;
    case 0xE06D7363: what = kEscapedException.data(); break; // Visual C++'s exceptions
    default:
        if (f.code >= EXCEPTION_FLT_DENORMAL_OPERAND && f.code <= EXCEPTION_FLT_UNDERFLOW)
            what = "a floating-point exception";
        break;
    }
    char text[160];
    std::snprintf(text, sizeof text, "%s (exception 0x%08lX at address %p)", what ? what : "an exception",
                  static_cast<unsigned long>(f.code), f.address);
    return text;
}

} // namespace

} // namespace lumio

// The trampoline: int lumioGuardedCall(void (*body)(void*), void* data).
// Answers 1 when body returned; 0 when an exception left it, after the
// handler below has unwound the frames in between to the landing point.
extern "C" int lumioGuardedCall(void (*body)(void*), void* data);
extern "C" void lumioGuardedCallLanding();

extern "C" EXCEPTION_DISPOSITION lumioGuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                  DISPATCHER_CONTEXT* dispatch) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    lumio::t_fault = {record->ExceptionCode, record->ExceptionAddress};
    // Unwinds every frame inside the call (their own cleanup runs) and
    // resumes at the landing point with 0 in the result register.
    RtlUnwindEx(frame, reinterpret_cast<void*>(&lumioGuardedCallLanding), record, nullptr, context,
                dispatch->HistoryTable);
    return ExceptionContinueSearch; // not reached
}

__asm__(".text\n"
        ".globl lumioGuardedCall\n"
        ".def lumioGuardedCall; .scl 2; .type 32; .endef\n"
        ".seh_proc lumioGuardedCall\n"
        "lumioGuardedCall:\n"
        "    pushq %rbp\n"
        "    .seh_pushreg %rbp\n"
        "    movq %rsp, %rbp\n"
        "    .seh_setframe %rbp, 0\n"
        "    subq $32, %rsp\n" // the callee's home space; rsp stays 16-byte aligned
        "    .seh_stackalloc 32\n"
        "    .seh_endprologue\n"
        "    .seh_handler lumioGuardHandler, @except\n"
        "    movq %rcx, %rax\n"
        "    movq %rdx, %rcx\n"
        "    callq *%rax\n"
        "    nop\n" // the return address stays inside the guarded range
        "    movl $1, %eax\n"
        "    jmp 1f\n"
        ".globl lumioGuardedCallLanding\n"
        "lumioGuardedCallLanding:\n"
        "    xorl %eax, %eax\n"
        "1:\n"
        "    addq $32, %rsp\n"
        "    popq %rbp\n"
        "    ret\n"
        ".seh_endproc\n");

namespace lumio {

std::unique_ptr<PluginLibrary> openPluginLibrary(const std::string& path, LibraryOpenError& error) {
    error = checkLibraryFile(path, LibraryHeader::Format::Pe);
    if (error.failure != LibraryFailure::None) return nullptr;
    // No system message boxes about a library that cannot be found or loaded;
    // the libraries the plug-in needs are looked for beside it first.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetThreadErrorMode(oldMode, nullptr);
    if (!module) {
        error = {LibraryFailure::Refused, systemMessage(code)};
        return nullptr;
    }
    return std::make_unique<Dll>(module);
}

std::string_view pluginFilePattern() { return "*.DLL"; }

bool callGuarded(void (*body)(void*), void* data, std::string& fault) {
    // The C++ exceptions of our own compiler are caught inside the
    // trampoline; everything else reaches the trampoline's handler.
    GuardedBody b{body, data};
    if (!lumioGuardedCall(runGuardedBody, &b)) {
        // A stack overflow used up the guard page; put it back for the next one.
        if (t_fault.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
        fault = describeException(t_fault);
        return false;
    }
    if (b.threw) {
        fault = kEscapedException;
        return false;
    }
    return true;
}

bool pluginsUseSystemGdi() { return true; }

} // namespace lumio

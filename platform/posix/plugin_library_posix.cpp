// Plug-in libraries on Linux: shared objects opened with dlopen, and calls
// into them guarded against the signals of a crash.
#include <dlfcn.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/plugin_library.h"
#include "platform/posix/signal_chain.h"

namespace lumio {

namespace {

class SharedObject final : public PluginLibrary {
public:
    explicit SharedObject(void* handle) : handle_(handle) {}
    ~SharedObject() override { dlclose(handle_); }
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    void* entryPoint(const char* name) const override { return dlsym(handle_, name); }

private:
    void* handle_;
};

// ---- the fault guard ---------------------------------------------------------
//
// A guarded call keeps a jump buffer for its thread; the signals of a crash
// jump back to it. A signal that arrives outside a guarded call (or on a
// thread without one) is not a plug-in's: it goes on to the handler that
// was there before, or to the default action, as if we were not there.

constexpr std::array<int, 4> kFaultSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
std::array<struct sigaction, kFaultSignals.size()> g_previous{};

struct Guard {
    sigjmp_buf jump;
    int signal = 0;
    void* address = nullptr;
};
thread_local Guard* t_guard = nullptr;

void passOn(int sig, siginfo_t* info, void* context) {
    for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
        if (kFaultSignals[i] == sig) {
            passToPreviousHandler(g_previous[i], sig, info, context);
            return;
        }
    signal(sig, SIG_DFL);
}

void onFault(int sig, siginfo_t* info, void* context) {
    if (Guard* g = t_guard) {
        t_guard = nullptr;
        g->signal = sig;
        g->address = info ? info->si_addr : nullptr;
        siglongjmp(g->jump, 1);
    }
    passOn(sig, info, context);
}

// The handlers run on a stack of their own, so a plug-in that overflows its
// stack is caught too. Each thread that makes guarded calls gets one.
constexpr std::size_t kSignalStackBytes = 64 * 1024;
struct SignalStack {
    void* memory = nullptr;
    SignalStack() {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return; // one is there already
        memory = mmap(nullptr, kSignalStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            memory = nullptr;
            return;
        }
        stack_t ours{};
        ours.ss_sp = memory;
        ours.ss_size = kSignalStackBytes;
        if (sigaltstack(&ours, nullptr) != 0) {
            munmap(memory, kSignalStackBytes);
            memory = nullptr;
        }
    }
    ~SignalStack() {
        if (!memory) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        munmap(memory, kSignalStackBytes);
    }
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;
};

void installFaultHandlers() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (std::size_t i = 0; i < kFaultSignals.size(); ++i) {
            struct sigaction sa {};
            sa.sa_sigaction = onFault;
            sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
            sigemptyset(&sa.sa_mask);
            sigaction(kFaultSignals[i], &sa, &g_previous[i]);
        }
    });
    thread_local SignalStack stack;
}

std::string describeSignal(int sig, const void* address) {
    char where[64];
    std::snprintf(where, sizeof where, " at address %p", address);
    switch (sig) {
    case SIGSEGV: return std::string("a segmentation fault (a bad memory access") + where + ")";
    case SIGBUS: return std::string("a bus error (a bad memory access") + where + ")";
    case SIGILL: return std::string("an illegal instruction") + where;
    case SIGFPE: return std::string("an arithmetic fault (such as a division by zero)") + where;
    default: return "signal " + std::to_string(sig);
    }
}

} // namespace

std::unique_ptr<PluginLibrary> openPluginLibrary(const std::string& path, LibraryOpenError& error) {
    error = checkLibraryFile(path, LibraryHeader::Format::Elf);
    if (error.failure != LibraryFailure::None) return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = {LibraryFailure::Refused, why ? why : "dlopen failed"};
        return nullptr;
    }
    return std::make_unique<SharedObject>(handle);
}

std::string_view pluginFilePattern() { return "*.so"; }

bool callGuarded(void (*body)(void*), void* data, std::string& fault) {
    installFaultHandlers();
    GuardedBody b{body, data};
    Guard guard;
    Guard* const outer = t_guard;
    if (sigsetjmp(guard.jump, 1) == 0) {
        t_guard = &guard;
        runGuardedBody(&b);
        t_guard = outer;
    } else {
        t_guard = outer;
        fault = describeSignal(guard.signal, guard.address);
        return false;
    }
    if (b.threw) {
        fault = kEscapedException;
        return false;
    }
    return true;
}

bool pluginsUseSystemGdi() { return false; }

} // namespace lumio

// Window probe for the Wine tests, run as a console program:
//   wintool host MS              a 320x240 host window; prints its handle, lives MS ms
//                                (or until closed), then prints "host gone"
//   wintool find CLASS TITLE [PARENT]
//                                prints the handle of a matching (child) window, exit 1 if none
//   wintool shown HWND CLASS     prints the handle of a visible child window of
//                                that class, exit 1 if none
//   wintool info HWND            prints "class|title|left top right bottom|parent|root owner|visible"
//   wintool close HWND           posts WM_CLOSE
//   wintool texts HWND           prints the texts of the window's child controls, one a line
//   wintool foreground           prints the foreground window's "class|title"
//   wintool press HWND ID        posts WM_COMMAND ID (e.g. 1 = OK) to a dialog
//   wintool screen               prints the virtual screen "left top right bottom"
//   wintool record FILE ...      writes its own command line into FILE (a stand-in
//                                for a program the saver starts)
//   wintool priorities HWND      prints the window's process priority class, then the
//                                sorted priorities of its threads: "64 -1 0 0"
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND parseHandle(const char* text) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10))); }
unsigned long long handleNumber(HWND w) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)); }
const char* nullIfDash(const char* s) { return std::strcmp(s, "-") == 0 ? nullptr : s; }

LRESULT CALLBACK hostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_TIMER) {
        DestroyWindow(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int host(unsigned ms) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = "LumioTestHost";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "Preview Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!w) return 1;
    SetForegroundWindow(w);
    SetTimer(w, 1, ms, nullptr);
    std::printf("%llu\n", handleNumber(w));
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    std::printf("host gone\n");
    return 0;
}

BOOL CALLBACK printText(HWND child, LPARAM) {
    char text[512] = {};
    if (GetWindowTextA(child, text, sizeof text) > 0) std::printf("%s\n", text);
    return TRUE;
}

struct ShownChild {
    const char* cls;
    HWND found = nullptr;
};
BOOL CALLBACK findShown(HWND child, LPARAM lp) {
    auto* want = reinterpret_cast<ShownChild*>(lp);
    char cls[256] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::strcmp(cls, want->cls) != 0 || !IsWindowVisible(child)) return TRUE;
    want->found = child;
    return FALSE;
}

void describe(HWND w) {
    char cls[256] = {}, title[256] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    std::printf("%s|%s", cls, title);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* cmd = argv[1];
    if (!std::strcmp(cmd, "host") && argc == 3) return host(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    if (!std::strcmp(cmd, "find") && argc >= 4) {
        HWND w = argc >= 5 ? FindWindowExA(parseHandle(argv[4]), nullptr, nullIfDash(argv[2]), nullIfDash(argv[3]))
                           : FindWindowA(nullIfDash(argv[2]), nullIfDash(argv[3]));
        if (!w) return 1;
        std::printf("%llu\n", handleNumber(w));
        return 0;
    }
    if (!std::strcmp(cmd, "shown") && argc == 4) {
        ShownChild want{argv[3]};
        EnumChildWindows(parseHandle(argv[2]), findShown, reinterpret_cast<LPARAM>(&want));
        if (!want.found) return 1;
        std::printf("%llu\n", handleNumber(want.found));
        return 0;
    }
    if (!std::strcmp(cmd, "info") && argc == 3) {
        HWND w = parseHandle(argv[2]);
        if (!IsWindow(w)) return 1;
        RECT r{};
        GetWindowRect(w, &r);
        describe(w);
        HWND root = GetAncestor(w, GA_ROOTOWNER);
        std::printf("|%ld %ld %ld %ld|%llu|%llu|%d\n", r.left, r.top, r.right, r.bottom, handleNumber(GetParent(w)),
                    handleNumber(root == w ? nullptr : root), IsWindowVisible(w) ? 1 : 0);
        return 0;
    }
    if (!std::strcmp(cmd, "foreground")) {
        describe(GetForegroundWindow());
        std::printf("\n");
        return 0;
    }
    if (!std::strcmp(cmd, "texts") && argc == 3) {
        HWND w = parseHandle(argv[2]);
        if (!IsWindow(w)) return 1;
        EnumChildWindows(w, printText, 0);
        return 0;
    }
    if (!std::strcmp(cmd, "close") && argc == 3) return PostMessageA(parseHandle(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
    if (!std::strcmp(cmd, "press") && argc == 4) {
        return PostMessageA(parseHandle(argv[2]), WM_COMMAND, std::strtoul(argv[3], nullptr, 10), 0) ? 0 : 1;
    }
    if (!std::strcmp(cmd, "record") && argc >= 3) {
        FILE* f = std::fopen(argv[2], "w");
        if (!f) return 1;
        std::fprintf(f, "%s\n", GetCommandLineA());
        std::fclose(f);
        return 0;
    }
    if (!std::strcmp(cmd, "priorities") && argc == 3) {
        DWORD pid = 0;
        GetWindowThreadProcessId(parseHandle(argv[2]), &pid);
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
        if (!pid || !process) return 1;
        std::printf("%lu", GetPriorityClass(process));
        CloseHandle(process);
        std::vector<int> priorities;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        THREADENTRY32 te{};
        te.dwSize = sizeof te;
        for (BOOL more = Thread32First(snap, &te); more; more = Thread32Next(snap, &te)) {
            if (te.th32OwnerProcessID != pid) continue;
            if (HANDLE t = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID)) {
                priorities.push_back(GetThreadPriority(t));
                CloseHandle(t);
            }
        }
        CloseHandle(snap);
        std::sort(priorities.begin(), priorities.end());
        for (int p : priorities) std::printf(" %d", p);
        std::printf("\n");
        return 0;
    }
    if (!std::strcmp(cmd, "screen")) {
        const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        std::printf("%d %d %d %d\n", x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
        return 0;
    }
    return 2;
}

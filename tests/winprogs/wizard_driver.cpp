// Drives the setup wizard and UnInstall's message boxes from outside, for the
// Wine tests (a console program; handles are decimal numbers). Controls of a
// page are reached with sheet_driver (item, click, command, state, text).
//   wizard_driver wizard                 prints the wizard frame's handle (exit 1: none)
//   wizard_driver page WIZARD            prints the shown page's handle
//   wizard_driver title WIZARD           prints the frame's caption
//   wizard_driver press WIZARD BUTTON    back, next, finish or cancel (posted: a page may ask)
//   wizard_driver buttons WIZARD         prints "back next finish cancel" as enabled+visible 0/1
//   wizard_driver type PAGE ID TEXT      puts TEXT into an edit control
//   wizard_driver box CAPTION            prints the text of a message box with that caption
//   wizard_driver answer CAPTION ID      presses a button (6 Yes, 7 No, 1 OK) of that message box
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kPictureId = 1344; // every wizard page has the picture

HWND parseHandle(const char* text) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10))); }
int printHandle(HWND w) {
    if (!w) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)));
    return 0;
}

BOOL CALLBACK findWizard(HWND w, LPARAM out) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
        HWND page = PropSheet_GetCurrentPageHwnd(w);
        if (page && GetDlgItem(page, kPictureId)) {
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        }
    }
    return TRUE;
}

struct BoxSearch {
    const char* caption;
    HWND found;
};
BOOL CALLBACK findBox(HWND w, LPARAM arg) {
    auto* s = reinterpret_cast<BoxSearch*>(arg);
    char cls[64] = {}, title[256] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    if (std::strcmp(cls, "#32770") == 0 && std::strcmp(title, s->caption) == 0 && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}
HWND box(const char* caption) {
    BoxSearch s{caption, nullptr};
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int flag(HWND frame, int id) {
    HWND b = GetDlgItem(frame, id);
    return b && IsWindowEnabled(b) && IsWindowVisible(b) ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string cmd = argv[1];
    if (cmd == "wizard") {
        HWND w = nullptr;
        EnumWindows(findWizard, reinterpret_cast<LPARAM>(&w));
        return printHandle(w);
    }
    if (cmd == "box" && argc == 3) {
        HWND b = box(argv[2]);
        if (!b) return 1;
        // The message text is the box's static control 0xFFFF.
        char text[2048] = {};
        SendDlgItemMessageA(b, 0xFFFF, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", text);
        return 0;
    }
    if (cmd == "answer" && argc == 4) {
        HWND b = box(argv[2]);
        return b && PostMessageA(b, WM_COMMAND, MAKEWPARAM(std::atoi(argv[3]), BN_CLICKED), 0) ? 0 : 1;
    }
    if (argc < 3) return 2;
    HWND target = parseHandle(argv[2]);
    if (cmd == "page") return printHandle(PropSheet_GetCurrentPageHwnd(target));
    if (cmd == "title") {
        char title[256] = {};
        GetWindowTextA(target, title, sizeof title);
        std::printf("%s\n", title);
        return 0;
    }
    if (cmd == "buttons") {
        std::printf("%d %d %d %d\n", flag(target, 0x3023), flag(target, 0x3024), flag(target, 0x3025),
                    flag(target, IDCANCEL));
        return 0;
    }
    if (cmd == "press" && argc == 4) {
        const std::string b = argv[3];
        const int which = b == "back" ? PSBTN_BACK : b == "next" ? PSBTN_NEXT : b == "finish" ? PSBTN_FINISH
                                                                                                : PSBTN_CANCEL;
        return PostMessageA(target, PSM_PRESSBUTTON, which, 0) ? 0 : 1;
    }
    if (cmd == "type" && argc == 5) {
        HWND edit = GetDlgItem(target, std::atoi(argv[3]));
        return edit && SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4])) ? 0 : 1;
    }
    return 2;
}

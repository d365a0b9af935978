// Drives the configuration sheet from outside, through window messages, for
// the Wine tests (a console program; handles are decimal numbers):
//   sheet_driver sheet                   prints the sheet's handle (exit 1: none)
//   sheet_driver tabs SHEET              prints the tab titles, one a line
//   sheet_driver page SHEET INDEX        shows that page; prints its handle
//   sheet_driver item PAGE ID            prints a control's handle (exit 1: none)
//   sheet_driver choose PAGE ID TEXT     picks TEXT in a drop-down list, as a user would
//   sheet_driver select PAGE ID INDEX    picks entry INDEX of a list box
//   sheet_driver click PAGE ID           clicks a button or check box
//   sheet_driver slide PAGE ID POS       moves a slider to POS
//   sheet_driver command PAGE ID         sends WM_COMMAND ID (a button that may be hidden)
//   sheet_driver text PAGE ID            prints a control's text
//   sheet_driver entries PAGE ID         prints a list box's or drop-down list's entries
//   sheet_driver chosen PAGE ID          prints the index chosen in a list box or drop-down list
//   sheet_driver state PAGE ID           prints "checked enabled visible" as 0/1
//   sheet_driver ok SHEET | cancel SHEET presses the sheet's button
//   sheet_driver move HWND X Y W H       moves and sizes a window
//   sheet_driver rect HWND               prints the window's "left top right bottom"
//   sheet_driver client HWND             prints the client area's screen rectangle
//   sheet_driver desktop                 prints the desktop window's handle
//   sheet_driver tree PAGE ID            prints a tree view's items, one a line: depth and text
//   sheet_driver treeselect PAGE ID TEXT selects the tree item of that text
//   sheet_driver treekey PAGE ID KEY     a key (a virtual-key number) pressed in a tree view
//   sheet_driver panel PAGE              prints the handle of the dialog shown inside the page
//   sheet_driver type PAGE ID TEXT       types TEXT into a box and leaves it
//   sheet_driver answer TITLE ID         presses button ID of the question box of that title
//   sheet_driver key HWND KEY            a key (a virtual-key number) pressed in a window
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND parseHandle(const char* text) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(text, nullptr, 10))); }
unsigned long long number(HWND w) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w)); }
int printHandle(HWND w) {
    if (!w) return 1;
    std::printf("%llu\n", number(w));
    return 0;
}

BOOL CALLBACK findSheet(HWND w, LPARAM out) {
    char title[256] = {}, cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, title, sizeof title);
    if (std::strcmp(cls, "#32770") == 0 && std::strncmp(title, "The Iridescent Screen Saver v", 29) == 0 &&
        IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(out) = w;
        return FALSE;
    }
    return TRUE;
}

// A tab's title lives in the sheet's process: asked for with memory there.
int printTabs(HWND sheet) {
    HWND tabs = PropSheet_GetTabControl(sheet);
    DWORD pid = 0;
    GetWindowThreadProcessId(tabs, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!tabs || !process) return 1;
    constexpr SIZE_T kText = 128;
    auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(TCITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = remote + sizeof(TCITEMA);
        item.cchTextMax = kText;
        WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
        char text[kText + 1] = {};
        ReadProcessMemory(process, remote + sizeof(TCITEMA), text, kText, nullptr);
        std::printf("%s\n", text);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

// A tree view lives in the sheet's process: its items' texts are asked for
// with memory there. Visits every item, depth first, in the tree's order.
template <typename F>
bool forEachTreeItem(HWND tree, F&& visit) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    constexpr SIZE_T kText = 260;
    auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + kText, MEM_COMMIT, PAGE_READWRITE));
    auto textOf = [&](HTREEITEM item) {
        TVITEMA t{};
        t.mask = TVIF_TEXT;
        t.hItem = item;
        t.pszText = remote + sizeof(TVITEMA);
        t.cchTextMax = kText;
        WriteProcessMemory(process, remote, &t, sizeof t, nullptr);
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote));
        char text[kText + 1] = {};
        ReadProcessMemory(process, remote + sizeof(TVITEMA), text, kText, nullptr);
        return std::string(text);
    };
    auto next = [&](HTREEITEM item, UINT how) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    };
    auto walk = [&](auto&& self, HTREEITEM item, int depth) -> bool {
        for (; item; item = next(item, TVGN_NEXT)) {
            if (!visit(item, depth, textOf(item))) return false;
            if (!self(self, next(item, TVGN_CHILD), depth + 1)) return false;
        }
        return true;
    };
    walk(walk, next(nullptr, TVGN_ROOT), 0);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return true;
}

struct PanelSearch {
    HWND page;
    HWND found;
};
BOOL CALLBACK findPanel(HWND w, LPARAM out) {
    auto* s = reinterpret_cast<PanelSearch*>(out);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (GetParent(w) == s->page && std::strcmp(cls, "#32770") == 0 && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

bool isComboBox(HWND w) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    return _stricmp(cls, "ComboBox") == 0;
}

// Sent, so the page has acted when the driver ends; bounded, since an answer
// may wait for a question box the test answers later.
void notifyParent(HWND page, int id, int code, HWND control) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control), SMTO_NORMAL, 10000,
                        &result);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string cmd = argv[1];
    if (cmd == "sheet") {
        HWND found = nullptr;
        EnumWindows(findSheet, reinterpret_cast<LPARAM>(&found));
        return printHandle(found);
    }
    if (cmd == "desktop") return printHandle(GetDesktopWindow());
    if (argc < 3) return 2;
    if (cmd == "answer" && argc == 4) {
        // The question box may take a moment to come up.
        for (int i = 0; i < 100; ++i) {
            if (HWND box = FindWindowA("#32770", argv[2])) {
                PostMessageA(box, WM_COMMAND, MAKEWPARAM(std::atoi(argv[3]), BN_CLICKED), 0);
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    HWND target = parseHandle(argv[2]);
    if (!IsWindow(target)) return 1;
    if (cmd == "tabs") return printTabs(target);
    if (cmd == "ok" || cmd == "cancel") {
        return PostMessageA(target, PSM_PRESSBUTTON, cmd == "ok" ? PSBTN_OK : PSBTN_CANCEL, 0) ? 0 : 1;
    }
    if (cmd == "rect" || cmd == "client") {
        RECT r{};
        if (cmd == "rect") {
            GetWindowRect(target, &r);
        } else {
            GetClientRect(target, &r);
            MapWindowPoints(target, nullptr, reinterpret_cast<POINT*>(&r), 2);
        }
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (cmd == "move" && argc == 7) {
        return SetWindowPos(target, nullptr, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                            std::atoi(argv[6]), SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 0
                   : 1;
    }
    if (cmd == "key" && argc == 4) {
        DWORD_PTR result = 0;
        const auto vk = static_cast<WPARAM>(std::atoi(argv[3]));
        SendMessageTimeoutA(target, WM_KEYDOWN, vk, 1, SMTO_NORMAL, 10000, &result);
        SendMessageTimeoutA(target, WM_KEYUP, vk, 0xC0000001, SMTO_NORMAL, 10000, &result);
        return 0;
    }
    if (cmd == "panel") {
        PanelSearch search{target, nullptr};
        EnumChildWindows(target, findPanel, reinterpret_cast<LPARAM>(&search));
        return printHandle(search.found);
    }
    if (argc < 4) return 2;
    if (cmd == "page") {
        SendMessageA(target, PSM_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[3])), 0);
        return printHandle(PropSheet_GetCurrentPageHwnd(target));
    }
    const int id = std::atoi(argv[3]);
    HWND control = GetDlgItem(target, id);
    if (cmd == "command") return PostMessageA(target, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0) ? 0 : 1;
    if (!control) return 1;
    if (cmd == "item") return printHandle(control);
    if (cmd == "tree") {
        return forEachTreeItem(control, [](HTREEITEM, int depth, const std::string& text) {
                   std::printf("%d %s\n", depth, text.c_str());
                   return true;
               })
                   ? 0
                   : 1;
    }
    if (cmd == "text") {
        // WM_GETTEXT itself: GetWindowText answers only captions across processes.
        char text[1024] = {};
        SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        std::printf("%s\n", text);
        return 0;
    }
    if (cmd == "state") {
        std::printf("%d %d %d\n", SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0,
                    IsWindowEnabled(control) ? 1 : 0, IsWindowVisible(control) ? 1 : 0);
        return 0;
    }
    if (cmd == "click") {
        // As a click does: the state moves on (check boxes), the page is told.
        const LONG style = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON) {
            const bool on = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            SendMessageA(control, BM_SETCHECK, style == BS_AUTORADIOBUTTON || !on ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        notifyParent(target, id, BN_CLICKED, control);
        return 0;
    }
    if (cmd == "entries" || cmd == "chosen") {
        const bool combo = isComboBox(control);
        if (cmd == "chosen") {
            std::printf("%ld\n", static_cast<long>(SendMessageA(control, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0)));
            return 0;
        }
        const int count = static_cast<int>(SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // Asked for in UTF-16: across processes Wine answers the ANSI form in it too.
            wchar_t wide[512] = {};
            SendMessageW(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
            char text[1024] = {};
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
            std::printf("%s\n", text);
        }
        return 0;
    }
    if (argc < 5) return 2;
    if (cmd == "choose") {
        const LRESULT at = SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(argv[4]));
        if (at == CB_ERR) return 1;
        SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        notifyParent(target, id, CBN_SELCHANGE, control);
        return 0;
    }
    if (cmd == "treeselect") {
        HTREEITEM found = nullptr;
        forEachTreeItem(control, [&](HTREEITEM item, int, const std::string& text) {
            if (text == argv[4]) found = item;
            return found == nullptr;
        });
        if (!found) return 1;
        DWORD_PTR result = 0;
        SendMessageTimeoutA(control, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found), SMTO_NORMAL, 10000,
                            &result);
        return 0;
    }
    if (cmd == "treekey") {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(control, WM_KEYDOWN, static_cast<WPARAM>(std::atoi(argv[4])), 1, SMTO_NORMAL, 10000, &result);
        return 0;
    }
    if (cmd == "type") {
        SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[4]));
        notifyParent(target, id, EN_KILLFOCUS, control);
        return 0;
    }
    if (cmd == "select") {
        SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(std::atoi(argv[4])), 0);
        notifyParent(target, id, LBN_SELCHANGE, control);
        return 0;
    }
    if (cmd == "slide") {
        const int pos = std::atoi(argv[4]);
        SendMessageA(control, TBM_SETPOS, TRUE, pos);
        DWORD_PTR result = 0;
        SendMessageTimeoutA(target, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(control),
                            SMTO_NORMAL, 10000, &result);
        return 0;
    }
    return 2;
}

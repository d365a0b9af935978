/*
 * Serves the configuration pages with message boxes, help and saver runs, where a preview or
 * full-screen test is this same executable started again with other arguments. startPreview and
 * startFullScreen go through startSelf, which hands the new process to a WindowsSaverProcess; the
 * caller then waits for it, closes it or terminates it through that object. The timed waits for
 * idleness and for closing keep serving messages sent to this thread, because a preview's window
 * hangs under one of the sheet's. Help is tried in steps: the installed file, then its viewer,
 * then an offer to open a web page.
 */
#include "apps/lumio-scr/pages/sheet_host.h"

#include <shellapi.h>

#include "platform/files.h"
#include "platform/processes.h"

namespace lumio::scr {

namespace {

// Where the maker explains how to get the HTML Help viewer.
constexpr const char* kHtmlHelpInfoAddress = "https://www.corvane.com/htmlhelp.htm";
// Used when no topic is given; the leading slash is needed because the path follows "::" in the
// help target.
constexpr const char* kHelpStartPage = "/CorvaneHelp.htm";
// Longest pause between two looks at the process; a sent message ends the pause sooner.
constexpr DWORD kPollMs = 10;

// A preview's window is a child of one of ours, and its making and its end
// send messages to this thread: every wait here lets those through, or the
// two processes would wait for each other.
void serveSentMessages() {
    MSG msg;
    // Messages sent from another thread are delivered inside this call. PM_NOREMOVE leaves posted
    // messages in the queue for the normal loop, so msg is not read.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

// True when the process ended within ms. A sent message wakes the wait but does not lengthen it,
// since the time left is worked out anew on each round.
bool waitForProcess(HANDLE process, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        const DWORD spent = GetTickCount() - start;
        // With the time used up, or ms given as 0, this is a plain look at whether the process has
        // ended.
        if (spent >= ms) return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &process, ms - spent, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0) return true;
        // With one handle, WAIT_OBJECT_0 + 1 means a sent message arrived; other results are a
        // timeout or a failed wait.
        if (r != WAIT_OBJECT_0 + 1) return false;
        serveSentMessages();
    }
}

// Owns the process handle and closes it at the end, which does not stop the process itself. The
// place is a borrowed window, null for a full-screen run. Copying is barred because two objects
// would close the same handle.
class WindowsSaverProcess final : public config::SaverProcess {
public:
    WindowsSaverProcess(HANDLE process, HWND place) : process_(process), place_(place) {}
    ~WindowsSaverProcess() override { CloseHandle(process_); }
    WindowsSaverProcess(const WindowsSaverProcess&) = delete;
    WindowsSaverProcess& operator=(const WindowsSaverProcess&) = delete;

    void waitUntilIdle(uint32_t ms) override {
        const DWORD start = GetTickCount();
        // Asked with a zero timeout, because a blocking WaitForInputIdle would not let sent
        // messages through. A failed call also ends the loop, and the caller is not told which way
        // it ended.
        while (GetTickCount() - start < ms && WaitForInputIdle(process_, 0) == WAIT_TIMEOUT) {
            MsgWaitForMultipleObjectsEx(0, nullptr, kPollMs, QS_SENDMESSAGE, 0);
            serveSentMessages();
        }
    }
    // Asks the saver to close and answers whether it ended within ms; a saver still running is
    // left running. Looking for the window and waiting for the end share one budget: with 2000 ms
    // and a window found after 150, 1850 remain. Without a place no window is sought, and the call
    // just waits for the process to end by itself.
    bool close(uint32_t ms) override {
        // A saver started a moment ago may not have made its window yet: it
        // is asked as soon as the window is there.
        const DWORD start = GetTickCount();
        bool asked = false;
        while (!asked && GetTickCount() - start < ms && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            if (HWND saver = place_ ? FindWindowExA(place_, nullptr, "WindowsScreenSaverClass", nullptr) : nullptr) {
                // Posted, not sent, so this thread does not stand still while the saver handles
                // its closing.
                PostMessageA(saver, WM_CLOSE, 0, 0);
                asked = true;
            } else {
                // The process handle is among the things waited for, so a saver that dies before
                // making a window ends the loop without using up the time.
                MsgWaitForMultipleObjectsEx(1, &process_, kPollMs, QS_SENDMESSAGE, 0);
                serveSentMessages();
            }
        }
        const DWORD spent = GetTickCount() - start;
        return waitForProcess(process_, spent < ms ? ms - spent : 0);
    }
    void terminate() override {
        TerminateProcess(process_, 0);
        // TerminateProcess returns before the process is gone, so its end is awaited, for one
        // second at most.
        WaitForSingleObject(process_, 1000);
    }
    bool ended() override { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

private:
    HANDLE process_;
    HWND place_;
};

std::string ownPath() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

// This program again with the arguments; exactly this file, never a search.
std::unique_ptr<config::SaverProcess> startSelf(const std::string& arguments, HWND place) {
    const std::string path = ownPath();
    // The quotes keep a path with blanks together as the first argument; the arguments bring their
    // own leading blank.
    std::string line = "\"" + path + "\"" + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    // The thread handle is not needed and would leak; the process handle passes to the object made
    // below.
    CloseHandle(process.hThread);
    return std::make_unique<WindowsSaverProcess>(process.hProcess, place);
}

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// The HTML Help control from where it is registered, or else by its name.
HtmlHelpFn htmlHelp() {
    // Looked up once per process, and a failure is remembered too. The library stays loaded
    // because the kept pointer leads into it.
    static HtmlHelpFn fn = [] {
        char path[MAX_PATH + 1] = {};
        LONG size = MAX_PATH;
        HMODULE library = nullptr;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32", path,
                           &size) == ERROR_SUCCESS &&
            path[0])
            library = LoadLibraryA(path);
        if (!library) library = LoadLibraryA("hhctrl.ocx");
        return library ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")))
                       : nullptr;
    }();
    return fn;
}

} // namespace

std::string helpFilePath() {
    char folder[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryA(folder, MAX_PATH);
    return joinPath(std::string_view(folder, n), "CorvHelp.CHM");
}

void SheetHost::showMessage(std::string_view text, std::string_view caption) {
    // A string_view need not end in a zero, which MessageBoxA requires, hence the copies.
    const std::string t(text), c(caption);
    MessageBoxA(owner_, t.c_str(), c.c_str(), MB_OK | MB_ICONWARNING);
}

bool SheetHost::askYesNo(std::string_view text, std::string_view caption, config::QuestionIcon icon) {
    const std::string t(text), c(caption);
    const UINT style = MB_YESNO | (icon == config::QuestionIcon::Warning ? MB_ICONWARNING : MB_ICONQUESTION);
    // A box that could not be shown returns 0 and so counts as No.
    return MessageBoxA(owner_, t.c_str(), c.c_str(), style) == IDYES;
}

std::unique_ptr<config::SaverProcess> SheetHost::startPreview(config::PreviewPlace place) {
    // The window goes over as a decimal number, so window 1234 gives " /P1234". The same window is
    // kept as the place where close() looks for the saver's own.
    return startSelf(" /P" + std::to_string(place), windowOf(place));
}

std::unique_ptr<config::SaverProcess> SheetHost::startFullScreen() { return startSelf(" /S", nullptr); }

void SheetHost::openHelp(std::string_view topicPath) {
    const std::string file = helpFilePath();
    if (!fileExists(file)) {
        const std::string text = "The help file \"" + file + "\" is not installed, so there is no help to show.";
        MessageBoxA(owner_, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string target = file + "::" + (topicPath.empty() ? std::string(kHelpStartPage) : std::string(topicPath));
    const HtmlHelpFn show = htmlHelp();
    // A null window from the viewer means it could not show the page, and is treated like a
    // missing viewer.
    if (show && show(owner_, target.c_str(), 0 /* HH_DISPLAY_TOPIC */, 0)) return;
    if (MessageBoxA(owner_, "Would you like to visit our web site for more information on how to get HTML help?",
                    "HTML Help not installed!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    char temp[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(MAX_PATH, temp);
    const std::string shortcut = joinPath(std::string_view(temp, n), "Corvane.URL");
    // The address is opened through a shortcut file in the temporary folder; if that file cannot
    // be written, nothing is opened.
    if (writeFileAtomic(shortcut, std::string("[InternetShortcut]\r\nURL=") + kHtmlHelpInfoAddress + "\r\n"))
        ShellExecuteA(owner_, "open", shortcut.c_str(), nullptr, nullptr, SW_HIDE);
}

bool SheetHost::runCommand(const std::string& command) { return runProgramCommand(command); }

} // namespace lumio::scr

// The setup wizard: five pages over one dialog procedure, each told apart by
// its index. The decisions are setup/'s; this file shows them, asks, and
// does what only the saver's own layers can (displays, speed, video mode).
#include "apps/setup/wizard.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <array>
#include <memory>

#include "apps/setup/system_win32.h"
#include "apps/setup/wizard_ids.h"
#include "platform/video_modes.h"
#include "runtime/processor.h"
#include "runtime/video_mode.h"
#include "setup/install_steps.h"
#include "setup/names.h"
#include "store/display.h"
#include "store/options.h"
#include "store/settings.h"

namespace lumio::setup {

namespace {

// Runs the installation as a Windows property sheet. runSetupWizard gathers places, optional parts
// and rights into one Wizard on its stack, points g at it and stays in PropertySheetA until the
// sheet closes. Meanwhile pageProc receives the pages' messages: activate fills a page's controls
// from the shared choices when it is shown, and leave stores them back when it is left. The
// Install button passes the choices to runInstallation, which reports through WizardHooks. These
// values are the pages' order as well as their indexes, and kPageCount must stay last.
enum Page { kDirectory, kOptions, kSound, kProgress, kConfigure, kPageCount };

// Everything the pages share. session is built over system and declared after it, so it is
// destroyed first.
struct Wizard {
    HINSTANCE instance = nullptr;
    Win32System system;
    // The wizard's session: the folders made while checking a page and, once
    // it runs, the installation. Cancel undoes what it still holds.
    std::unique_ptr<Installer> session;
    // The one copy of the user's answers. Controls are filled from it and stored back to it, so
    // going back and forth between pages keeps what was entered.
    InstallChoices choices;
    InstallPlaces places;
    Optionals optionals;
    // Read once at the start, before the installation can write settings of its own.
    bool settingsExisted = false;
    // Set only after a complete installation. While it is false, closing the wizard rolls the
    // session back.
    bool installed = false;
    bool elevated = false;
    HWND progressPage = nullptr;
};

// Set only while runSetupWizard runs. The window callbacks reach the wizard through it, so it must
// be set before the sheet opens.
Wizard* g = nullptr;

// ---- What the saver's layers do for an installation ----

class WizardHooks : public InstallHooks {
public:
    explicit WizardHooks(HWND page) : page_(page) {}

    // The text is copied into a string because a string_view need not end in a zero, which the
    // Windows call needs. The position runs from 0 to 100, the range set when the page is created.
    void status(std::string_view text, int32_t position) override {
        SetDlgItemTextA(page_, IDC_PROGRESS_STATUS, std::string(text).c_str());
        SendDlgItemMessageA(page_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(position), 0);
        // The installation runs on the window's own thread and no messages are handled meanwhile,
        // so the repaint is forced here; otherwise the text and the bar would stand still.
        RedrawWindow(GetParent(page_), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    void askToCloseOldVersions() override {
        MessageBoxA(page_,
                    "Please close any old versions of the Iridescent Screen Saver that might be running and then press "
                    "OK to continue",
                    "Close old versions", MB_OK);
        // A program that was just closed can hold its files a moment longer, so the work goes on
        // one second after OK.
        Sleep(1000);
    }
    // Works in two passes: first displays in the registry become files, then files of the old form
    // are rewritten. The active display's name is read before both and written back after them.
    void upgradeStoredDisplays(const std::string&) override {
        // Displays the registry holds become files; one that cannot be
        // written stays where it is.
        const std::string active = GetSaverString(kActiveValue).value_or("");
        const std::string saved = saverKeyPath() + "\\Saved";
        // The names are listed in full before the loop, which deletes the keys it has dealt with.
        std::vector<std::string> names = settingsStore().subkeyNames(RegRoot::CurrentUser, saved);
        // At most 1000 are moved; with 1200 stored, the last 200 stay in the registry.
        if (names.size() > 1000) names.resize(1000);
        for (const std::string& name : names) {
            status("Updating: " + name, 85);
            Display display;
            // The order is the safeguard: the registry copy is deleted only when the display was
            // both loaded and saved.
            if (LoadRegistryDisplay(name, display) && SaveDisplay(name, display)) DeleteRegistryDisplay(name);
        }
        // Files of the old binary form are written again as text, when nothing is lost by it.
        for (const std::string& name : ListDisplayNames()) {
            const std::string path = DisplayPath(name);
            if (!IsOldDisplayFile(path)) continue;
            status("Updating: " + name, 85);
            Display display;
            bool whole = false;
            // The old file is overwritten only if it loaded and "whole" was set. Otherwise it
            // stays as it is.
            if (LoadOldDisplayFile(name, path, display, &whole) && whole) SaveDisplay(name, display);
        }
        // Keeps the user's selected display whatever the saves above did to it. With none
        // selected, nothing is written.
        if (!active.empty()) SetSaverString(kActiveValue, active);
    }
    int32_t measureSpeed() override { return defaultAnimationSpeed(measureProcessorMhz()); }
    void screenSaverActivated() override {
        // Turns the system's screen saver on and tells running programs of the change.
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDCHANGE);
    }
    void chooseDefaultVideoMode() override { autoConfigure256(systemVideoModes()); }
    void associationsChanged() override { announceAssociations(); }
    // Does not wait for the started program to end.
    void startProgram(const std::string& commandLine) override { WinExec(commandLine.c_str(), SW_SHOWNORMAL); }

private:
    HWND page_;
};

// ---- Places and defaults ----

std::string programFilesFolder() {
    // Windows' own record comes first, as the folder may have another name or drive. An entry that
    // is missing or empty leads on to the search below.
    if (auto v = g->system.getValue(Hive::LocalMachine, "SoftWare\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"))
        if (const std::string dir = v->asText(); !dir.empty()) return dir;
    for (char drive : {'C', 'D', 'E', 'F'}) {
        const std::string dir = std::string(1, drive) + ":\\Program Files";
        if (g->system.folderExists(dir)) return dir;
    }
    // With no such folder on drives C to F, the defaults are placed directly under C:.
    return "C:";
}

// For one user the folder lies in that user's profile, which can be written without administrator
// rights. scopeChosen also calls this to see whether the user has changed the suggested folder.
std::string defaultInstallDir(Scope scope) {
    if (scope == Scope::User) return joinPath(joinPath(specialFolder(CSIDL_LOCAL_APPDATA), "Programs"), "Lumio");
    return joinPath(programFilesFolder(), "Lumio");
}

std::string defaultCompanionDir() {
    // An installed companion has left the path of a file here, and its folder becomes the
    // suggestion.
    if (auto v = g->system.getValue(Hive::LocalMachine, "Software\\AuralisPro", "")) {
        const std::string path = v->asText();
        const std::string folder(folderPart(path));
        // A folder part of two characters is only a drive, such as "C:", which Windows takes as
        // the current folder on that drive. The next step makes it "C:\".
        if (folder.size() > 2) return folder;
        if (!path.empty()) return folder + "\\";
    }
    return joinPath(programFilesFolder(), "AuralisPro");
}

// Runs as each page is created, so it fills only what is still empty and leaves the user's entries
// alone. The folder of an earlier installation goes before the default for the chosen scope.
void fillDefaults() {
    if (g->choices.installDir.empty())
        if (auto v = g->system.getValue(Hive::CurrentUser, std::string(kSaverKey), std::string(kProgramFolderValue)))
            g->choices.installDir = v->asText();
    // Tested again because the registry value may be missing or empty.
    if (g->choices.installDir.empty()) g->choices.installDir = defaultInstallDir(g->choices.scope);
    if (g->choices.companionDir.empty()) g->choices.companionDir = defaultCompanionDir();
}

// ---- Page helpers ----

std::string itemText(HWND page, int id) {
    // Holds 260 characters and the terminator; longer text is cut.
    char buf[MAX_PATH + 1] = {};
    GetDlgItemTextA(page, id, buf, sizeof buf);
    return buf;
}
bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
void enable(HWND page, int id, bool on) { EnableWindow(GetDlgItem(page, id), on); }
void show(HWND page, int id, bool on) { ShowWindow(GetDlgItem(page, id), on ? SW_SHOW : SW_HIDE); }

// Posted, not sent: Windows applies its own button state while a page is being activated, and a
// posted message arrives after that. Buttons not named in the flags are switched off.
void setButtons(HWND page, DWORD buttons) { PostMessageA(GetParent(page), PSM_SETWIZBUTTONS, 0, buttons); }
void showCancel(HWND page, bool on) {
    // Cancel belongs to the sheet around the page, so it is looked up in the parent.
    if (HWND cancel = GetDlgItem(GetParent(page), IDCANCEL)) ShowWindow(cancel, on ? SW_SHOW : SW_HIDE);
}

// Refuses the page change (the result of PSN_WIZNEXT / PSN_WIZBACK).
INT_PTR refuse(HWND page) {
    // A dialog procedure's return value only says that the message was handled. The answer itself
    // goes into this slot, and -1 keeps the sheet on the same page.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, -1);
    return TRUE;
}

// checkFolder answers the text of the problem, or nothing when the folder will do. It works on the
// wizard's session, so a folder it makes is undone on Cancel.
bool folderFit(HWND page, const std::string& folder) {
    const std::string problem = checkFolder(*g->session, folder);
    if (problem.empty()) return true;
    MessageBoxA(page, problem.c_str(), "Invalid directory name!", MB_OK | MB_ICONERROR);
    return false;
}

void browse(HWND page, int editId) {
    BROWSEINFOA info{};
    info.hwndOwner = page;
    info.lpszTitle = "Select Destination Directory";
    // Only real file-system folders can be chosen. The new dialog style, which can also make
    // folders, needs the COM start in runSetupWizard.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    // Null means the user cancelled; the edit field keeps its text.
    if (!chosen) return;
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(chosen, path)) SetDlgItemTextA(page, editId, path);
    // The shell allocates the item list and leaves it to the caller to free.
    CoTaskMemFree(chosen);
}

// Reads the scope from the choices, not from the radio buttons, so the choices must be up to date
// first.
void showScopeNote(HWND page) {
    const char* note =
        g->choices.scope == Scope::User
            ? "The screen saver is placed in your own profile and set up for you only. No administrator rights are "
              "needed; other users of this computer do not get it."
            : g->elevated ? "The screen saver is placed in the System folder for every user of this computer."
                          : "The screen saver is placed in the System folder for every user of this computer. Windows "
                            "asks for administrator rights when you press Next.";
    SetDlgItemTextA(page, IDC_SCOPE_NOTE, note);
}

// Must run before the scope is changed, as it compares the field with the old scope's default. A
// field still showing the all-users default switches to the profile folder when "for me" is
// chosen, while a typed "D:\Savers" stays.
void scopeChosen(HWND page, Scope scope) {
    // A folder the user did not type follows the choice.
    if (sameText(itemText(page, IDC_INSTALL_DIR), defaultInstallDir(g->choices.scope)))
        SetDlgItemTextA(page, IDC_INSTALL_DIR, defaultInstallDir(scope).c_str());
    g->choices.scope = scope;
    showScopeNote(page);
}

// Leaving the first page for all users without the rights: Setup starts again
// with them. Answers whether this wizard goes on.
bool rightsForEveryone(HWND page) {
    // An installation for one user, or a Setup that already has the rights, passes straight on.
    if (g->choices.scope != Scope::Machine || g->elevated) return true;
    switch (relaunchElevated("")) {
    case Relaunch::Started:
        // The elevated Setup takes over; this one leaves without a trace.
        PropSheet_PressButton(GetParent(page), PSBTN_CANCEL);
        // The cancel press is only posted, so this answer first holds the page. The sheet then
        // closes, and runSetupWizard rolls back since nothing was installed.
        return false;
    case Relaunch::Refused:
    // A refusal and a failed start end alike, with the choice switched to this user only.
    case Relaunch::Failed:
        MessageBoxA(page,
                    "Installing for all users needs administrator rights, which were not given. Setup can install the "
                    "screen saver for you only instead: it then stays in your own profile.",
                    "Setup", MB_OK | MB_ICONINFORMATION);
        // Setting the buttons from code sends no click message, so scopeChosen has to be called by
        // hand.
        CheckRadioButton(page, IDC_FOR_EVERYONE, IDC_FOR_ME, IDC_FOR_ME);
        scopeChosen(page, Scope::User);
        // The user stays on the page, sees the changed choice and folder, and can press Next
        // again.
        return false;
    }
    return false;
}

// ---- The pages ----

// The check boxes a page stores into the choices when it is left.
struct FlagBox {
    int id;
    // A pointer to the member, so that leave can store a whole page in one loop.
    bool InstallChoices::*flag;
};
// A box added here must also be set in activate; otherwise leave stores its unset state over the
// choice.
constexpr FlagBox kOptionBoxes[] = {
    {IDC_DEFAULT_SAVER, &InstallChoices::setDefaultSaver},
    {IDC_ADD_LAUNCHER, &InstallChoices::addLauncher},
    {IDC_LOAD_PRESETS, &InstallChoices::loadPresets},
    {IDC_CONFIG_ON_DESKTOP, &InstallChoices::addConfigToDesktop},
    {IDC_SAVED_ON_DESKTOP, &InstallChoices::addSavedLinkToDesktop},
    {IDC_DEFAULT_256, &InstallChoices::default256Colours},
};
constexpr FlagBox kSoundBoxes[] = {
    {IDC_WANT_COMPANION, &InstallChoices::wantCompanion},
    {IDC_WANT_WINAMP, &InstallChoices::wantWinampPlugin},
    {IDC_COMPANION_CD, &InstallChoices::companionDefaultCd},
    {IDC_COMPANION_MEDIA, &InstallChoices::companionDefaultMedia},
};

// Runs each time a page is shown, also on the way back, so it sets every state from the choices
// and not from the controls' last look.
void activate(HWND page, int index) {
    Wizard& w = *g;
    switch (index) {
    case kDirectory:
        SetDlgItemTextA(page, IDC_INSTALL_DIR, w.choices.installDir.c_str());
        CheckRadioButton(page, IDC_FOR_EVERYONE, IDC_FOR_ME, w.choices.scope == Scope::User ? IDC_FOR_ME : IDC_FOR_EVERYONE);
        showScopeNote(page);
        setButtons(page, PSWIZB_NEXT);
        break;
    case kOptions:
        check(page, IDC_DEFAULT_SAVER, w.choices.setDefaultSaver);
        // An option whose part was not found is shown unchecked and disabled, and leave then
        // stores it as false.
        check(page, IDC_ADD_LAUNCHER, w.choices.addLauncher && w.optionals.launcher);
        enable(page, IDC_ADD_LAUNCHER, w.optionals.launcher);
        // A first installation always loads the presets.
        check(page, IDC_LOAD_PRESETS, w.choices.loadPresets || !w.settingsExisted);
        // Without earlier settings the box is checked and cannot be changed. A disabled box still
        // reports its check, so leave stores true.
        enable(page, IDC_LOAD_PRESETS, w.settingsExisted);
        check(page, IDC_CONFIG_ON_DESKTOP, w.choices.addConfigToDesktop);
        check(page, IDC_SAVED_ON_DESKTOP, w.choices.addSavedLinkToDesktop);
        check(page, IDC_DEFAULT_256, w.choices.default256Colours);
        setButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
        showCancel(page, true);
        break;
    case kSound: {
        check(page, IDC_COMPANION_CD, w.choices.companionDefaultCd);
        check(page, IDC_COMPANION_MEDIA, w.choices.companionDefaultMedia);
        check(page, IDC_WANT_WINAMP, w.choices.wantWinampPlugin && w.optionals.winampPlugin);
        // There are three cases. With the companion found, its box follows the choice. With only
        // the Winamp plug-in found, the plug-in's controls take the page over. With neither, the
        // companion's controls stay in view but disabled.
        if (w.optionals.companion) {
            check(page, IDC_WANT_COMPANION, w.choices.wantCompanion);
        } else {
            if (w.optionals.winampPlugin) {
                for (int id : {IDC_WANT_COMPANION, IDC_COMPANION_CD, IDC_COMPANION_MEDIA, IDC_COMPANION_DIR,
                               IDC_COMPANION_BROWSE, IDC_COMPANION_TEXT, IDC_COMPANION_GROUP})
                    show(page, id, false);
                for (int id : {IDC_WINAMP_TEXT, IDC_WANT_WINAMP, IDC_WINAMP_GROUP}) show(page, id, true);
            }
            // Unchecked as well as disabled, so that leave stores false and the installation is
            // not asked for a companion that was not found.
            for (int id : {IDC_WANT_COMPANION, IDC_COMPANION_CD, IDC_COMPANION_MEDIA}) check(page, id, false);
            for (int id : {IDC_WANT_COMPANION, IDC_COMPANION_CD, IDC_COMPANION_MEDIA, IDC_COMPANION_DIR,
                           IDC_COMPANION_BROWSE})
                enable(page, id, false);
        }
        SetDlgItemTextA(page, IDC_COMPANION_DIR, w.choices.companionDir.c_str());
        setButtons(page, PSWIZB_BACK | PSWIZB_NEXT);
        showCancel(page, true);
        break;
    }
    case kProgress:
        // Next is offered only after a successful installation, so the last page cannot be reached
        // without one. Once installed, Back goes too.
        setButtons(page, w.installed ? PSWIZB_NEXT : PSWIZB_BACK);
        showCancel(page, !w.installed);
        break;
    case kConfigure:
        // The work is done by now, so there is nothing to go back to or cancel.
        setButtons(page, PSWIZB_FINISH);
        showCancel(page, false);
        break;
    }
}

// PSN_WIZNEXT and PSN_WIZBACK alike; false refuses the change.
bool leave(HWND page, int index, bool forward) {
    Wizard& w = *g;
    switch (index) {
    case kDirectory:
        // The folder and scope are stored before the checks below, which read the scope from the
        // choices.
        w.choices.installDir = itemText(page, IDC_INSTALL_DIR);
        w.choices.scope = checked(page, IDC_FOR_ME) ? Scope::User : Scope::Machine;
        // Rights are asked for only on the way forward, and before the folder check, which may
        // need to create a folder that this process has no right to make.
        if (forward && !rightsForEveryone(page)) return false;
        return folderFit(page, w.choices.installDir);
    case kOptions:
        for (const FlagBox& box : kOptionBoxes) w.choices.*box.flag = checked(page, box.id);
        return true;
    case kSound:
        for (const FlagBox& box : kSoundBoxes) w.choices.*box.flag = checked(page, box.id);
        // Stored even when the companion is not wanted, so the field keeps its text if the user
        // comes back.
        w.choices.companionDir = itemText(page, IDC_COMPANION_DIR);
        // The companion's folder is made only for a companion that is installed.
        return !(w.optionals.companion && w.choices.wantCompanion) || folderFit(page, w.choices.companionDir);
    // The last two pages hold no answers to store.
    default: return true;
    }
}

// Runs the whole installation inside the button's click and returns when it is finished or has
// failed.
void install(HWND page) {
    Wizard& w = *g;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Cancel and Install are put out of reach first. A message box shown by the hooks handles
    // messages, so a second click could otherwise start the installation again from within itself.
    showCancel(page, false);
    enable(page, IDC_INSTALL, false);
    WizardHooks hooks(page);
    const InstallResult result = runInstallation(*w.session, w.choices, w.places, hooks);
    SetCursor(old);
    if (!result.ok) {
        // The bar and the status text go back to the start, and the buttons return so that the
        // user can try again or cancel. The session is kept for either.
        hooks.status("", 0);
        MessageBoxA(page, result.message.c_str(), "Install Problem...", MB_OK | MB_ICONERROR);
        showCancel(page, true);
        enable(page, IDC_INSTALL, true);
        return;
    }
    // From here on closing the wizard no longer rolls back, and activate shows the progress page
    // as finished.
    w.installed = true;
    SetDlgItemTextA(page, IDC_PROGRESS_TEXT, "Press the 'Next' button (below) to proceed...");
    setButtons(page, PSWIZB_NEXT);
}

void paintPicture(const DRAWITEMSTRUCT& item) {
    // Loaded as a DIB section because only such a bitmap lets its colour table be read below.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(g->instance, MAKEINTRESOURCEA(IDB_WIZARD_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return;
    HDC source = CreateCompatibleDC(item.hDC);
    // The colour table is read through the device context, so the bitmap must be selected first.
    HGDIOBJ oldBitmap = SelectObject(source, bitmap);
    // The picture's own colour table is its palette, so it looks right in 256 colours.
    std::array<RGBQUAD, 256> table{};
    // Answers 0 for a picture without a colour table, such as a 24-bit one. It is then drawn
    // without a palette.
    const UINT n = GetDIBColorTable(source, 0, 256, table.data());
    // LOGPALETTE has room for one entry; the 255 that follow it in memory make up the 256 a full
    // table needs.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[255];
    } pal{};
    // The version number Windows expects in a logical palette.
    pal.head.palVersion = 0x300;
    pal.head.palNumEntries = static_cast<WORD>(n);
    for (UINT i = 0; i < n; ++i)
        pal.head.palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    HPALETTE palette = n ? CreatePalette(&pal.head) : nullptr;
    HPALETTE oldPalette = palette ? SelectPalette(item.hDC, palette, FALSE) : nullptr;
    // Selecting a palette does not change the display's colours; realising it does, so this comes
    // before the drawing.
    if (palette) RealizePalette(item.hDC);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    // When shrinking, this mode drops rows and columns instead of mixing their bits, which would
    // spoil the colours.
    SetStretchBltMode(item.hDC, COLORONCOLOR);
    const RECT& r = item.rcItem;
    StretchBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, info.bmWidth, info.bmHeight,
               SRCCOPY);
    if (palette) {
        // An object still selected in a device context must not be deleted, so the old palette
        // goes back first. The same holds for the bitmap below.
        SelectPalette(item.hDC, oldPalette, FALSE);
        DeleteObject(palette);
    }
    SelectObject(source, oldBitmap);
    DeleteDC(source);
    DeleteObject(bitmap);
}

INT_PTR CALLBACK pageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    // Zero until WM_INITDIALOG stores the real index, so any message before that sees kDirectory.
    const int index = static_cast<int>(GetWindowLongPtrA(page, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        // Keeps the index makePage put into lParam with the window, where later messages find it.
        SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam);
        fillDefaults();
        // Read from lParam again, because "index" was taken before the slot was filled.
        if (reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam == kProgress)
            SendDlgItemMessageA(page, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wp == IDC_WIZARD_PICTURE) {
            paintPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        switch (hdr->code) {
        case PSN_SETACTIVE:
            activate(page, index);
            // Zero accepts the activation; another value would send the sheet to a different page
            // or refuse this one.
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            return TRUE;
        case PSN_WIZNEXT:
        case PSN_WIZBACK:
            // Next and Back share one path, and the flag tells leave which way the user is going.
            if (!leave(page, index, hdr->code == PSN_WIZNEXT)) return refuse(page);
            SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
            return TRUE;
        default: break;
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_INSTALL_BROWSE: browse(page, IDC_INSTALL_DIR); return TRUE;
        case IDC_COMPANION_BROWSE: browse(page, IDC_COMPANION_DIR); return TRUE;
        case IDC_FOR_EVERYONE: scopeChosen(page, Scope::Machine); return TRUE;
        case IDC_FOR_ME: scopeChosen(page, Scope::User); return TRUE;
        case IDC_WANT_COMPANION: {
            // The button has already changed its own state when the click arrives, so this is the
            // new one.
            const bool on = checked(page, IDC_WANT_COMPANION);
            for (int id : {IDC_COMPANION_CD, IDC_COMPANION_MEDIA}) {
                enable(page, id, on);
                // Turning the companion on also selects both of its defaults, and turning it off
                // clears them, so no default is stored for a companion that is not wanted.
                check(page, id, on);
            }
            for (int id : {IDC_COMPANION_DIR, IDC_COMPANION_BROWSE}) enable(page, id, on);
            return TRUE;
        }
        case IDC_INSTALL: install(page); return TRUE;
        case IDC_LAUNCH: {
            // The path is put in quotes because it may hold spaces: C:\My Savers\a.scr becomes
            // "C:\My Savers\a.scr" /C. Screen savers take /C as the request to show their
            // settings.
            std::string command = "\"";
            command += saverTarget(g->choices, g->places);
            command += "\" /C";
            WinExec(command.c_str(), SW_SHOWNORMAL);
            return TRUE;
        }
        // Opens the Display control panel at its page 1, counted from 0, which is the screen
        // saver's.
        case IDC_CONFIGURE: WinExec("control.exe desk.cpl,,1", SW_SHOWNORMAL); return TRUE;
        case IDC_WIZARD_HELP: {
            const std::string help = joinPath(g->places.windowsDir, kHelpFile);
            // Checked first so that a missing help file gives a clear message and not a shell
            // error.
            if (g->system.fileExists(help)) ShellExecuteA(page, "open", help.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            else
                MessageBoxA(page, ("The help file \"" + help + "\" is not installed, so there is no help to show.").c_str(),
                            "Help", MB_OK | MB_ICONINFORMATION);
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    // Tells Windows the message was not handled here, so the dialog's default treatment follows.
    return FALSE;
}

PROPSHEETPAGEA makePage(HINSTANCE instance, const char* templ, const char* title, int index) {
    PROPSHEETPAGEA p{};
    p.dwSize = sizeof p;
    // The title and icon fields are read only because these flags are set.
    p.dwFlags = PSP_USETITLE | PSP_USEICONID;
    p.hInstance = instance;
    p.pszTemplate = templ;
    p.pszIcon = MAKEINTRESOURCEA(100);
    p.pszTitle = title;
    p.pfnDlgProc = pageProc;
    // Comes back in WM_INITDIALOG and is the only thing that tells the pages apart.
    p.lParam = index;
    return p;
}

// The files to install are looked for in the folder of the running Setup, wherever it was started
// from.
InstallPlaces findPlaces() {
    InstallPlaces p;
    p.setupFile = modulePath();
    p.sourceDir = std::string(folderPart(p.setupFile));
    p.systemDir = systemFolder();
    p.windowsDir = windowsFolder();
    p.programsDir = specialFolder(CSIDL_PROGRAMS);
    p.desktopDir = specialFolder(CSIDL_DESKTOPDIRECTORY);
    p.startupDir = specialFolder(CSIDL_STARTUP);
    return p;
}

} // namespace

void runSetupWizard(HINSTANCE instance, HWND owner) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    // The progress bar's window class must be registered before a page that uses it is created.
    InitCommonControlsEx(&controls);
    // The shell links and the folder dialog need COM on this thread; the matching CoUninitialize
    // is at the end.
    if (FAILED(CoInitialize(nullptr))) return;
    Wizard wizard;
    g = &wizard;
    wizard.instance = instance;
    // Asked before the session exists, so the answer describes the computer as it was found.
    wizard.settingsExisted = wizard.system.keyExists(Hive::CurrentUser, std::string(kSaverKey));
    wizard.session = std::make_unique<Installer>(wizard.system);
    wizard.places = findPlaces();
    wizard.optionals = findOptionals(wizard.system, wizard.places.sourceDir);
    wizard.elevated = runsElevated();

    // The order here is the order in which the sheet shows the pages, and it must agree with the
    // Page values passed in.
    std::array<PROPSHEETPAGEA, kPageCount> pages = {
        makePage(instance, "DLGDIRECTORY", "The Iridescent Screen Saver -- Directory", kDirectory),
        makePage(instance, "DLGLUMIO", "The Iridescent Screen Saver -- Install Options", kOptions),
        makePage(instance, "DLGAURPRO", "The Iridescent Screen Saver -- Sound Sync Options", kSound),
        makePage(instance, "DLGPROGRESS", "Installing...", kProgress),
        makePage(instance, "DLGCONFIGURE", "The Iridescent Screen Saver -- Configure", kConfigure),
    };
    // Kept in a variable because the header holds only a pointer to its text while the sheet is
    // open.
    const std::string caption = wizardCaption();
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE says that ppsp points to page structures and not to handles made
    // beforehand.
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(100);
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.ppsp = pages.data();
    // Returns only when the sheet is closed, so the wizard, the pages and the caption on this
    // stack outlive their use.
    PropertySheetA(&header);
    // Finish or Cancel: what is not installed leaves no trace.
    if (!wizard.installed) wizard.session->rollback();
    // The wizard is about to go out of scope, so the pointer must not outlast it.
    g = nullptr;
    CoUninitialize();
}

} // namespace lumio::setup

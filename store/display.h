#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "framework/module.h"
#include "palette/engine.h"

namespace lumio {

// Display names with a fixed role.
inline constexpr std::string_view kActiveValue = "Active";
inline constexpr std::string_view kTestingDisplay = "Testing Current Settings";
inline constexpr std::string_view kPreviewDisplay = "Preview";
inline constexpr std::string_view kSoundDisplay = "[R] Saved Sound Settings";
// The settings value kept while the factory displays are being made.
inline constexpr std::string_view kFactorySetPendingValue = "FactorySetPending";
inline constexpr uint32_t kDisplayMagic = 1107313153;
inline constexpr int kFactoryKindCount = 17; // "[D] Bezier" .. "[D] Cube"
// What one display may hold; a file with more loads this much, with a warning.
// The configuration pages show a few hundred modules at most in practice.
inline constexpr int kMaxDisplayModules = 1000;
inline constexpr std::size_t kMaxSequenceItems = 10000;

// One entry of the sequencer list.
struct SequenceItem {
    std::array<char, 128> name{}; // up to 127 characters
    int32_t seconds = 16;
    int32_t clearFlag = 1;
};

struct SequenceList {
    std::vector<SequenceItem> items;
    int32_t orderedPlay = 0;
    int32_t position = 0; // the next item to play
};

// The display being run or edited: its modules (the 23 kind lists with their
// in-use flags), its palette settings (fields of the palette engine), the
// sequencer list, "ClearFirst" and its name.
struct Display {
    ModuleLists modules;
    SequenceList sequence;
    int32_t clearFirst = 1;
    std::array<char, kPathSize> currentDisplayName{};
    // F3 of the saver: a save writes the colours shown instead of the custom ones.
    int32_t liveCustomPalette = 0;

    // The palette engine the display's palette settings live in: the run's
    // (modules.environment.palette) or, without one, an engine of its own.
    PaletteEngine& palette();

    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

private:
    std::unique_ptr<PaletteEngine> ownPalette_;
};

// The process's display.
Display& currentDisplay();
// The display these module lists belong to; none for lists of no display.
// How a module that switches displays finds its own.
Display* displayOf(const ModuleLists& lists);

// How a PlugIn module's library is loaded (the plug-in host installs it);
// answers non-zero on success. With none installed, plug-in modules fail to load.
using PluginLoader = int32_t (*)(ModuleContext&);
void setPluginLoader(PluginLoader loader);
// The system's "something was refused" beep (MessageBeep(0)); none is silent.
void setStoreBeep(void (*beep)());
// Where the store tells the user what it could not do or left out, in plain
// words: a full disk, a folder that cannot be written, a display cut to its
// limits, a folder value that is not used. None installed: silent.
void setStoreReport(void (*report)(std::string_view message));
// Says one such message through it (also for the runtime's own use of the store).
void reportStoreProblem(std::string_view message);

// ---- Registry layout (older displays, read once and deleted) ----
bool RegistryDisplayExists(std::string_view name);
int32_t LoadRegistryDisplay(std::string_view name, Display& display = currentDisplay());
int32_t DeleteRegistryDisplay(std::string_view name);

// ---- Settings files ----
// Replaces every character outside A-Z a-z 0-9 and "$%'-_@ ~`!(){.}^#&+,;=[]" by "_".
void CleanDisplayName(std::string& name);
std::string DisplayPath(std::string_view name);
bool SaveDisplayFile(std::string name, std::string_view folder, Display& display = currentDisplay());
bool SaveDisplay(std::string name, Display& display = currentDisplay());
int32_t LoadDisplayFile(std::string_view name, Display& display = currentDisplay());
bool DeleteDisplayFile(std::string_view name);
bool DisplayFileExists(std::string_view name);
bool AnyDisplayFileExists();
// Names of the display files in the settings folder, in file-system order.
std::vector<std::string> ListDisplayNames();
bool IsOldDisplayFile(const std::string& path);
bool ImportOldDisplayFile(std::string_view name, const std::string& path);
// An older-format file into the display, through the registry layout under
// `name`, held in memory only; a registry display of that name is deleted,
// as an import would replace it. `whole` (when given) says whether the file
// held whole records only, so a conversion of it loses nothing.
bool LoadOldDisplayFile(std::string_view name, const std::string& path, Display& display = currentDisplay(),
                        bool* whole = nullptr);
bool HasRandomModule(std::string_view name);
bool HasSequencer(std::string_view name);
// The file text a save would write, for tests and tools.
std::string DisplayFileText(Display& display);

// The import of one file (the dialog asks before overwriting a registry
// display of the same name): an older-format file through the registry
// layout, a current one copied into the settings folder; then loaded. The
// display takes the file's cleaned name. A full disk or a folder that cannot
// be written is reported.
bool ImportDisplayFile(const std::string& path, Display& display = currentDisplay());
// The paths of an open-file dialog's answer: one path, or (multiple
// selection) the folder followed by zero-terminated names, ended by an empty
// name. (The blank-separated form of NT builds before 1381 is not read: a
// single path with blanks would be torn apart by it.)
std::vector<std::string> SplitFileSelection(std::string_view buffer);
// Imports each path in turn; answers how many succeeded (a failed one does
// not stop the others).
int ImportDisplayFiles(const std::vector<std::string>& paths, Display& display = currentDisplay());
// Save As: the chosen path split into folder and base name.
bool SaveDisplayAs(const std::string& path, Display& display = currentDisplay());
// The snapshot "Capture #n" of the running display: every module but Random
// frozen at its current control values. "Active" stays; the display runs on.
// Answers the name, or empty (and a report) when it could not be saved.
std::string CaptureDisplay(Display& display = currentDisplay());

// The sequencer list of a display file section; answers whether it held more
// than kMaxSequenceItems (the rest is left out).
bool ReadSequenceSection(const class Profile& profile, std::string_view section, SequenceList& list);

// ---- Start and tests ----
// A factory display: one module of the kind with its default controls, the
// default palette, saved under the name (which becomes "Active"). The
// display is left holding it.
bool SaveFactoryDisplay(int32_t kind, std::string name, Display& display = currentDisplay());
// The start of every role: stale temporary files go, sound options, the
// factory displays when the settings folder holds none (also on a first run
// without an installer; all of them or, with a report, none), the active
// display loaded (or "[R] Saved Sound Settings"), the options read.
void StartDisplayStore(Display& display = currentDisplay());
// Saves the display as "Testing Current Settings" (making it "Active") after
// noting the active name; FinishTest deletes it and restores that name.
bool TestCurrentDisplay(Display& display = currentDisplay());
void FinishTest();

} // namespace lumio

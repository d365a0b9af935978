#pragma once
// The "Edit Displays" page: the second list of displays, "Clear", the
// interactive preview, the tree of the edited display (its palette and its
// modules) with the panel each item opens, the display menu (import, delete,
// add a module or a plug-in), removing a module, Save and Save As. The page
// also keeps what its panels remember for the whole configuration: the
// palette channel being edited, the custom palette editor's state and each
// module panel's page.
//
// After a command that changes the display's modules or loads another
// display the view shows the tree again (`tree()`, whose revision changes)
// and reopens the panel of the selected item.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/session.h"
#include "palette/custom_palette.h"

namespace lumio::config {

// What a tree item is; module items also carry their kind.
enum class TreeTag { Root, Palette, Standard, Custom, Modules, Module };
// The panel a tree item opens.
enum class PanelKind { RootInfo, PaletteInfo, ModuleInfo, StandardPalette, CustomPalette, Module, Bitmap, Sequencer };

struct TreeItem {
    std::string text;
    TreeTag tag = TreeTag::Root;
    int kind = -1;   // module items: the module's kind
    int parent = -1; // index of the parent item; -1 for the root
};

// The items in the order a tree view inserts them: the root (the "Active"
// display's name), "Palette" with "Standard" and "Custom", "Modules" with
// every module's instance name, kinds in kind order, instances in list order.
struct DisplayTree {
    std::vector<TreeItem> items;
    uint32_t revision = 0;
    // The module items' indices in `items`.
    std::vector<std::size_t> moduleItems() const;
    // The index of the item with that tag (the first one), or of the module
    // of that name; -1 when there is none.
    int find(TreeTag tag) const;
    int findModule(std::string_view name) const;
};

PanelKind panelFor(const TreeItem& item);
// The help code an overview panel opens; 0 for the other panels.
int overviewHelpCode(PanelKind panel);

// The display menu's commands.
inline constexpr int kMenuImport = 1054;
inline constexpr int kMenuDelete = 1077;
inline constexpr int kMenuAddModule = 3101; // + kind
inline constexpr int kMenuPlugin = 3001;    // + n, the n-th plug-in
inline constexpr std::string_view kImportMenuText = "&Import *.LUM File(s)...";
inline constexpr std::string_view kDeleteMenuText = "&Delete current display";
inline constexpr std::string_view kAddModuleMenuText = "&Add Module";
inline constexpr std::string_view kPluginsMenuText = "Plug-Ins";
inline constexpr std::string_view kDefaultSaveName = "Scratch";
inline constexpr std::string_view kReplaceCaption = "Replace Existing Settings?";
inline constexpr std::string_view kBadDisplayCaption = "Import Displays";

// "&Add Module": every kind in kind order but PlugIn (its place is the
// "Plug-Ins" submenu, present when a plug-in exists), Sequencer and Random
// only while the display has none of them.
struct DisplayMenu {
    std::vector<int> kinds;
    std::vector<std::string> plugins; // file names in the plug-in folder
};

class EditDisplaysPage {
public:
    // `updateTimer` is the page's preview-update timer (666).
    EditDisplaysPage(ConfigSession& session, ViewTimer& updateTimer);

    void init();
    void activated() { session_.activated(); }
    // PSN_SETACTIVE: another display chosen on another page while this one
    // was hidden; answers whether the tree was built again (the panel closes).
    bool setActive();
    void killActive() { nameAtLeave_ = std::string(session_.displays().selected()); }
    // PSN_APPLY: the sheet closes with OK only when unsaved edits may go.
    bool mayApply() { return session_.confirmDiscard(); }
    // The page's window is going: the interactive preview goes with it.
    void destroyed() { session_.interactivePreview().close(); }

    // A display chosen in the page's list; No to the question keeps the
    // edited one.
    void chooseDisplay(std::string_view name);
    // "Clear": the display's "ClearFirst".
    void setClearFirst(bool on);
    bool clearFirst() const { return session_.display().clearFirst != 0; }
    // "Interactive...": opens the interactive preview, or closes it.
    void toggleInteractivePreview() { session_.interactivePreview().toggle(); }
    // F10 in the tree shows the "Interactive..." button.
    void revealInteractiveButton() { interactiveShown_ = true; }
    bool interactiveButtonShown() const { return interactiveShown_; }
    bool saveEnabled() const { return session_.displayChanged(); }
    void help() { session_.openHelpTopic(help_code::editDisplays); }
    void testAll() { session_.testCurrentDisplay(); }

    // ---- the tree
    const DisplayTree& tree() const { return tree_; }
    void buildTree();
    // The module a module item names (searching every kind).
    ModuleContext* findModule(std::string_view name) const;

    // ---- the display menu
    DisplayMenu menu() const;
    // Adds a module of the kind; answers it (none for a kind the menu does
    // not offer). The tree is built again.
    ModuleContext* addModule(int kind);
    // Adds a PlugIn module for that library (a file name in the plug-in
    // folder) and loads it; a library that fails to load stays listed.
    ModuleContext* addPlugin(std::string_view fileName);
    // Delete on a module item: the module goes, the others of every kind are
    // numbered again, the kind's flag is cleared when none is left.
    bool removeModule(std::string_view name);
    // "&Import *.LUM File(s)...": after the question about unsaved edits,
    // each file in turn; a file that is no display file is named in a
    // message and left out. The last one imported is edited. Answers how
    // many were imported.
    int importFiles(const std::vector<std::string>& paths);
    // "&Delete current display": the listed display goes (its file too, no
    // question) and the one before it in the list is edited (the next one
    // for the first). The last display deleted leaves no "Active" and the
    // display still being edited, unsaved.
    bool deleteCurrentDisplay();

    // ---- saving
    // "&Save": under the list's name ("Scratch" when none); an existing
    // display is replaced only after the question.
    bool save();
    bool save(std::string name);
    // "Save &As...": to the chosen path; saved into the settings folder it is
    // listed and edited under its new name.
    bool saveAs(const std::string& path);

    // ---- what the panels remember
    int& paletteChannel() { return paletteChannel_; }
    PaletteEditState& paletteEdit() { return paletteEdit_; }
    int& modulePage(const ModuleContext& module) { return modulePages_[&module]; }
    ViewTimer& updateTimer() { return updateTimer_; }
    ConfigSession& session() { return session_; }

private:
    void commonTail(std::string_view name);

    ConfigSession& session_;
    ViewTimer& updateTimer_;
    DisplayTree tree_;
    std::string nameAtLeave_;
    bool interactiveShown_ = false;
    int paletteChannel_ = 0;
    PaletteEditState paletteEdit_{};
    std::map<const ModuleContext*, int> modulePages_;
};

} // namespace lumio::config

/*
 * Carries out the page's commands on the session's one edited display and keeps the tree in step
 * with it. A command that loads another display or changes its modules ends by marking the display
 * changed or unchanged and calling buildTree, which makes a whole new tree with a higher revision.
 * The list of displays is shared with other pages, so the page notes the selected name when it is
 * left and compares it on return. Loading over unsaved edits asks confirmDiscard first.
 */
#include "config/edit_displays_page.h"

#include <set>

#include "modules/plugin.h"
#include "platform/files.h"
#include "store/profile.h"
#include "store/settings.h"

namespace lumio::config {

namespace {

// A file an import may take: the older binary form, or a settings file that
// says it is a display. Anything else would be copied in as a display that
// loads as nothing.
bool isDisplayFile(const std::string& path) {
    if (IsOldDisplayFile(path)) return true;
    Profile p;
    return p.load(path) && p.getInt("Header", "Magic", 0) == kDisplayMagic;
}

// Import and Save As both list and select a file under this name, so the two steps can't disagree
// about it.
std::string cleanedBaseName(std::string_view path) {
    std::string name(baseNameOf(path));
    CleanDisplayName(name);
    return name;
}

} // namespace

std::vector<std::size_t> DisplayTree::moduleItems() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].tag == TreeTag::Module) out.push_back(i);
    return out;
}

int DisplayTree::find(TreeTag tag) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].tag == tag) return static_cast<int>(i);
    return -1;
}

int DisplayTree::findModule(std::string_view name) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].tag == TreeTag::Module && items[i].text == name) return static_cast<int>(i);
    return -1;
}

PanelKind panelFor(const TreeItem& item) {
    switch (item.tag) {
    case TreeTag::Root: return PanelKind::RootInfo;
    case TreeTag::Palette: return PanelKind::PaletteInfo;
    case TreeTag::Standard: return PanelKind::StandardPalette;
    case TreeTag::Custom: return PanelKind::CustomPalette;
    case TreeTag::Modules: return PanelKind::ModuleInfo;
    case TreeTag::Module:
        return item.kind == kKindBitmap      ? PanelKind::Bitmap
               : item.kind == kKindSequencer ? PanelKind::Sequencer
                                             : PanelKind::Module;
    }
    // Reached only by a tag value outside the enumeration.
    return PanelKind::RootInfo;
}

int overviewHelpCode(PanelKind panel) {
    switch (panel) {
    case PanelKind::RootInfo: return help_code::createDisplay;
    case PanelKind::PaletteInfo: return help_code::standardPalette;
    case PanelKind::ModuleInfo: return help_code::modules;
    default: return 0;
    }
}

EditDisplaysPage::EditDisplaysPage(ConfigSession& session, ViewTimer& updateTimer)
    : session_(session), updateTimer_(updateTimer) {}

void EditDisplaysPage::init() {
    // Hands the flag on as it stands, so unsaved edits stay marked when the page opens.
    session_.markDisplayChanged(session_.displayChanged(), updateTimer_);
    nameAtLeave_ = std::string(session_.displays().selected());
    buildTree();
}

bool EditDisplaysPage::setActive() {
    // nameAtLeave_ was set by init or killActive. Choosing another display elsewhere and then the
    // first one again counts as no change, and the tree stays.
    const bool other = session_.displays().selected() != nameAtLeave_;
    if (other) buildTree();
    session_.markDisplayChanged(session_.displayChanged(), updateTimer_);
    return other;
}

void EditDisplaysPage::chooseDisplay(std::string_view name) {
    if (!session_.confirmDiscard()) {
        // The list box may already show the new choice, so the shared selection goes back to the
        // edited display.
        session_.displays().select(session_.editedName());
        return;
    }
    session_.selectListedDisplay(name);
    session_.markDisplayChanged(false, updateTimer_);
    buildTree();
    if (session_.interactivePreview().isOpen()) session_.schedulePreviewUpdate(updateTimer_);
}

void EditDisplaysPage::setClearFirst(bool on) {
    session_.display().clearFirst = on ? 1 : 0;
    session_.markDisplayChanged(true, updateTimer_);
}

void EditDisplaysPage::buildTree() {
    DisplayTree t;
    // Counted on from the old tree, since the new one replaces it whole at the end; a view
    // comparing revisions would miss a restart from 0.
    t.revision = tree_.revision + 1;
    const std::string rootName = GetSaverString(kActiveValue).value_or(std::string(session_.editedName()));
    // The last number is the parent's index, so the order of these lines matters: the root is 0,
    // "Palette" 1, "Standard" 2, "Custom" 3 and "Modules" 4. A new item put in between would shift
    // the parents written as numbers.
    t.items.push_back({rootName, TreeTag::Root, -1, -1});
    t.items.push_back({"Palette", TreeTag::Palette, -1, 0});
    t.items.push_back({"Standard", TreeTag::Standard, -1, 1});
    t.items.push_back({"Custom", TreeTag::Custom, -1, 1});
    const int modules = static_cast<int>(t.items.size());
    t.items.push_back({"Modules", TreeTag::Modules, -1, 0});
    std::set<const ModuleContext*> present;
    session_.display().modules.forEach([&](const ModuleContext& m) {
        t.items.push_back({std::string(m.nameText()), TreeTag::Module, m.kind, modules});
        present.insert(&m);
    });
    // Pages of modules that have gone are forgotten (their records may be reused).
    std::erase_if(modulePages_, [&](const auto& entry) { return !present.contains(entry.first); });
    tree_ = std::move(t);
}

ModuleContext* EditDisplaysPage::findModule(std::string_view name) const {
    ModuleContext* found = nullptr;
    session_.display().modules.forEach([&](ModuleContext& m) {
        // The walk goes on after a hit, so the test on found keeps the first match.
        if (!found && m.nameText() == name) found = &m;
    });
    return found;
}

DisplayMenu EditDisplaysPage::menu() const {
    DisplayMenu menu;
    const ModuleLists& lists = session_.display().modules;
    for (int k = 0; k < kKindCount; ++k) {
        if (k == kKindPlugIn) continue;
        if ((k == kKindSequencer || k == kKindRandom) && lists.first(k)) continue;
        menu.kinds.push_back(k);
    }
    menu.plugins = listPlugins();
    return menu;
}

ModuleContext* EditDisplaysPage::addModule(int kind) {
    // Checks against the menu as it would be now, so a second Sequencer is refused even if the
    // view still offers it.
    const DisplayMenu offered = menu();
    if (std::find(offered.kinds.begin(), offered.kinds.end(), kind) == offered.kinds.end()) return nullptr;
    // The qualifier is needed: inside the class the plain name would find this member instead of
    // the free function.
    ModuleContext* m = lumio::addModule(session_.display().modules, kind);
    if (!m) return nullptr;
    buildTree();
    session_.markDisplayChanged(true, updateTimer_);
    return m;
}

ModuleContext* EditDisplaysPage::addPlugin(std::string_view fileName) {
    ModuleContext* m = lumio::addModule(session_.display().modules, kKindPlugIn);
    if (!m) return nullptr;
    // loadPlugin gets nothing but the module, so the file name has to be in it before the call.
    copyBounded(m->pluginPath, fileName);
    // A library that fails is reported by the loader and listed all the same.
    loadPlugin(*m);
    buildTree();
    session_.markDisplayChanged(true, updateTimer_);
    return m;
}

bool EditDisplaysPage::removeModule(std::string_view name) {
    ModuleContext* m = findModule(name);
    if (!m) return false;
    // Kept beforehand, because m may not be used once the module is removed.
    const int kind = m->kind;
    ModuleLists& lists = session_.display().modules;
    lumio::removeModule(lists, name);
    if (!lists.first(kind)) lists.inUse[static_cast<std::size_t>(kind)] = 0;
    buildTree();
    session_.markDisplayChanged(true, updateTimer_);
    return true;
}

int EditDisplaysPage::importFiles(const std::vector<std::string>& paths) {
    // Asked once before the loop, since each import loads into the edited display and would
    // overwrite unsaved edits.
    if (paths.empty() || !session_.confirmDiscard()) return 0;
    int imported = 0;
    bool attempted = false;
    std::string last;
    for (const std::string& path : paths) {
        if (!isDisplayFile(path)) {
            session_.host().showMessage(path + " is not a display file; it was not imported.", kBadDisplayCaption);
            continue;
        }
        // Tells files that were refused from files that failed while loading. If all were refused,
        // the edited display was never touched and needs no reload.
        attempted = true;
        if (!ImportDisplayFile(path, session_.display())) continue;
        ++imported;
        last = cleanedBaseName(path);
        session_.displays().add(last);
    }
    if (imported == 0) {
        // A failed import may have loaded part of a file: the edited display
        // comes back as it is stored.
        if (attempted) session_.selectListedDisplay(session_.editedName());
        return 0;
    }
    // Loads the last success by name even when a later file failed: with a good first file and a
    // broken second, the first one is edited, not what the second left behind.
    commonTail(last);
    return imported;
}

bool EditDisplaysPage::deleteCurrentDisplay() {
    DisplayList& list = session_.displays();
    // A copy, because removing the name clears the selection that selected() views.
    const std::string name(list.selected());
    // The position has to be taken before the removal; an empty selection normally has none, and
    // then nothing is deleted.
    const std::optional<std::size_t> at = list.indexOf(name);
    if (!at) return false;
    DeleteDisplayFile(name);
    list.remove(name);
    if (list.names().empty()) {
        // Nothing is left to be "Active"; the display stays, unsaved.
        SetSaverValue(kActiveValue, kRegSz, {});
        session_.markDisplayChanged(true, updateTimer_);
        buildTree();
        return true;
    }
    // Indexes the list after the removal. From A, B, C, deleting B (1) goes to 0, which is A;
    // deleting A (0) stays at 0, which is now B.
    commonTail(list.names()[*at == 0 ? 0 : *at - 1]);
    return true;
}

void EditDisplaysPage::commonTail(std::string_view name) {
    // Loading comes first, because buildTree reads the modules of the session's display; a freshly
    // loaded display has no unsaved edits, hence the false.
    session_.selectListedDisplay(name);
    session_.markDisplayChanged(false, updateTimer_);
    buildTree();
}

// Passes a copy, as saving may change the selection the view points to.
bool EditDisplaysPage::save() { return save(std::string(session_.displays().selected())); }

bool EditDisplaysPage::save(std::string name) {
    if (name.empty()) name = kDefaultSaveName;
    // Cleaned before the lookup, so the question, the file and the list all use the same name.
    CleanDisplayName(name);
    DisplayList& list = session_.displays();
    if (list.contains(name) &&
        !session_.host().askYesNo("Are you sure you want to overwrite the existing settings for " + name + "?",
                                  kReplaceCaption, QuestionIcon::Question))
        return false;
    // The list, the display's name and the changed mark are touched only after a successful write,
    // so after a failure the edits still count as unsaved.
    if (!SaveDisplay(name, session_.display())) {
        session_.host().beep();
        return false;
    }
    // Must come before select, which selects nothing for a name that isn't listed.
    list.add(name);
    list.select(name);
    copyBounded(session_.display().currentDisplayName, name);
    session_.markDisplayChanged(false, updateTimer_);
    buildTree();
    return true;
}

bool EditDisplaysPage::saveAs(const std::string& path) {
    if (!SaveDisplayAs(path, session_.display())) {
        session_.host().beep();
        return false;
    }
    // Folders are compared without regard to case. A file saved elsewhere is not listed and the
    // display keeps its name, but the changed mark is cleared either way.
    if (samePathNoCase(folderOf(path), SettingsFolder())) {
        const std::string name = cleanedBaseName(path);
        session_.displays().add(name);
        session_.displays().select(name);
        copyBounded(session_.display().currentDisplayName, name);
    }
    session_.markDisplayChanged(false, updateTimer_);
    buildTree();
    return true;
}

} // namespace lumio::config

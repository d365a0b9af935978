// The "Edit Displays" page (DLGSETTINGS) over config::EditDisplaysPage: the
// second list of displays, Save, Save As, "Clear", the interactive preview
// window, the tree of the display with its images, the display menu, and
// the panel the selected tree item opens.
#include <vector>

#include "apps/lumio-scr/pages/file_dialogs.h"
#include "apps/lumio-scr/pages/interactive_preview_window.h"
#include "apps/lumio-scr/pages/page_views.h"
#include "apps/lumio-scr/pages/panel_views.h"
#include "config/edit_displays_page.h"
#include "resources/resource_ids.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio::scr {

namespace {

// The order is the image index that imageOf() answers: init() adds these bitmaps one by one, so
// moving an entry here gives tree items the wrong picture.
constexpr std::array<int, 5> kTreeBitmaps = {IDB_TREE_DISPLAY, IDB_TREE_PALETTE, IDB_TREE_STANDARD, IDB_TREE_CUSTOM,
                                             IDB_TREE_MODULES};

int imageOf(config::TreeTag tag) {
    switch (tag) {
    case config::TreeTag::Root: return 0;
    case config::TreeTag::Palette: return 1;
    case config::TreeTag::Standard: return 2;
    case config::TreeTag::Custom: return 3;
    default: return 4;
    }
}

// Joins the page's controls to the model: user input goes to model_, and showTree() and show()
// then refill the controls from it. A tree item's lParam is its index in model_.tree().items, so
// the tree must be rebuilt whenever that list changes. At most one panel is open, and it may hold
// a module of the current display.
class EditDisplaysView final : public PanelHost {
public:
    EditDisplaysView(Sheet& sheet, HWND page)
        : sheet_(sheet), page_(page), tree_(GetDlgItem(page, IDC_DISPLAY_TREE)), updateTimer_(page, kPreviewUpdateTimer),
          model_(*sheet.session, updateTimer_), previewWindow_(sheet.instance, sheet.session->interactivePreview()) {}
    // The page's end closes the interactive preview (keeping its placement).
    ~EditDisplaysView() override {
        // The panel was given this host and perhaps a module of model_, so it goes first, while
        // both still exist.
        closePanel();
        // A tree view does not free its image list, so the view has to.
        if (images_) ImageList_Destroy(images_);
        model_.destroyed();
    }
    EditDisplaysView(const EditDisplaysView&) = delete;
    EditDisplaysView& operator=(const EditDisplaysView&) = delete;

    void init() {
        images_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 0);
        for (int id : kTreeBitmaps) {
            HBITMAP b = LoadBitmapA(sheet_.instance, MAKEINTRESOURCEA(id));
            ImageList_AddMasked(images_, b, RGB(255, 255, 255));
            // The image list keeps its own copy of the pixels, so the loaded bitmap can go at
            // once.
            DeleteObject(b);
        }
        TreeView_SetImageList(tree_, images_, TVSIL_NORMAL);
        model_.init();
        showTree();
        show();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_TIMER:
            if (wp == kPreviewUpdateTimer) sheet_.session->previewUpdates().timerFired();
            return TRUE;
        case kSheetActivated:
            model_.activated();
            show();
            return TRUE;
        case WM_NOTIFY:
            return notify(reinterpret_cast<const NMHDR*>(lp));
        default:
            return FALSE;
        }
    }

    // ---- PanelHost
    Sheet& sheet() override { return sheet_; }
    config::EditDisplaysPage& model() override { return model_; }
    HWND pageWindow() override { return page_; }
    // Leaves the tree alone, since showTree() would close the very panel that reports the change.
    void panelChanged() override { show(); }
    // Builds the menu afresh from the model; Windows sends the choice to page_ as WM_COMMAND,
    // where command() turns the id back into a kind or a plug-in. The ids are offsets: kind 3 has
    // IDM_ADD_MODULE + 3, and the third plug-in has IDM_PLUGIN + 2.
    void showDisplayMenu() override {
        const config::DisplayMenu menu = model_.menu();
        HMENU popup = CreatePopupMenu();
        HMENU add = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, IDM_IMPORT_DISPLAYS, std::string(config::kImportMenuText).c_str());
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(popup, MF_STRING, IDM_DELETE_DISPLAY, std::string(config::kDeleteMenuText).c_str());
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        for (int kind = 0; kind < kKindCount; ++kind) {
            // The submenu takes its place in the order of kinds whether or not menu.kinds lists
            // kKindPlugIn too; without plug-ins there is no submenu.
            if (kind == kKindPlugIn && !menu.plugins.empty()) {
                HMENU plugins = CreatePopupMenu();
                for (std::size_t n = 0; n < menu.plugins.size(); ++n)
                    AppendMenuA(plugins, MF_STRING, IDM_PLUGIN + n, menu.plugins[n].c_str());
                AppendMenuA(add, MF_POPUP, reinterpret_cast<UINT_PTR>(plugins),
                            std::string(config::kPluginsMenuText).c_str());
            }
            // Kinds the model does not offer are left out. The others keep their ids, because an
            // id comes from the kind and not from the position in the menu.
            if (std::find(menu.kinds.begin(), menu.kinds.end(), kind) == menu.kinds.end()) continue;
            AppendMenuA(add, MF_STRING, static_cast<UINT_PTR>(IDM_ADD_MODULE + kind),
                        std::string(kKindNames[static_cast<std::size_t>(kind)]).c_str());
        }
        AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(add), std::string(config::kAddModuleMenuText).c_str());
        POINT at{};
        GetCursorPos(&at);
        TrackPopupMenu(popup, TPM_LEFTBUTTON, at.x, at.y, 0, page_, nullptr);
        // Destroying a menu also destroys the submenus attached to it, so add and plugins need no
        // call of their own.
        DestroyMenu(popup);
    }

private:
    BOOL notify(const NMHDR* header) {
        if (header->idFrom == IDC_DISPLAY_TREE) {
            switch (header->code) {
            case TVN_SELCHANGEDA:
            case TVN_SELCHANGEDW:
                if (!fillingTree_) openPanelFor(reinterpret_cast<const NMTREEVIEWA*>(header)->itemNew.lParam);
                return TRUE;
            case NM_RCLICK:
                showDisplayMenu();
                return answer(page_, TRUE);
            case TVN_KEYDOWN: {
                const WORD key = reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey;
                if (key == VK_F10) {
                    model_.revealInteractiveButton();
                    show();
                } else if (key == VK_DELETE) {
                    deleteSelectedModule();
                }
                return TRUE;
            }
            default:
                return FALSE;
            }
        }
        switch (header->code) {
        case PSN_SETACTIVE:
            // A rebuild replaces the panel, so it has to come before the activation message, which
            // must reach the panel that stays.
            if (model_.setActive()) showTree();
            show();
            if (panel_) SendMessageA(panel_, kPanelActivate, 1, 0);
            return answer(page_, 0);
        case PSN_KILLACTIVE:
            model_.killActive();
            if (panel_) SendMessageA(panel_, kPanelActivate, 0, 0);
            return answer(page_, FALSE);
        case PSN_APPLY:
            // The refusing answer stops the apply and keeps the sheet on this page.
            return answer(page_, model_.mayApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
        default:
            return FALSE;
        }
    }

    // The computed menu ids are tested first, then the fixed ones. The ranges rely on IDM_PLUGIN
    // lying below IDM_ADD_MODULE: an id from the first up to the second counts as a plug-in.
    void command(int id, int code) {
        if (id >= IDM_ADD_MODULE && id < IDM_ADD_MODULE + kKindCount) {
            if (ModuleContext* m = model_.addModule(id - IDM_ADD_MODULE)) showTree(m->nameText());
        } else if (id >= IDM_PLUGIN && id < IDM_ADD_MODULE) {
            const std::vector<std::string> plugins = model_.menu().plugins;
            const auto n = static_cast<std::size_t>(id - IDM_PLUGIN);
            // The list was read again after the menu closed, so the index is checked against it: a
            // list of two accepts 0 and 1.
            if (n < plugins.size())
                if (ModuleContext* m = model_.addPlugin(plugins[n])) showTree(m->nameText());
        }
        switch (id) {
        case IDC_DISPLAY_LIST:
            if (code == CBN_SELCHANGE) {
                // Closed before the model switches, because the panel may point at a module of the
                // display being left.
                closePanel();
                model_.chooseDisplay(chosenDisplay(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays()));
                showTree();
            }
            break;
        case IDC_CLEAR_FIRST: model_.setClearFirst(checked(page_, IDC_CLEAR_FIRST)); break;
        case IDC_INTERACTIVE: model_.toggleInteractivePreview(); break;
        case IDC_SAVE:
            // The box is read once more, so that the save works with what the page shows.
            model_.setClearFirst(checked(page_, IDC_CLEAR_FIRST));
            model_.save();
            // The selected text is fetched before showTree() empties the tree, so the same item is
            // selected again if its text is still there.
            showTree(selectedText());
            break;
        case IDC_SAVE_AS: {
            model_.setClearFirst(checked(page_, IDC_CLEAR_FIRST));
            std::string path(sheet_.session->displays().selected());
            if (chooseFile(page_, path, "*.LUM", true) && model_.saveAs(path)) showTree(selectedText());
            break;
        }
        case IDC_TEST_SETTINGS: model_.testAll(); break;
        case IDC_HELP_BUTTON: model_.help(); break;
        case IDM_IMPORT_DISPLAYS: {
            std::string answer;
            if (!chooseFile(page_, answer, "*.LUM", false)) break;
            // An import replaces the display, and with it the modules a panel shows.
            closePanel();
            model_.importFiles(SplitFileSelection(answer));
            showTree();
            break;
        }
        case IDM_DELETE_DISPLAY:
            closePanel();
            model_.deleteCurrentDisplay();
            showTree();
            break;
        default:
            break;
        }
        // Reached by each command, even one without effect, so the list, the box and the buttons
        // follow the model.
        show();
    }

    void deleteSelectedModule() {
        const int at = selectedIndex();
        // Delete acts on module items alone; without a selection, or on the root or a palette,
        // nothing happens.
        if (at < 0 || model_.tree().items[static_cast<std::size_t>(at)].tag != config::TreeTag::Module) return;
        closePanel();
        model_.removeModule(model_.tree().items[static_cast<std::size_t>(at)].text);
        showTree("Modules");
        show();
    }

    // Answers the index stored in the selected item, or -1 without a selection.
    int selectedIndex() const {
        HTREEITEM item = TreeView_GetSelection(tree_);
        if (!item) return -1;
        TVITEMA t{};
        t.mask = TVIF_PARAM;
        t.hItem = item;
        TreeView_GetItem(tree_, &t);
        return static_cast<int>(t.lParam);
    }
    std::string selectedText() const {
        const int at = selectedIndex();
        return at < 0 ? std::string() : model_.tree().items[static_cast<std::size_t>(at)].text;
    }

    // The tree again from the model; the item of that text (else the root)
    // is selected and its panel opened.
    void showTree(std::string_view select = {}) {
        closePanel();
        // Emptying the tree and selecting an item send TVN_SELCHANGED. The flag makes notify()
        // ignore these, and the last line here opens the one panel that is wanted.
        fillingTree_ = true;
        TreeView_DeleteAllItems(tree_);
        const auto& items = model_.tree().items;
        std::vector<HTREEITEM> handles(items.size());
        HTREEITEM chosen = nullptr;
        for (std::size_t i = 0; i < items.size(); ++i) {
            TVINSERTSTRUCTA insert{};
            // A parent has to stand before its children in items, because its handle is looked up
            // here: an item with parent 1 needs handles[1] already filled. A negative parent means
            // the top level.
            insert.hParent = items[i].parent < 0 ? TVI_ROOT : handles[static_cast<std::size_t>(items[i].parent)];
            insert.hInsertAfter = TVI_LAST;
            insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            insert.item.pszText = const_cast<char*>(items[i].text.c_str());
            insert.item.lParam = static_cast<LPARAM>(i);
            insert.item.iImage = insert.item.iSelectedImage = imageOf(items[i].tag);
            handles[i] = TreeView_InsertItem(tree_, &insert);
            if (!chosen && !select.empty() && items[i].text == select) chosen = handles[i];
        }
        // Expanded after the loop, since a node without children cannot be expanded.
        for (config::TreeTag open : {config::TreeTag::Root, config::TreeTag::Palette, config::TreeTag::Modules})
            if (const int at = model_.tree().find(open); at >= 0)
                TreeView_Expand(tree_, handles[static_cast<std::size_t>(at)], TVE_EXPAND);
        if (!chosen && !handles.empty()) chosen = handles[0];
        TreeView_SelectItem(tree_, chosen);
        fillingTree_ = false;
        openPanelFor(selectedIndex());
    }

    // Replaces the open panel by the one for this item. An index outside the items, such as the -1
    // of an empty tree, just closes the old panel.
    void openPanelFor(LPARAM index) {
        closePanel();
        const auto& items = model_.tree().items;
        if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
        const config::TreeItem& item = items[static_cast<std::size_t>(index)];
        const config::PanelKind kind = config::panelFor(item);
        ModuleContext* module = item.tag == config::TreeTag::Module ? model_.findModule(item.text) : nullptr;
        panel_ = openPanel(*this, kind, module);
    }

    // May be called twice in a row: the handle is cleared, so no window is destroyed a second
    // time.
    void closePanel() {
        if (panel_) DestroyWindow(panel_);
        panel_ = nullptr;
    }

    void show() {
        showDisplayList(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays(), shownList_);
        check(page_, IDC_CLEAR_FIRST, model_.clearFirst());
        EnableWindow(GetDlgItem(page_, IDC_SAVE), model_.saveEnabled());
        ShowWindow(GetDlgItem(page_, IDC_INTERACTIVE), model_.interactiveButtonShown() ? SW_SHOW : SW_HIDE);
    }

    Sheet& sheet_;
    HWND page_;
    HWND tree_;
    // Declared before model_, which is built with a reference to it and is therefore destroyed
    // first.
    WindowTimer updateTimer_;
    config::EditDisplaysPage model_;
    // Destroyed before model_ and the timer; its destructor detaches it from the session's preview
    // model.
    InteractivePreviewWindow previewWindow_;
    HIMAGELIST images_ = nullptr;
    HWND panel_ = nullptr;
    bool fillingTree_ = false;
    uint32_t shownList_ = ~0u;
};

} // namespace

INT_PTR CALLBACK editDisplaysProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<EditDisplaysView>(page, msg, wp, lp);
}

} // namespace lumio::scr

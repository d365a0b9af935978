// A module's control panel (DLGMODULE, DLGBITMAP for the Bitmap kind) over
// config::ModulePanel: one row of windows per defined control, ten to a page.
#include "apps/lumio-scr/pages/file_dialogs.h"
#include "apps/lumio-scr/pages/panel_views.h"
#include "config/module_panel.h"
#include "images/file_dialogs.h"
#include "platform/settings_store.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// The origin of a page's first row and the step down to the next, in dialog units.
constexpr int kRowX = 70, kRowY = 20, kRowStep = 15;

// Joins the row windows to the model. User input goes to the model first, and the windows are then
// filled from what the model holds, so limits it applies become visible at once.
class ModulePanelView final : public PanelView {
public:
    ModulePanelView(PanelHost& host, HWND panel, ModuleContext& module)
        : host_(host), panel_(panel),
          model_(host.model().session(), host.model().updateTimer(), module, host.model().modulePage(module)) {}

    // Makes the windows of the rows of all pages once; showPage later just hides, shows and fills
    // them.
    void init() override {
        HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        if (model_.isBitmap())
            setText(panel_, IDC_BITMAP_TYPES,
                    config::ModulePanel::fileTypesText(importFilterExtensions(systemSettingsStore())));
        for (int slot : model_.slots()) {
            // The slot number sets the place, so an undefined slot leaves a gap. With ten rows to
            // a page, slot 13 is row 3 of the second page: y = 20 + 3 * 15 = 65.
            const ControlSlot& c = model_.control(slot);
            createRow(panel_, slot, kRowX, kRowY + (slot % config::kRowsPerPage) * kRowStep, kModuleRow, c.nameText(),
                      c.modulatable != 0);
        }
        setText(panel_, IDC_TEST_MODULE, model_.testButtonText());
        setText(panel_, IDC_RESET, model_.resetButtonText());
        setText(panel_, IDC_MODULE_GROUP, model_.groupText());
        SendDlgItemMessageA(panel_, IDC_PAGE_SPIN, UDM_SETRANGE32, 0, 100);
        showPage();
        SetCursor(old);
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_HSCROLL: {
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
            // A result of 0 from editOfSlider means that no edit goes with this slider.
            if (const int edit = editOfSlider(id)) setText(panel_, edit, std::to_string(sliderPosition(panel_, id)));
            // The model gets the positions of every defined row, not just the slider that moved.
            // The vector is sized for all slots so that a slot number can index it; undefined
            // slots keep their default entry.
            std::vector<config::SliderPositions> all(kControlSlots);
            for (int slot : model_.slots()) all[static_cast<std::size_t>(slot)] = rowSliders(panel_, slot);
            model_.slidersMoved(all);
            host_.panelChanged();
            return TRUE;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lp);
            if (header->code != UDN_DELTAPOS) return FALSE;
            const int delta = reinterpret_cast<const NMUPDOWN*>(lp)->iDelta;
            const int id = static_cast<int>(header->idFrom);
            if (id == IDC_PAGE_SPIN) {
                if (model_.pageDelta(delta)) showPage();
            } else if (const RowControl c = rowControl(id); c.part == RowPart::SenseSpin) {
                // The box is filled from the model after the step, not from the sum of old value
                // and delta.
                model_.senseDelta(c.slot, delta);
                setText(panel_, IDC_ROW_SENSE_EDIT + c.slot, std::to_string(model_.control(c.slot).sense));
                host_.panelChanged();
            }
            // Windows takes a notification's result from the dialog's message result; a nonzero
            // one for UDN_DELTAPOS keeps the spinner from moving its own position.
            return answer(panel_, TRUE); // the spinners show what the model says
        }
        default:
            return FALSE;
        }
    }

private:
    // Row windows are tried first, then the panel's fixed controls. Leaving the switch by break
    // reports a change to the page; an unknown id returns without doing so.
    void command(int id, int code) {
        const bool row = rowCommand(
            panel_, id, code,
            [&](int slot, int32_t source) {
                model_.setSource(slot, source);
                // A new source can call for other windows in the row, so the row is laid out
                // again; it is on the shown page, as its list was just used.
                showRow(panel_, slot, model_.rowShows(slot), true);
            },
            [&](int slot, config::RowField field, const std::string& text) {
                model_.readBox(slot, field, text);
                // Writes the model's values back over the typed text, which may differ from what
                // the model kept.
                showValues(slot);
            });
        if (row) {
            host_.panelChanged();
            return;
        }
        switch (id) {
        case IDC_TEST_MODULE: model_.testModule(); break;
        case IDC_TEST_SETTINGS: model_.testAll(); break;
        case IDC_HELP_BUTTON: model_.help(); break;
        case IDC_RESET:
            model_.reset();
            showPage();
            break;
        case IDC_BITMAP_PATH:
            // The path is taken when the box loses the focus, so a half-typed one is not handed
            // on.
            if (code == EN_KILLFOCUS) model_.setImagePath(windowText(GetDlgItem(panel_, IDC_BITMAP_PATH)));
            break;
        case IDC_BITMAP_BROWSE: {
            std::string path(model_.imagePath());
            // The dialog changes the local copy; when it is cancelled, the model keeps its path.
            if (chooseBitmapFile(panel_, path)) {
                model_.setImagePath(path);
                setText(panel_, IDC_BITMAP_PATH, model_.imagePath());
            }
            break;
        }
        default: return;
        }
        host_.panelChanged();
    }

    void showValues(int slot) {
        const ControlSlot& c = model_.control(slot);
        // The order must match the fields of RowValues: all are 32-bit integers, so a swapped pair
        // would still compile.
        setRow(panel_, slot, {c.absMin, c.absMax, c.value, c.rangeLo, c.rangeHi, c.sense, c.source});
    }

    // Brings all windows in line with the model. The panel is hidden meanwhile, so the separate
    // changes are not seen one by one.
    void showPage() {
        ShowWindow(panel_, SW_HIDE);
        for (int slot : model_.slots()) {
            // Rows of other pages are filled too, because moving any slider reads the positions of
            // all rows back into the model.
            showValues(slot);
            showRow(panel_, slot, model_.rowShows(slot), model_.onShownPage(slot));
        }
        const bool paging = model_.pagingShown();
        ShowWindow(GetDlgItem(panel_, IDC_PAGE_SPIN), paging ? SW_SHOWNA : SW_HIDE);
        ShowWindow(GetDlgItem(panel_, IDC_PAGE_TEXT), paging ? SW_SHOWNA : SW_HIDE);
        if (paging) setText(panel_, IDC_PAGE_TEXT, model_.pageText());
        if (model_.isBitmap()) {
            setText(panel_, IDC_BITMAP_PATH, model_.imagePath());
            // The path, its button and the file types share the panel with the first page's rows
            // and give way on later pages.
            const bool first = model_.page() == 0;
            for (int id : {IDC_BITMAP_PATH, IDC_BITMAP_BROWSE, IDC_BITMAP_TYPES})
                ShowWindow(GetDlgItem(panel_, id), first ? SW_SHOWNA : SW_HIDE);
        }
        ShowWindow(panel_, SW_SHOWNA);
    }

    PanelHost& host_;
    HWND panel_;
    config::ModulePanel model_;
};

} // namespace

std::unique_ptr<PanelView> makeModulePanel(PanelHost& host, HWND panel, ModuleContext& module) {
    return std::make_unique<ModulePanelView>(host, panel, module);
}

} // namespace lumio::scr

#pragma once
// The panels of the Edit Displays page: modeless child dialogs placed in the
// page's frame, one at a time, each a view over a panel model of config/.
// `openPanel` makes the one a tree item asks for; the rows of the module and
// palette panels are windows made at run time (control_rows_view.cpp).
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "apps/lumio-scr/pages/page_views.h"
#include "config/control_rows.h"
#include "config/edit_displays_page.h"

namespace lumio::scr {

// What a panel asks of the page around it.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    virtual Sheet& sheet() = 0;
    virtual config::EditDisplaysPage& model() = 0;
    virtual HWND pageWindow() = 0;
    // After any change: the page shows its state again (the save button).
    virtual void panelChanged() = 0;
    virtual void showDisplayMenu() = 0;
};

// Sent to a panel when the page is shown (wParam 1) or left (0).
inline constexpr UINT kPanelActivate = WM_APP + 2;

// One panel's view, owned by its window from WM_INITDIALOG to WM_DESTROY.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void init() {}
    // Answers as a dialog procedure does.
    virtual INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) = 0;
};

// The views of each kind of panel (one source each).
std::unique_ptr<PanelView> makeOverviewPanel(PanelHost& host, HWND panel, int helpCode);
std::unique_ptr<PanelView> makeModulePanel(PanelHost& host, HWND panel, ModuleContext& module);
std::unique_ptr<PanelView> makeStandardPalettePanel(PanelHost& host, HWND panel);
std::unique_ptr<PanelView> makeCustomPalettePanel(PanelHost& host, HWND panel);
std::unique_ptr<PanelView> makeSequencerPanel(PanelHost& host, HWND panel);

// Opens the panel of that kind (for module panels, of that module) at the
// top-left corner of the page's frame; none when it could not be made.
HWND openPanel(PanelHost& host, config::PanelKind kind, ModuleContext* module);

// ---- the rows of the module and palette panels
// Where a row's windows lie, in dialog units from the row's origin.
struct RowLayout {
    int valueWidth, rangeWidth, highX, valueEditX, lowEditX, highEditX, senseX, sourceX;
    bool nameLabel; // the module rows' name; the palette's are in its template
};
inline constexpr RowLayout kModuleRow{174, 62, 84, 174, 62, 146, 169, 198, true};
inline constexpr RowLayout kPaletteRow{134, 42, 64, 135, 42, 106, 130, 158, false};

void createRow(HWND panel, int slot, int x, int y, const RowLayout& layout, std::string_view name,
               bool modulatable);
// Shows or hides the row's windows for its source (`visible` false hides all).
void showRow(HWND panel, int slot, config::RowShows shows, bool visible);
struct RowValues {
    int32_t min, max, value, rangeLo, rangeHi, sense, source;
};
void setRow(HWND panel, int slot, const RowValues& v);
config::SliderPositions rowSliders(HWND panel, int slot);

// Which window of a row a control number names.
enum class RowPart { None, ValueSlider, ValueEdit, SenseSpin, SenseEdit, Source, LowSlider, HighSlider, LowEdit, HighEdit };
struct RowControl {
    RowPart part = RowPart::None;
    int slot = -1;
};
RowControl rowControl(int id);
// The edit that shows a slider's position.
int editOfSlider(int sliderId);
// The field a box edits.
config::RowField fieldOf(RowPart part);

std::string windowText(HWND window);

// A command from a row's own windows: a source chosen in its list, or one of
// its boxes left. Hands it to `source` (slot, source code) or `box` (slot,
// field, text); answers whether the command was a row's.
bool rowCommand(HWND panel, int id, int code, const std::function<void(int, int32_t)>& source,
                const std::function<void(int, config::RowField, const std::string&)>& box);

} // namespace lumio::scr

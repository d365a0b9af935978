// The rows of the module and Standard palette panels: each row's windows made
// at run time in dialog units, shown for the row's source, and read back.
#include "apps/lumio-scr/pages/panel_views.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Each part of a row has a base id, and the slot is added to it. Slots therefore run from 0 to 31,
// and the bases must lie at least 32 apart, or rowControl would take one part for another.
constexpr int kRowSlots = 32;
// Holds only until setRow gives the spin the row's own value.
constexpr int kSenseStart = 7;

// r arrives in dialog units and MapDialogRect turns it into pixels by the panel's font, so panel
// must be a dialog. The window is made without WS_VISIBLE and stays hidden until showRow. It is
// given the panel's font, since a control made at run time would otherwise draw in the system
// font.
HWND makeChild(HWND panel, const char* cls, DWORD style, DWORD exStyle, int id, RECT r) {
    MapDialogRect(panel, &r);
    HWND w = CreateWindowExA(exStyle, cls, "", WS_CHILD | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                             nullptr);
    SendMessageA(w, WM_SETFONT, SendMessageA(panel, WM_GETFONT, 0, 0), FALSE);
    return w;
}

RECT at(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

// The range goes in before the position, because a trackbar forces a position into its current
// range. Only the last message asks for a redraw. An edit of 0 means there is no number box.
void setSlider(HWND panel, int slider, int edit, int32_t min, int32_t max, int32_t value) {
    HWND bar = GetDlgItem(panel, slider);
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, min);
    SendMessageA(bar, TBM_SETRANGEMAX, FALSE, max);
    SendMessageA(bar, TBM_SETTICFREQ, static_cast<WPARAM>(config::sliderTickFrequency(min, max)), 0);
    SendMessageA(bar, TBM_SETPOS, TRUE, value);
    if (edit) setText(panel, edit, std::to_string(value));
}

// SW_SHOWNA shows the control without activating it.
void showItem(HWND panel, int id, bool on) { ShowWindow(GetDlgItem(panel, id), on ? SW_SHOWNA : SW_HIDE); }

} // namespace

// Makes the windows for every kind of source at once. The value slider and the low slider start at
// the same x and y, so the row relies on showRow to show only those its source uses.
void createRow(HWND panel, int slot, int x, int y, const RowLayout& l, std::string_view name, bool modulatable) {
    const DWORD slider = TBS_HORZ | WS_TABSTOP;
    if (l.nameLabel) {
        // The right-aligned name ends 4 units before the row: with x at 100 it covers 40 to 96.
        HWND label = makeChild(panel, "STATIC", SS_RIGHT, 0, IDC_ROW_NAME + slot, at(x - 60, y + 2, 56, 12));
        SetWindowTextA(label, std::string(name).c_str());
    }
    makeChild(panel, TRACKBAR_CLASSA, slider | TBS_AUTOTICKS, WS_EX_CLIENTEDGE, IDC_ROW_VALUE_SLIDER + slot, at(x, y, l.valueWidth, 12));
    makeChild(panel, TRACKBAR_CLASSA, slider, 0, IDC_ROW_LOW_SLIDER + slot, at(x, y, l.rangeWidth, 12));
    makeChild(panel, TRACKBAR_CLASSA, slider, 0, IDC_ROW_HIGH_SLIDER + slot, at(x + l.highX, y, l.rangeWidth, 12));
    const DWORD edit = ES_AUTOHSCROLL | WS_TABSTOP;
    makeChild(panel, "EDIT", edit, WS_EX_CLIENTEDGE, IDC_ROW_VALUE_EDIT + slot, at(x + l.valueEditX, y, 22, 12));
    makeChild(panel, "EDIT", edit, WS_EX_CLIENTEDGE, IDC_ROW_LOW_EDIT + slot, at(x + l.lowEditX, y, 22, 12));
    makeChild(panel, "EDIT", edit, WS_EX_CLIENTEDGE, IDC_ROW_HIGH_EDIT + slot, at(x + l.highEditX, y, 22, 12));
    // Read-only, so the user changes it through the spin alone. The spin lacks UDS_SETBUDDYINT and
    // does not write its number here; code has to, as setRow does.
    HWND sense = makeChild(panel, "EDIT", ES_READONLY, WS_EX_CLIENTEDGE, IDC_ROW_SENSE_EDIT + slot,
                           at(x + l.senseX, y, 27, 12));
    // Laid over the last 10 of the box's 27 units, as 17 + 10 = 27.
    HWND spin = makeChild(panel, UPDOWN_CLASSA, UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, IDC_ROW_SENSE_SPIN + slot,
                          at(x + l.senseX + 17, y, 10, 12));
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(sense), 0);
    // The range must come before the position, which is otherwise limited to the control's default
    // range.
    SendMessageA(spin, UDM_SETRANGE32, kMinSense, kMaxSense);
    SendMessageA(spin, UDM_SETPOS32, 0, kSenseStart);
    // For a drop-down list the height of 96 includes the opened list, not just the closed box.
    HWND source = makeChild(panel, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, IDC_ROW_SOURCE + slot,
                            at(x + l.sourceX, y, 46, 96));
    // The source's code is kept as item data, so a position in the list need not equal the code.
    // setRow and rowCommand both go by the item data.
    for (const config::SourceChoice& c : config::sourceChoices(modulatable)) {
        const std::string text(c.name);
        const LRESULT at = SendMessageA(source, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageA(source, CB_SETITEMDATA, static_cast<WPARAM>(at), c.code);
    }
}

// The name and the source list depend on visible alone, so the user can still pick another source
// whatever the present one shows.
void showRow(HWND panel, int slot, config::RowShows shows, bool visible) {
    showItem(panel, IDC_ROW_NAME + slot, visible);
    showItem(panel, IDC_ROW_SOURCE + slot, visible);
    showItem(panel, IDC_ROW_VALUE_SLIDER + slot, visible && shows.value);
    showItem(panel, IDC_ROW_VALUE_EDIT + slot, visible && shows.value);
    for (int id : {IDC_ROW_LOW_SLIDER, IDC_ROW_HIGH_SLIDER, IDC_ROW_LOW_EDIT, IDC_ROW_HIGH_EDIT})
        showItem(panel, id + slot, visible && shows.range);
    showItem(panel, IDC_ROW_SENSE_EDIT + slot, visible && shows.sense);
    showItem(panel, IDC_ROW_SENSE_SPIN + slot, visible && shows.sense);
}

// Fills the hidden parts too, so a later showRow reveals them with current numbers. Writing the
// boxes raises EN_CHANGE at most, which rowCommand does not act on.
void setRow(HWND panel, int slot, const RowValues& v) {
    setSlider(panel, IDC_ROW_LOW_SLIDER + slot, IDC_ROW_LOW_EDIT + slot, v.min, v.max, v.rangeLo);
    setSlider(panel, IDC_ROW_HIGH_SLIDER + slot, IDC_ROW_HIGH_EDIT + slot, v.min, v.max, v.rangeHi);
    setSlider(panel, IDC_ROW_VALUE_SLIDER + slot, IDC_ROW_VALUE_EDIT + slot, v.min, v.max, v.value);
    setText(panel, IDC_ROW_SENSE_EDIT + slot, std::to_string(v.sense));
    SendDlgItemMessageA(panel, IDC_ROW_SENSE_SPIN + slot, UDM_SETPOS32, 0, v.sense);
    // The list holds the sources in the page's order; a control limited to
    // "Set" and "Random" has those two first.
    HWND source = GetDlgItem(panel, IDC_ROW_SOURCE + slot);
    const LRESULT count = SendMessageA(source, CB_GETCOUNT, 0, 0);
    // A source missing from the list leaves this at 0, and the first entry is chosen.
    LRESULT chosen = 0;
    for (LRESULT i = 0; i < count; ++i)
        if (config::sourceOfItemData(static_cast<uintptr_t>(SendMessageA(source, CB_GETITEMDATA, static_cast<WPARAM>(i), 0))) == v.source)
            chosen = i;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so filling a row is not mistaken for a choice by the
    // user.
    SendMessageA(source, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

config::SliderPositions rowSliders(HWND panel, int slot) {
    // The result is filled by position, so value, low, high must stay in the order of the struct's
    // members. Hidden sliders are read as well.
    return {sliderPosition(panel, IDC_ROW_VALUE_SLIDER + slot), sliderPosition(panel, IDC_ROW_LOW_SLIDER + slot),
            sliderPosition(panel, IDC_ROW_HIGH_SLIDER + slot)};
}

// Splits a control id into part and slot: IDC_ROW_LOW_EDIT + 5 gives LowEdit and 5. The name label
// is not in the table, so its id counts as no row control.
RowControl rowControl(int id) {
    static constexpr std::pair<int, RowPart> kParts[] = {
        {IDC_ROW_VALUE_SLIDER, RowPart::ValueSlider}, {IDC_ROW_VALUE_EDIT, RowPart::ValueEdit},
        {IDC_ROW_SENSE_SPIN, RowPart::SenseSpin},     {IDC_ROW_SENSE_EDIT, RowPart::SenseEdit},
        {IDC_ROW_SOURCE, RowPart::Source},            {IDC_ROW_LOW_SLIDER, RowPart::LowSlider},
        {IDC_ROW_HIGH_SLIDER, RowPart::HighSlider},   {IDC_ROW_LOW_EDIT, RowPart::LowEdit},
        {IDC_ROW_HIGH_EDIT, RowPart::HighEdit}};
    for (const auto& [first, part] : kParts)
        if (id >= first && id < first + kRowSlots) return {part, id - first};
    return {};
}

// Answers 0 for an id that is not one of a row's three sliders, so callers must test for it.
int editOfSlider(int sliderId) {
    const RowControl c = rowControl(sliderId);
    switch (c.part) {
    case RowPart::ValueSlider: return IDC_ROW_VALUE_EDIT + c.slot;
    case RowPart::LowSlider: return IDC_ROW_LOW_EDIT + c.slot;
    case RowPart::HighSlider: return IDC_ROW_HIGH_EDIT + c.slot;
    default: return 0;
    }
}

// Every part other than the two range boxes answers Value, so the caller has to sort out
// unsuitable parts first, as rowCommand does.
config::RowField fieldOf(RowPart part) {
    return part == RowPart::LowEdit    ? config::RowField::RangeLo
           : part == RowPart::HighEdit ? config::RowField::RangeHi
                                       : config::RowField::Value;
}

// Answers true for each control of a row, even when the notification needs no action, so that
// false means the id belongs to something else. A number box is read when it loses the focus,
// which keeps half-typed numbers out of the model.
bool rowCommand(HWND panel, int id, int code, const std::function<void(int, int32_t)>& source,
                const std::function<void(int, config::RowField, const std::string&)>& box) {
    const RowControl c = rowControl(id);
    if (c.part == RowPart::None) return false;
    if (c.part == RowPart::Source && code == CBN_SELCHANGE) {
        HWND list = GetDlgItem(panel, id);
        const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
        source(c.slot, config::sourceOfItemData(
                           static_cast<uintptr_t>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0))));
    } else if (code == EN_KILLFOCUS &&
               (c.part == RowPart::ValueEdit || c.part == RowPart::LowEdit || c.part == RowPart::HighEdit)) {
        box(c.slot, fieldOf(c.part), windowText(GetDlgItem(panel, id)));
    }
    return true;
}

std::string windowText(HWND window) {
    const int n = GetWindowTextLengthA(window);
    // One byte more than the text, for the terminator GetWindowTextA writes: "120" needs 4 bytes
    // and is cut back to 3 below. An empty window still gets a buffer of 1.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowTextA(window, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace lumio::scr

#pragma once
// A module's control panel on the Edit Displays page, built from the module's
// control table alone, so it serves every kind, plug-ins included: one row per
// defined slot (rows "on a page" ten at a time), each row's source, value,
// range and sense, "Reset", the tests and, for the Bitmap kind, its picture.
// Every change marks the display changed, which reaches listening previews.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/control_rows.h"
#include "config/session.h"
#include "framework/module.h"

namespace lumio::config {

inline constexpr int kRowsPerPage = 10;

class ModulePanel {
public:
    // `page` is the module's page number, kept by the Edit Displays page so
    // it survives closing and reopening the panel; `updateTimer` the page's
    // preview-update timer.
    ModulePanel(ConfigSession& session, ViewTimer& updateTimer, ModuleContext& module, int& page);

    ModuleContext& module() { return module_; }
    int32_t kind() const { return module_.kind; }
    bool isBitmap() const { return module_.kind == kKindBitmap; }

    // ---- texts
    // " Current settings for the %s module: " ("... PlugIn: " with the
    // plug-in's file name for the PlugIn kind).
    std::string groupText() const;
    std::string testButtonText() const;  // "Test %s Settings"
    std::string resetButtonText() const; // "Reset %s Controls"

    // ---- rows
    // The defined slots, in slot order.
    const std::vector<int>& slots() const { return slots_; }
    const ControlSlot& control(int slot) const { return module_.control(slot); }
    // Whether the slot's row is on the page shown; what its source shows.
    bool onShownPage(int slot) const { return slot / kRowsPerPage == page_; }
    RowShows rowShows(int slot) const { return rowShowsFor(control(slot).source); }

    // ---- paging: shown when the rows fill more than one page
    int page() const { return page_; }
    int pageCount() const;
    bool pagingShown() const { return pageCount() > 1; }
    std::string pageText() const; // "Page %lu of %lu"
    // The page spinner: the new page is page - delta, kept when it exists.
    bool pageDelta(int delta);

    // ---- edits
    void setSource(int slot, int32_t source);
    // A box of the row lost the focus; answers whether it changed anything.
    bool readBox(int slot, RowField field, std::string_view text);
    // A slider moved: every defined row's three sliders are read back
    // (`positions` indexed by slot; rows beyond its end are left alone).
    void slidersMoved(const std::vector<SliderPositions>& positions);
    void senseDelta(int slot, int delta);
    // "Reset": every control back to the kind's defaults.
    void reset();

    // ---- the Bitmap kind's picture path ("Path")
    std::string_view imagePath() const { return fieldText(module_.imagePath); }
    void setImagePath(std::string_view path);
    // The file types line: "*.rle *.dib" and ", *.<ext>" for every graphics
    // import filter the system has.
    static std::string fileTypesText(const std::vector<std::string>& filterExtensions);

    // ---- buttons
    void testModule();  // "Test %s Settings": the module alone
    void testAll() { session_.testCurrentDisplay(); }
    void help() { session_.openHelpTopic(help_code::modules); }

private:
    void changed() { session_.markDisplayChanged(true, updateTimer_); }

    ConfigSession& session_;
    ViewTimer& updateTimer_;
    ModuleContext& module_;
    int& page_;
    std::vector<int> slots_;
};

// The module tried out alone: for a Random module the whole display; for any
// other, a copy of it named as a first instance, with the edited palette, in
// a display of its own while the test starts. The edited display's lists
// and kind flags are put back afterwards, untouched.
bool testModuleAlone(ConfigSession& session, const ModuleContext& module);

} // namespace lumio::config

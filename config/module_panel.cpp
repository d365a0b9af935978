/*
 * Edits one module's control table in place and reports accepted edits through changed(), which
 * marks the display changed with the page's timer. The constructor collects the defined slots
 * once, in ascending order, and the page count and slider read-back rely on that order.
 * testModuleAlone() does not use the panel's state: it puts a single copied module into the
 * session's display while a test starts, then restores the lists.
 */
#include "config/module_panel.h"

#include <cstdio>

#include "base/strings.h"

namespace lumio::config {

ModulePanel::ModulePanel(ConfigSession& session, ViewTimer& updateTimer, ModuleContext& module, int& page)
    : session_(session), updateTimer_(updateTimer), module_(module), page_(page) {
    for (int s = 0; s < kControlSlots; ++s)
        if (module_.control(s).defined) slots_.push_back(s);
    // page_ refers to the caller's number, so putting an unfit one back to 0 changes it there too.
    if (page_ < 0 || page_ >= pageCount()) page_ = 0;
}

std::string ModulePanel::groupText() const {
    if (module_.kind == kKindPlugIn)
        return " Current settings for the " + std::string(fieldText(module_.pluginPath)) + " PlugIn: ";
    return " Current settings for the " + std::string(module_.nameText()) + " module: ";
}

std::string ModulePanel::testButtonText() const { return "Test " + std::string(module_.nameText()) + " Settings"; }
std::string ModulePanel::resetButtonText() const {
    return "Reset " + std::string(module_.nameText()) + " Controls";
}

// Pages follow the highest defined slot, not the number of rows: slots 0, 3 and 25 give 25 / 10 +
// 1 = 3 pages, though the second has no rows. A module without controls still has one page.
int ModulePanel::pageCount() const { return slots_.empty() ? 1 : slots_.back() / kRowsPerPage + 1; }

std::string ModulePanel::pageText() const {
    return "Page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount());
}

bool ModulePanel::pageDelta(int delta) {
    const int next = page_ - delta;
    if (next < 0 || next >= pageCount()) return false;
    page_ = next;
    return true;
}

void ModulePanel::setSource(int slot, int32_t source) {
    ControlSlot& c = module_.control(slot);
    if (!c.defined) return;
    // A control that is not modulatable offers "Set" and "Random" only.
    if (!c.modulatable && source > kSourceRandom) return;
    c.source = source;
    changed();
}

bool ModulePanel::readBox(int slot, RowField field, std::string_view text) {
    ControlSlot& c = module_.control(slot);
    if (!c.defined) return false;
    int32_t& target = field == RowField::Value ? c.value : field == RowField::RangeLo ? c.rangeLo : c.rangeHi;
    const EditReading r = readEdit(text, c.absMin, c.absMax, target);
    // A box that merely lost the focus leaves the display unmarked.
    if (!r.changed) return false;
    target = r.value;
    changed();
    return true;
}

void ModulePanel::slidersMoved(const std::vector<SliderPositions>& positions) {
    for (int s : slots_) {
        // The slots ascend, so the first one beyond the end means the rest are beyond it too.
        if (static_cast<std::size_t>(s) >= positions.size()) break;
        ControlSlot& c = module_.control(s);
        const SliderPositions& p = positions[static_cast<std::size_t>(s)];
        c.value = withinLimits(c, p.value);
        c.rangeLo = withinLimits(c, p.rangeLo);
        c.rangeHi = withinLimits(c, p.rangeHi);
    }
    changed();
}

void ModulePanel::senseDelta(int slot, int delta) {
    ControlSlot& c = module_.control(slot);
    if (!c.defined) return;
    c.sense = stepSense(c.sense, delta);
    changed();
}

void ModulePanel::reset() {
    // (A plug-in's operation defines the library's controls and the host's "Strength".)
    module_.ops.defineControls(module_);
    changed();
}

void ModulePanel::setImagePath(std::string_view path) {
    // Choosing the same picture again is no change and triggers no preview update.
    if (path == imagePath()) return;
    copyBounded(module_.imagePath, path);
    changed();
}

std::string ModulePanel::fileTypesText(const std::vector<std::string>& filterExtensions) {
    std::string text = "*.rle *.dib";
    // With "gif" and "pcx" the line reads "*.rle *.dib, *.gif, *.pcx".
    for (const std::string& ext : filterExtensions) text += ", *." + ext;
    return text;
}

void ModulePanel::testModule() { testModuleAlone(session_, module_); }

bool testModuleAlone(ConfigSession& session, const ModuleContext& module) {
    if (module.kind == kKindRandom) return session.testCurrentDisplay();
    ModuleLists& lists = session.display().modules;
    auto copy = createModule(lists, module.kind, 0);
    if (!copy) return false;
    copyModuleRecord(*copy, module);
    // Set after the record is copied, so the instance is 0 whatever the original's number was, and
    // the name is made from that.
    copy->instance = 0;
    setInstanceName(*copy);
    // The display's own lists step aside while the try-out is saved.
    std::array<std::unique_ptr<ModuleContext>, kKindCount> heads;
    // From here the local array owns the edited modules and the display's lists are empty.
    std::swap(heads, lists.heads);
    const std::array<int32_t, kKindCount> inUse = lists.inUse;
    lists.inUse = {};
    lists.heads[static_cast<std::size_t>(module.kind)] = std::move(copy);
    lists.inUse[static_cast<std::size_t>(module.kind)] = 1;
    // The copy must be in the lists during this call, since the session tests whatever its display
    // holds.
    const bool started = session.testCurrentDisplay();
    // The copy shares the plug-in library; dropping it leaves the original's.
    lists.heads[static_cast<std::size_t>(module.kind)].reset();
    // Every path out after the first swap must come through here: returning earlier would destroy
    // the edited modules along with the local array.
    std::swap(heads, lists.heads);
    lists.inUse = inUse;
    return started;
}

} // namespace lumio::config

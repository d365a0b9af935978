/*
 * Passes a run's requests to one Display, held by reference, so that display must outlive the
 * link. showInstead has to come before startDisplayStore, and ignoreBlankTimeout before
 * readOptions, because each is consulted at that moment.
 */
#include "runtime/store_link.h"

#include "framework/module.h"
#include "modules/random.h"
#include "store/display.h"
#include "store/options.h"

namespace lumio {

StoreLink::StoreLink() : display_(currentDisplay()) {}
StoreLink::StoreLink(Display& display) : display_(display) {}

ModuleLists& StoreLink::modules() { return display_.modules; }

Options StoreLink::readOptions() {
    ReadOptions(saverOptions());
    // A copy, so the blanking override below reaches this caller and not the shared options.
    Options o = saverOptions();
    if (ignoreBlank_) o.blankTimeout = kBlankNever;
    return o;
}

void StoreLink::startDisplayStore(PaletteEngine&) {
    // The palette settings land in the run's engine: the display finds it in
    // its module lists' environment.
    StartDisplayStore(display_);
    // Loaded after the normal start so that it replaces what the start put there.
    if (!instead_.empty()) insteadLoaded_ = LoadDisplayFile(instead_, display_);
}

bool StoreLink::loadDisplay(std::string_view name) { return LoadDisplayFile(name, display_) != 0; }

bool StoreLink::clearFirst() { return display_.clearFirst != 0; }

bool StoreLink::usesSequencer() { return display_.modules.first(kKindSequencer) != nullptr; }

void StoreLink::handOverSequencer() { HandOverSequencer(display_.modules); }

void StoreLink::captureDisplay() { CaptureDisplay(display_); }

void StoreLink::setLiveCustomPalette(bool on) { display_.liveCustomPalette = on ? 1 : 0; }
std::string StoreLink::displayName() { return std::string(fieldText(display_.currentDisplayName)); }

} // namespace lumio

#pragma once
// The run's view of the display store: the process's Display, its loaders,
// options and snapshot.
#include <string>
#include <string_view>

#include "runtime/display_run.h"

namespace lumio {

struct Display;

class StoreLink final : public RunStore {
public:
    StoreLink();
    explicit StoreLink(Display& display);

    // Show this display instead of "Active" once the store has started.
    void showInstead(std::string name) { instead_ = std::move(name); }
    // LoadDisplayFile's answer for that display (1 when none was asked for).
    int32_t insteadLoaded() const { return insteadLoaded_; }
    // Renders never blank, whatever "BlankTimeout" says.
    void ignoreBlankTimeout(bool on) { ignoreBlank_ = on; }

    ModuleLists& modules() override;
    Options readOptions() override;
    void startDisplayStore(PaletteEngine& palette) override;
    bool loadDisplay(std::string_view name) override;
    bool clearFirst() override;
    bool usesSequencer() override;
    void handOverSequencer() override;
    void captureDisplay() override;
    void setLiveCustomPalette(bool on) override;
    std::string displayName() override;

private:
    Display& display_;
    std::string instead_;
    int32_t insteadLoaded_ = 1;
    bool ignoreBlank_ = false;
};

} // namespace lumio

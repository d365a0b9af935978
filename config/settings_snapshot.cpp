/*
 * Remembers the stored settings that a configuration session may overwrite and writes them back on
 * request. take() builds a list of root, path, name and optional value, and restore() replays it,
 * first removing device modes the list does not know. An empty optional records that a value was
 * absent, which is how restore() chooses between setting and deleting.
 */
#include "config/settings_snapshot.h"

#include "base/strings.h"
#include "runtime/video_mode.h"
#include "store/display.h"
#include "store/options.h"
#include "store/settings.h"

namespace lumio::config {

namespace {

// Stored video modes are named after their devices ("\\.\DISPLAY1").
bool isDeviceValue(std::string_view name) { return name.starts_with("\\\\.\\"); }

} // namespace

void SettingsSnapshot::take() {
    values_.clear();
    SettingsStore& s = settingsStore();
    const std::string key = saverKeyPath();
    auto keep = [&](RegRoot root, const std::string& path, std::string_view name) {
        RegValue v;
        std::optional<RegValue> kept;
        if (s.getValue(root, path, name, v) == kRegOk) kept = std::move(v);
        values_.push_back({root, path, std::string(name), std::move(kept)});
    };
    for (std::string_view name : OptionValueNames()) keep(RegRoot::CurrentUser, key, name);
    keep(RegRoot::CurrentUser, key, kActiveValue);
    // Kept by name even when absent, so that restore() can delete it; the loop below skips it to
    // avoid a second entry.
    keep(RegRoot::CurrentUser, key, kDefaultDisplayDevice);
    for (const std::string& name : s.valueNames(RegRoot::CurrentUser, key))
        if (isDeviceValue(name) && !equalsNoCase(name, kDefaultDisplayDevice))
            keep(RegRoot::CurrentUser, key, name);
    keep(RegRoot::LocalMachine, std::string(kWinlogonKeyPath), "ScreenSaverGracePeriod");
}

void SettingsSnapshot::restore() const {
    SettingsStore& s = settingsStore();
    const std::string key = saverKeyPath();
    // A device mode stored since (a device that was not there before) goes too.
    for (const std::string& name : s.valueNames(RegRoot::CurrentUser, key)) {
        // Other names outside the snapshot are left alone; only device modes are removed for being
        // new.
        if (!isDeviceValue(name)) continue;
        bool known = false;
        // The path is compared too, since the list also holds a value from the Winlogon key.
        for (const Value& v : values_) known = known || (v.path == key && equalsNoCase(v.name, name));
        if (!known) s.deleteValue(RegRoot::CurrentUser, key, name);
    }
    for (const Value& v : values_) {
        if (v.value) {
            // The key may have gone since take(), so it is created before the value is set.
            s.createKey(v.root, v.path);
            s.setValue(v.root, v.path, v.name, v.value->type, v.value->data);
        } else {
            s.deleteValue(v.root, v.path, v.name);
        }
    }
}

} // namespace lumio::config

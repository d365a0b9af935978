/*
 * Manages saved displays: it makes the factory set on a first start, loads the active display,
 * brings loaded values into range, and saves tests and snapshots. StartDisplayStore fixes the
 * order: options reset, key and folders, leftover files, factory set, active display, stored
 * options. The factory set is built in the caller's display, so the active display is loaded after
 * it. Tests and snapshots read the active name before they save and write it back later. Displays
 * enter themselves in a locked registry.
 */
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/shared_block.h"
#include "platform/files.h"
#include "store/display_common.h"
#include "store/options.h"
#include "store/settings.h"

namespace lumio {

namespace {
std::atomic<PluginLoader> g_pluginLoader{nullptr};
std::atomic<void (*)()> g_beep{nullptr};
std::atomic<void (*)(std::string_view)> g_report{nullptr};
std::string g_testSavedActive;
bool g_testRunning = false;

// Every live display, so module lists lead back to theirs. Never destroyed:
// displays with static lifetime unregister during exit.
struct DisplayRegistry {
    std::mutex lock;
    std::vector<Display*> displays;
};
DisplayRegistry& registry() {
    static auto* r = new DisplayRegistry;
    return *r;
}
} // namespace

Display::Display() {
    DisplayRegistry& r = registry();
    std::lock_guard guard(r.lock);
    r.displays.push_back(this);
}

// The body runs before the members are destroyed, so displayOf stops finding this display before
// its modules go. The guard is released by then too, so a member's destructor can take the
// registry lock.
Display::~Display() {
    DisplayRegistry& r = registry();
    std::lock_guard guard(r.lock);
    std::erase(r.displays, this);
}

// Matches by address, so a copy of a display's lists leads to null. The lock covers the search
// alone; the pointer is good for as long as that display lives.
Display* displayOf(const ModuleLists& lists) {
    DisplayRegistry& r = registry();
    std::lock_guard guard(r.lock);
    for (Display* d : r.displays)
        if (&d->modules == &lists) return d;
    return nullptr;
}

// An engine lent through the environment wins over an own one, which is made at the first call
// that needs it and then kept. CaptureDisplay relies on this to share the running engine with its
// snapshot.
PaletteEngine& Display::palette() {
    if (modules.environment.palette) return *modules.environment.palette;
    if (!ownPalette_) ownPalette_ = CreatePaletteEngine(systemClock());
    return *ownPalette_;
}

Display& currentDisplay() {
    static Display display;
    return display;
}

void setPluginLoader(PluginLoader loader) { g_pluginLoader.store(loader); }
void setStoreBeep(void (*beep)()) { g_beep.store(beep); }
void setStoreReport(void (*report)(std::string_view)) { g_report.store(report); }
// The hook is loaded once into a local, so clearing it between the test and the call cannot lead
// to a call through null. With no hook the message is dropped.
void reportStoreProblem(std::string_view message) {
    if (auto r = g_report.load()) r(message);
}

namespace display_detail {

void beep() {
    if (auto b = g_beep.load()) b();
}

void report(std::string_view message) { reportStoreProblem(message); }

void reportLimit(const Display& display, std::string_view what, std::size_t limit) {
    const std::string n = std::to_string(limit);
    report("the display \"" + std::string(fieldText(display.currentDisplayName)) + "\" holds more than " + n + " " +
           std::string(what) + "; the first " + n + " are loaded");
}

PluginLoader pluginLoader() { return g_pluginLoader.load(); }

void setDisplayName(Display& display, std::string_view name) {
    copyBounded(display.currentDisplayName, name);
    if (SharedBlock block = processSharedBlock(); block.valid()) block.setDisplayName(name);
}

// Settings out of range do not simply move to the nearest limit. With limits 0 and 1, a value of 3
// becomes the control's default, a rangeLo of 3 becomes 0 and a rangeHi of 3 becomes 1.
void clampPalette(PaletteEngine& e) {
    for (int p = 0; p < kPaletteParameters; ++p)
        for (PaletteControl& k : e.controls[p]) {
            if (k.value < e.absMin[p] || k.value > e.absMax[p]) k.value = k.defaultValue;
            if (k.rangeLo < e.absMin[p] || k.rangeLo > e.absMax[p]) k.rangeLo = e.absMin[p];
            if (k.rangeHi < e.absMin[p] || k.rangeHi > e.absMax[p]) k.rangeHi = e.absMax[p];
            if (k.sense < kMinSense || k.sense > kMaxSense) k.sense = k.defaultSense;
            if (k.source < 0 || k.source >= kSourceCount) k.source = k.defaultSource;
        }
    for (int32_t& fx : e.channelEffect)
        if (fx < ChannelEffect::Ramp || fx > ChannelEffect::Custom) fx = ChannelEffect::Ramp;
}

void finishLoad(Display& display) {
    ModuleLists& lists = display.modules;
    for (int k = 0; k < kKindCount; ++k) lists.inUse[k] = lists.first(k) ? 1 : 0;
    lists.forEach([](ModuleContext& m) { clampControls(m); });
    PaletteEngine& engine = display.palette();
    clampPalette(engine);
    // Read after clampPalette, so the fallback starts from sources already in range; its result
    // goes back through SetPaletteSources.
    auto sources = PaletteSources(engine);
    fallBackFromSound(lists, sources);
    SetPaletteSources(engine, sources);
}

} // namespace display_detail

// Builds the display in place, so whatever modules the caller's display held are lost. The delete
// comes first because it needs the name before it is moved into the save.
bool SaveFactoryDisplay(int32_t kind, std::string name, Display& display) {
    freeAllModules(display.modules);
    addModule(display.modules, kind);
    PaletteEngine& engine = display.palette();
    ResetPaletteDefaults(engine);
    engine.channelEffect.fill(ChannelEffect::Ramp);
    display.clearFirst = 1;
    display.sequence = {};
    DeleteDisplayFile(name);
    return SaveDisplay(std::move(name), display);
}

void StartDisplayStore(Display& display) {
    resetStartOptions();
    // Without an installer the key and folders do not exist yet; the first
    // run then starts from the factory displays like any other.
    CreateSaverKey();
    EnsureFolderValues();

    // Saves killed halfway leave their temporary files behind.
    removeStaleTemporaryFiles(SettingsFolder());

    bool factoryFailed = false;
    // Kept while the set is being made, so a first run killed halfway is
    // completed by the next start (which finds display files already).
    const bool pending = GetSaverInt(kFactorySetPendingValue).value_or(0) != 0;
    if (pending || !AnyDisplayFileExists()) {
        // Written before the first file is made. The local pending still holds what the previous
        // start left, so a fresh run does not skip files in makeFactory.
        SetSaverInt(kFactorySetPendingValue, 1);
        auto makeFactory = [&](int32_t kind, std::string name) {
            // Saves are whole or nothing: one that exists is done.
            if (pending && DisplayFileExists(name)) return true;
            return SaveFactoryDisplay(kind, std::move(name), display);
        };
        std::vector<std::pair<int32_t, std::string>> factory;
        for (int32_t kind = 0; kind < kFactoryKindCount; ++kind)
            factory.emplace_back(kind, "[D] " + std::string(kKindNames[static_cast<std::size_t>(kind)]));
        factory.emplace_back(kKindRandom, kSoundDisplay);
        // Cleared so that the failure read below comes from these saves; it is read before the
        // deletes, which could fail on their own.
        clearFileFailure();
        bool made = true;
        for (std::size_t i = 0; i < factory.size() && made; ++i)
            made = makeFactory(factory[i].first, factory[i].second);
        // All of them or none: a half set would never be completed, since
        // the next start finds display files and makes no more.
        if (!made) {
            // The pending value stays 1, so the next start tries the whole set again.
            factoryFailed = true;
            const FileFailure why = lastFileFailure();
            for (const auto& [kind, name] : factory) DeleteDisplayFile(name);
            display_detail::report("cannot make the factory displays in " + SettingsFolder() + ": " +
                                   describeFileFailure(why));
        } else {
            SetSaverValue(kFactorySetPendingValue, kRegBinary, {});
        }
    }

    const std::string active = GetSaverString(kActiveValue, 128).value_or("");
    // An active name that does not load falls back to the sound display, which becomes the active
    // one. If no kind is in use even then, the check further down supplies a module.
    if (!LoadDisplayFile(active, display)) {
        LoadDisplayFile(kSoundDisplay, display);
        SetSaverString(kActiveValue, kSoundDisplay);
    }
    ReadOptions();

    bool any = false;
    for (int32_t f : display.modules.inUse) any = any || f != 0;
    if (!any) {
        display.modules.inUse[kKindRandom] = 1;
        addModule(display.modules, kKindRandom);
        // Not saved after a failed first run: one display file would keep
        // the next start from making the factory displays.
        if (!factoryFailed) SaveDisplay(std::string(kSoundDisplay), display);
    }
}

bool TestCurrentDisplay(Display& display) {
    // Read only when no test runs: on a repeated test the active value may already name the
    // testing display, which must not become the name to return to.
    if (!g_testRunning) g_testSavedActive = GetSaverString(kActiveValue).value_or("");
    g_testRunning = SaveDisplay(std::string(kTestingDisplay), display);
    return g_testRunning;
}

void FinishTest() {
    if (!g_testRunning) return;
    DeleteDisplayFile(kTestingDisplay);
    SetSaverString(kActiveValue, g_testSavedActive);
    g_testRunning = false;
}

std::string CaptureDisplay(Display& display) {
    // The snapshot is written from copies, so the running lists stay as they are.
    Display snapshot;
    snapshot.modules.environment.palette = &display.palette();
    snapshot.clearFirst = display.clearFirst;
    snapshot.liveCustomPalette = display.liveCustomPalette;
    for (int k = 0; k < kKindCount; ++k) {
        if (k == kKindRandom) continue;
        // Points at the slot for the next copy, so the list keeps its order. When createModule
        // gives null the slot stays put, and the next module takes it without a gap.
        std::unique_ptr<ModuleContext>* tail = &snapshot.modules.heads[static_cast<std::size_t>(k)];
        for (ModuleContext* m = display.modules.first(k); m; m = m->next.get()) {
            auto copy = createModule(snapshot.modules, k, m->instance);
            if (!copy) continue;
            copy->controls = m->controls;
            for (ControlSlot& c : copy->controls) c.source = kSourceSet;
            copy->imagePath = m->imagePath;
            copy->pluginPath = m->pluginPath;
            copy->name = m->name;
            *tail = std::move(copy);
            tail = &(*tail)->next;
        }
    }
    snapshot.sequence = display.sequence;

    std::string name;
    // Takes the lowest free number: with #0 and #2 on disk the name is Capture #1.
    for (int n = 0;; ++n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Capture #%d", n);
        if (!DisplayFileExists(buf)) {
            name = buf;
            break;
        }
    }
    const std::string active = GetSaverString(kActiveValue).value_or("");
    clearFileFailure();
    const bool saved = SaveDisplay(name, snapshot);
    // Put back whether or not the save worked, so a capture does not switch the active display.
    SetSaverString(kActiveValue, active);
    if (!saved)
        display_detail::report("cannot save the snapshot \"" + name + "\": " + describeFileFailure(lastFileFailure()));

    if (SharedBlock block = processSharedBlock(); block.valid()) block.setSaveDisplayRequest(0);
    display.liveCustomPalette = 0;
    return saved ? name : std::string();
}

} // namespace lumio

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "framework/shared_block.h"
#include "platform/files.h"
#include "store/display_common.h"
#include "store/options.h"
#include "store/settings.h"

namespace lumio {

namespace {
std::atomic<PluginLoader> g_pluginLoader{nullptr};
std::atomic<void (*)()> g_beep{nullptr};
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

Display::~Display() {
    DisplayRegistry& r = registry();
    std::lock_guard guard(r.lock);
    std::erase(r.displays, this);
}

Display* displayOf(const ModuleLists& lists) {
    DisplayRegistry& r = registry();
    std::lock_guard guard(r.lock);
    for (Display* d : r.displays)
        if (&d->modules == &lists) return d;
    return nullptr;
}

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

namespace display_detail {

void beep() {
    if (auto b = g_beep.load()) b();
}

PluginLoader pluginLoader() { return g_pluginLoader.load(); }

void setDisplayName(Display& display, std::string_view name) {
    copyBounded(display.currentDisplayName, name);
    if (SharedBlock block = processSharedBlock(); block.valid()) block.setDisplayName(name);
}

void clampPalette(PaletteEngine& e) {
    for (int p = 0; p < kPaletteParameters; ++p)
        for (PaletteControl& k : e.controls[p]) {
            if (k.value < e.absMin[p] || k.value > e.absMax[p]) k.value = k.defaultValue;
            if (k.rangeLo < e.absMin[p] || k.rangeLo > e.absMax[p]) k.rangeLo = e.absMin[p];
            if (k.rangeHi < e.absMin[p] || k.rangeHi > e.absMax[p]) k.rangeHi = e.absMax[p];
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
    auto sources = PaletteSources(engine);
    fallBackFromSound(lists, sources);
    SetPaletteSources(engine, sources);
}

} // namespace display_detail

void StartDisplayStore(Display& display) {
    resetStartOptions();
    // Without an installer the key and folders do not exist yet; the first
    // run then starts from the factory displays like any other.
    CreateSaverKey();
    EnsureFolderValues();

    PaletteEngine& engine = display.palette();
    if (!AnyDisplayFileExists()) {
        auto makeFactory = [&](int32_t kind, std::string name) {
            freeAllModules(display.modules);
            addModule(display.modules, kind);
            ResetPaletteDefaults(engine);
            engine.channelEffect.fill(ChannelEffect::Ramp);
            display.clearFirst = 1;
            display.sequence = {};
            DeleteDisplayFile(name);
            SaveDisplay(std::move(name), display);
        };
        for (int32_t kind = 0; kind < kFactoryKindCount; ++kind)
            makeFactory(kind, "[D] " + std::string(kKindNames[static_cast<std::size_t>(kind)]));
        makeFactory(kKindRandom, std::string(kSoundDisplay));
    }

    const std::string active = GetSaverString(kActiveValue, 128).value_or("");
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
        SaveDisplay(std::string(kSoundDisplay), display);
    }
}

bool TestCurrentDisplay(Display& display) {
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
    for (int n = 0;; ++n) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Capture #%d", n);
        if (!DisplayFileExists(buf)) {
            name = buf;
            break;
        }
    }
    const std::string active = GetSaverString(kActiveValue).value_or("");
    SaveDisplay(name, snapshot);
    SetSaverString(kActiveValue, active);

    if (SharedBlock block = processSharedBlock(); block.valid()) block.setSaveDisplayRequest(0);
    display.liveCustomPalette = 0;
    return name;
}

} // namespace lumio

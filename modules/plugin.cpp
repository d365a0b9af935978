// PlugIn: a module whose operations come from a library in the plug-in
// folder. The library defines its own controls through the host's definer;
// the host adds the one control every plug-in shares.
#include "modules/plugin.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/numeric.h"
#include "modules/kinds.h"
#include "modules/plugin_gdi.h"
#include "platform/files.h"
#include "platform/plugin_library.h"
#include "platform/shared_block.h"
#include "pluginkit/lumio_gdi_host.h"
#include "store/display.h"
#include "store/settings.h"

namespace lumio {
namespace {

// The common "Strength" (the display loop calls the plug-in's draw this many
// times per frame); unlike the built-in kinds', every source may drive it.
constexpr ControlDef kControls[] = {
    strengthRow().withModulatable(1),
};

} // namespace

void definePluginStrength(ModuleContext& ctx) { defineControlTable(ctx, kControls); }

int32_t pluginDefineControl(ModuleContext& ctx, int32_t slot, std::string_view name, int32_t absMin, int32_t absMax,
                            int32_t rangeLo, int32_t rangeHi, int32_t value, int32_t source, int32_t sense,
                            int32_t modulatable) {
    // The host's "Strength" slot is refused; so are negative slots and those past the table.
    if (slot == kStrengthSlot || slot < 0 || slot >= kControlSlots) return 0;
    return defineControl(ctx, slot, slot, name, absMin, absMax, rangeLo, rangeHi, value, source, sense, modulatable);
}

namespace {

// ---------------------------------------------------------------------------
// The loaded library
// ---------------------------------------------------------------------------

// Every entry point takes the module context (an opaque pointer to the
// plug-in) and answers a status.
using Entry = int32_t (*)(void* context);

// What a module's pluginLibrary holds: the library and its entry points,
// shared by the module and the copies a Random display makes of it.
struct LoadedPlugin {
    std::unique_ptr<PluginLibrary> library;
    std::string fileName;
    Entry defineControls = nullptr, allocate = nullptr, start = nullptr, draw = nullptr, free = nullptr,
          about = nullptr;
    bool quiet = false; // a trial load (the folder listing) tells nobody of its faults
    std::atomic<bool> faulted{false};

    ~LoadedPlugin();
};

// Libraries whose code faulted: never run again, their unload code
// included (threads they started may still be inside them), so they stay
// loaded until the process ends.
void keepLoaded(std::unique_ptr<PluginLibrary> library) {
    static auto* lock = new std::mutex;
    static auto* kept = new std::vector<std::unique_ptr<PluginLibrary>>;
    std::lock_guard guard(*lock);
    kept->push_back(std::move(library));
}

LoadedPlugin::~LoadedPlugin() {
    if (faulted.load()) keepLoaded(std::move(library));
}

// The host's own record of a plug-in module: the device context plug-ins
// draw on where the system has no GDI of its own. It lives as long as the
// module, so the plug-in's HDC stays the same from one run to the next.
struct PluginModuleState final : ModuleState {
    std::unique_ptr<PluginDeviceContext> dc;
};

int32_t pluginDefineControls(ModuleContext& ctx);
int32_t pluginAllocate(ModuleContext& ctx);
int32_t pluginStart(ModuleContext& ctx);
int32_t pluginDraw(ModuleContext& ctx);
int32_t pluginFree(ModuleContext& ctx);
int32_t pluginAbout(ModuleContext& ctx);

// The record behind a module whose operations are the host's, else none.
LoadedPlugin* loadedPlugin(ModuleContext& ctx) {
    if (!(ctx.ops.draw == pluginDraw)) return nullptr;
    return static_cast<LoadedPlugin*>(ctx.pluginLibrary.get());
}

// ---------------------------------------------------------------------------
// Calls into the plug-in
// ---------------------------------------------------------------------------

// The module whose entry point this thread is inside: the one context the
// callbacks take, so a pointer a plug-in kept from an earlier call (or made
// up) is refused instead of followed.
thread_local ModuleContext* t_calling = nullptr;
// The display loop's run flag of the last call, for hostRunning outside a call.
std::atomic<const std::atomic<int32_t>*> g_runFlag{nullptr};

void (*g_missingExportNotice)(std::string_view, std::string_view) = nullptr;

void tell(std::string_view fileName, std::string_view why) {
    reportStoreProblem("cannot load the plug-in \"" + std::string(fileName) + "\": " + std::string(why));
}

void recordFault(ModuleContext& ctx, LoadedPlugin& p, const char* entry, const std::string& fault) {
    p.faulted.store(true);
    ctx.ops = ModuleOperations::none();
    if (p.quiet) return;
    reportStoreProblem("the plug-in \"" + p.fileName + "\" (" + std::string(ctx.nameText()) + ") failed in " + entry +
                       ": " + fault + "; it is stopped");
    // As the display loop records a module that fails: the display, then the step.
    const SharedBlock block = processSharedBlock();
    const std::string display = block.valid() ? block.displayName() : std::string();
    CreateSaverKey();
    SetSaverString("Exception", display + "." + std::string(ctx.nameText()));
}

void flushSystemDC(const ModuleContext& ctx) {
    if (!ctx.dc || !ctx.dc->surface()) return;
    if (const SystemFrameDC dc = systemFrameDC(ctx.dc->surface()->data()); dc.flush) dc.flush();
}

// Runs `body` as the module's call into its plug-in, under the fault guard.
template <typename Body>
bool guardedPluginCall(ModuleContext& ctx, LoadedPlugin& p, const char* entry, Body&& body) {
    if (p.faulted.load()) return false;
    ModuleContext* const outer = std::exchange(t_calling, &ctx);
    if (ctx.displayRunning) g_runFlag.store(ctx.displayRunning);
    std::string fault;
    using Call = std::remove_reference_t<Body>;
    const bool returned = callGuarded([](void* b) { (*static_cast<Call*>(b))(); }, &body, fault);
    t_calling = outer;
    // GDI batches drawing per thread; what the plug-in drew must be in the
    // frame before our own drawing and the next present.
    flushSystemDC(ctx);
    if (!returned) recordFault(ctx, p, entry, fault);
    return returned;
}

int32_t callEntry(ModuleContext& ctx, Entry LoadedPlugin::*which, const char* name) {
    LoadedPlugin* p = loadedPlugin(ctx);
    if (!p || !(p->*which)) return 0;
    int32_t result = 0;
    const Entry entry = p->*which;
    guardedPluginCall(ctx, *p, name, [&] { result = entry(&ctx); });
    return result;
}

int32_t pluginDefineControls(ModuleContext& ctx) {
    callEntry(ctx, &LoadedPlugin::defineControls, plugin_entry::defineControls);
    // Also on "Reset": the host's "Strength" comes back with the plug-in's controls.
    definePluginStrength(ctx);
    return 0;
}
int32_t pluginAllocate(ModuleContext& ctx) { return callEntry(ctx, &LoadedPlugin::allocate, plugin_entry::allocate); }
int32_t pluginStart(ModuleContext& ctx) { return callEntry(ctx, &LoadedPlugin::start, plugin_entry::start); }
int32_t pluginDraw(ModuleContext& ctx) { return callEntry(ctx, &LoadedPlugin::draw, plugin_entry::draw); }
int32_t pluginFree(ModuleContext& ctx) { return callEntry(ctx, &LoadedPlugin::free, plugin_entry::free); }
int32_t pluginAbout(ModuleContext& ctx) { return callEntry(ctx, &LoadedPlugin::about, plugin_entry::about); }

// ---------------------------------------------------------------------------
// The host callbacks, in the order RegisterCallbacks receives them
// ---------------------------------------------------------------------------

ModuleContext* calling(void* context) { return context && context == t_calling ? t_calling : nullptr; }

ControlSlot* slotOf(void* context, int32_t slot) {
    ModuleContext* ctx = calling(context);
    if (!ctx || slot < 0 || slot >= kControlSlots) return nullptr;
    return &ctx->control(slot);
}

int32_t hostRunning() {
    if (t_calling) return t_calling->running() ? 1 : 0;
    const std::atomic<int32_t>* flag = g_runFlag.load();
    return flag && flag->load(std::memory_order_relaxed) ? 1 : 0;
}

int32_t hostDefineControl(void* context, int32_t slot, const char* name, int32_t absMin, int32_t absMax,
                          int32_t rangeLo, int32_t rangeHi, int32_t value, int32_t source, int32_t sense,
                          int32_t modulatable) {
    ModuleContext* ctx = calling(context);
    if (!ctx) return 0;
    // A name is read up to its terminator, and never past the longest a slot keeps.
    const std::string_view text = name ? std::string_view(name, strnlen(name, kControlNameSize - 1)) : std::string_view();
    return pluginDefineControl(*ctx, slot, text, absMin, absMax, rangeLo, rangeHi, value, source, sense, modulatable);
}

int32_t controlIsLive(void* context, int32_t slot) {
    const ControlSlot* c = slotOf(context, slot);
    return c && isLiveSource(c->source) ? 1 : 0;
}

float controlEvaluate(void* context, int32_t slot) {
    ControlSlot* c = slotOf(context, slot);
    return c ? evaluateSource(c->source, c->oscPhase, c->sense, c->rangeLo, c->rangeHi) : 0.0f;
}

int32_t controlEvaluateInt(void* context, int32_t slot) { return ftol(controlEvaluate(context, slot)); }

int32_t refreshControls(void* context) {
    ModuleContext* ctx = calling(context);
    if (!ctx) return 0;
    randomizeControls(*ctx);
    modulateControls(*ctx);
    return 1;
}

int32_t controlValue(void* context, int32_t slot) {
    const ControlSlot* c = slotOf(context, slot);
    return c ? c->value : 0;
}

void* frameDC(void* context) {
    ModuleContext* ctx = calling(context);
    if (!ctx || !ctx->dc || !ctx->dc->surface()) return nullptr;
    gfx::Surface& frame = *ctx->dc->surface();
    if (pluginsUseSystemGdi()) return systemFrameDC(frame.data()).handle;
    auto* state = dynamic_cast<PluginModuleState*>(ctx->state.get());
    if (!state) {
        auto made = std::make_unique<PluginModuleState>();
        state = made.get();
        ctx->state = std::move(made);
    }
    if (!state->dc || state->dc->painter().surface() != &frame) state->dc = std::make_unique<PluginDeviceContext>(frame);
    return state->dc->handle();
}

int32_t frameWidth(void* context) {
    const ModuleContext* ctx = calling(context);
    return ctx ? ctx->width : 0;
}

int32_t frameHeight(void* context) {
    const ModuleContext* ctx = calling(context);
    return ctx ? ctx->height : 0;
}

uint32_t paletteColour(int32_t index) { return gfx::paletteIndex(index); }

using RegisterCallbacksEntry = int32_t (*)(decltype(&hostRunning), decltype(&hostDefineControl),
                                           decltype(&controlIsLive), decltype(&controlEvaluateInt),
                                           decltype(&controlEvaluate), decltype(&refreshControls),
                                           decltype(&controlValue), decltype(&frameDC), decltype(&frameWidth),
                                           decltype(&frameHeight), decltype(&paletteColour));

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

// A stored name must stay a file of the plug-in folder: no separators, no
// drive, no "..", no wildcards, nothing the settings could not have meant.
bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos || hasControlCharacter(name)) return false;
    return name.find_first_of("/\\:*?\"<>|") == std::string_view::npos;
}

// The file the name stands for in the folder: the name as written, else
// the first file whose name matches it without regard to case (as Windows
// finds it), else, for a name with another system's library extension
// ("Lines.dll" in a display made on Windows), the library of the same base
// name with this system's extension.
std::optional<std::string> findPluginFile(const std::string& folder, std::string_view name) {
    const auto find = [&](std::string_view n) -> std::optional<std::string> {
        if (std::string exact = joinPath(folder, n); fileExists(exact)) return exact;
        for (const std::string& f : findFiles(folder, n))
            if (std::string path = joinPath(folder, f); fileExists(path)) return path;
        return std::nullopt;
    };
    if (auto path = find(name)) return path;
    const std::string_view ours = pluginFilePattern().substr(1); // ".so" / ".DLL"
    const std::string_view extension = name.substr(baseNameOf(name).size());
    constexpr std::string_view kLibraryExtensions[] = {".dll", ".so"};
    for (std::string_view other : kLibraryExtensions)
        if (equalsNoCase(extension, other) && !equalsNoCase(extension, ours))
            return find(std::string(baseNameOf(name)) + std::string(ours));
    return std::nullopt;
}

std::string openFailure(const LibraryOpenError& e) {
    switch (e.failure) {
    case LibraryFailure::Missing: return "the file cannot be read";
    case LibraryFailure::NotALibrary: return "it is not a library";
    case LibraryFailure::OtherSystem: return "it is " + e.detail + ", not one of this system";
    case LibraryFailure::OtherMachine: return "it is built for " + e.detail;
    case LibraryFailure::Refused: return "the system will not load it: " + e.detail;
    case LibraryFailure::None: break;
    }
    return "it cannot be loaded";
}

class PluginLoad {
public:
    PluginLoad(ModuleContext& ctx, bool quiet) : ctx_(ctx), quiet_(quiet) {}

    int32_t run() {
        ctx_.ops = ModuleOperations::none();
        ctx_.pluginLibrary.reset();
        name_ = std::string(fieldText(ctx_.pluginPath));
        if (name_.empty()) return fail("the module names no library");
        if (!isPlainFileName(name_)) return fail("a plug-in is named by a file name in the plug-in folder");
        const std::string folder = PlugInFolder();
        const std::optional<std::string> path = findPluginFile(folder, name_);
        if (!path) return fail("there is no such file in " + folder);
        LibraryOpenError error;
        auto library = openPluginLibrary(*path, error);
        if (!library) return fail(openFailure(error));

        auto p = std::make_shared<LoadedPlugin>();
        p->library = std::move(library);
        p->fileName = name_;
        p->quiet = quiet_;
        // The record and the host's operations first, so every call below
        // is guarded and a fault stops the plug-in like any other.
        ctx_.pluginLibrary = p;
        ctx_.ops = {.defineControls = DefineControlsOperation{pluginDefineControls},
                    .draw = DrawOperation{pluginDraw},
                    .allocate = AllocateOperation{pluginAllocate},
                    .start = StartOperation{pluginStart},
                    .free = FreeOperation{pluginFree}};

        // The kit's drawing library inside the plug-in, where there is one.
        if (auto attach = reinterpret_cast<LumioGdiAttachFunction>(p->library->entryPoint(LUMIO_GDI_ATTACH_NAME))) {
            if (!guardedPluginCall(ctx_, *p, LUMIO_GDI_ATTACH_NAME, [&] { attach(&pluginGdiHost()); }))
                return failed();
        }
        for (auto [field, entry] : {std::pair{&LoadedPlugin::draw, plugin_entry::draw},
                                    {&LoadedPlugin::allocate, plugin_entry::allocate},
                                    {&LoadedPlugin::start, plugin_entry::start},
                                    {&LoadedPlugin::free, plugin_entry::free}})
            if (!((*p).*field = reinterpret_cast<Entry>(require(*p, entry)))) return failed();
        p->about = reinterpret_cast<Entry>(p->library->entryPoint(plugin_entry::about));
        if (p->about) ctx_.ops.about = AboutOperation{pluginAbout};

        const auto registerCallbacks =
            reinterpret_cast<RegisterCallbacksEntry>(require(*p, plugin_entry::registerCallbacks));
        if (!registerCallbacks ||
            !guardedPluginCall(ctx_, *p, plugin_entry::registerCallbacks, [&] {
                registerCallbacks(hostRunning, hostDefineControl, controlIsLive, controlEvaluateInt, controlEvaluate,
                                  refreshControls, controlValue, frameDC, frameWidth, frameHeight, paletteColour);
            }))
            return failed();
        if (!(p->defineControls = reinterpret_cast<Entry>(require(*p, plugin_entry::defineControls)))) return failed();

        for (ControlSlot& c : ctx_.controls) c.defined = 0;
        ctx_.ops.defineControls(ctx_);
        return p->faulted.load() ? failed() : 1;
    }

private:
    int32_t fail(std::string_view why) {
        if (!quiet_) tell(name_, why);
        return failed();
    }
    // A fault has been told already; the module keeps no operations.
    int32_t failed() {
        ctx_.ops = ModuleOperations::none();
        ctx_.pluginLibrary.reset();
        return 0;
    }
    // requireExport: the entry point, or none after saying it is missing.
    void* require(LoadedPlugin& p, const char* entry) {
        if (void* e = p.library->entryPoint(entry)) return e;
        if (quiet_) return nullptr;
        tell(name_, std::string("it does not export the entry point \"") + entry + "\"");
        if (configurationMode() && g_missingExportNotice)
            g_missingExportNotice(kInvalidPluginTitle,
                                  std::string("This plug-in module does not export a required entry point.\n\n"
                                              "Please inform the developer of this plug-in module that the'") +
                                      entry + "' entry point has not been properly exported.");
        return nullptr;
    }

    ModuleContext& ctx_;
    bool quiet_;
    std::string name_;
};

} // namespace

int32_t loadPlugin(ModuleContext& ctx) { return PluginLoad(ctx, false).run(); }

std::vector<std::string> listPlugins() {
    std::vector<std::string> names;
    for (const std::string& file : findFiles(PlugInFolder(), pluginFilePattern())) {
        ModuleLists trial;
        ModuleContext* m = addModule(trial, kKindPlugIn);
        if (!m) continue;
        copyBounded(m->pluginPath, file);
        if (PluginLoad(*m, true).run()) names.push_back(file);
    }
    return names;
}

void setMissingExportNotice(void (*notice)(std::string_view title, std::string_view text)) {
    g_missingExportNotice = notice;
}

} // namespace lumio

#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/strings.h"
#include "base/ticks.h"
#include "framework/controls.h"
#include "platform/clock.h"

namespace lumio {
namespace gfx {
class Painter;
}
struct PaletteEngine;
class Pointer;

// ---------------------------------------------------------------------------
// Module kinds. The kind number indexes kKindNames, which also names the
// registry sub-keys and settings-file sections.
// ---------------------------------------------------------------------------
inline constexpr int kKindBezier = 0, kKindCyclic = 1, kKindPattern = 2, kKindPlasma = 3, kKindPolygon = 4,
                     kKindSphere = 5, kKindStain = 6, kKindStar = 7, kKindVortex = 8, kKindRay = 9,
                     kKindWhip = 10, kKindFlow = 11, kKindLine = 12, kKindSquiggle = 13, kKindWave = 14,
                     kKindWander = 15, kKindCube = 16, kKindWipe = 17, kKindEffect = 18, kKindBitmap = 19,
                     kKindPlugIn = 20, kKindSequencer = 21, kKindRandom = 22;
inline constexpr int kKindCount = 23;

inline constexpr std::array<std::string_view, kKindCount> kKindNames = {
    "Bezier", "Cyclic", "Pattern", "Plasma", "Polygon", "Sphere", "Stain", "Star",
    "Vortex", "Ray", "Whip", "Flow", "Line", "Squiggle", "Wave", "Wander",
    "Cube", "Wipe", "Effect", "Bitmap", "PlugIn", "Sequencer", "Random"};
// The value names a module's imagePath and pluginPath are stored under, in
// its registry sub-key and its settings-file section.
inline constexpr std::string_view kImagePathValueName = "Path";
inline constexpr std::string_view kPluginPathValueName = "PluginPath";

// The kind number of a kind name (case-insensitive, as the settings compare); -1 if none.
int kindFromName(std::string_view name);

// A "Duration" in milliseconds. "DurationMod" may raise it past the control's
// limit; it is kept where deadlines still compare (below 2^31 ms).
inline uint32_t durationMs(int32_t seconds) { return static_cast<uint32_t>(std::clamp(seconds, 0, 2000000)) * 1000u; }

// The value `draw` answers when the draw window refuses the frame.
inline constexpr int32_t kDrawWindowClosed = 42;

// A module's private record: each kind derives its own; `allocate` creates it,
// `free` (or freeModuleState) releases it.
struct ModuleState {
    virtual ~ModuleState() = default;
};

// The operations of a kind. Each answers a status: non-zero success, 0 failure;
// `draw` answers 0, or 42 when the draw window is closed. Answers other than
// draw's 42 are ignored by the callers.
using ModuleOperation = int32_t (*)(ModuleContext&);

enum class OperationRole { DefineControls, Draw, Allocate, Start, Free, About };

// One operation of a kind, a type of its own for each role and built only
// explicitly, so an operations table says where each function goes: a list
// in positional order, or a `draw` given where `start` belongs, does not
// compile. Calling an operation the module lacks (a plug-in's, the
// Sequencer's) does nothing and answers 0.
template <OperationRole Role>
struct Operation {
    ModuleOperation function;

    constexpr explicit Operation(ModuleOperation f) : function(f) {}
    Operation& operator=(ModuleOperation f) {
        function = f;
        return *this;
    }
    int32_t operator()(ModuleContext& ctx) const { return function ? function(ctx) : 0; }
    explicit operator bool() const { return function != nullptr; }
    bool operator==(ModuleOperation f) const { return function == f; }
};
using DefineControlsOperation = Operation<OperationRole::DefineControls>;
using DrawOperation = Operation<OperationRole::Draw>;
using AllocateOperation = Operation<OperationRole::Allocate>;
using StartOperation = Operation<OperationRole::Start>;
using FreeOperation = Operation<OperationRole::Free>;
using AboutOperation = Operation<OperationRole::About>;

// A kind's table, written with designated initialisers (.draw = ...). The
// five operations every kind has take no default, so a table that leaves one
// out does not compile either.
struct ModuleOperations {
    DefineControlsOperation defineControls; // call defineControl for every control; nothing else
    DrawOperation draw;                     // one step into the frame
    AllocateOperation allocate;             // create `state` zero-filled
    StartOperation start;                   // randomise + modulate controls, initialise state
    FreeOperation free;                     // release `state`
    AboutOperation about{nullptr};          // plug-ins only

    // No operation at all: a new module's table until its kind's is installed.
    static constexpr ModuleOperations none() {
        return {.defineControls = DefineControlsOperation{nullptr},
                .draw = DrawOperation{nullptr},
                .allocate = AllocateOperation{nullptr},
                .start = StartOperation{nullptr},
                .free = FreeOperation{nullptr}};
    }
};

// The frame as a module's own worker thread reaches it (the Bitmap module's
// loader): the display thread holds the frame while the modules draw and
// lets go of it only while a module sleeps through its clock inside draw,
// so a worker that takes the frame then paints between the module's own
// drawing and whatever comes after it. The run implements it; a module
// without one (tests, the configuration program) runs no threads.
class FrameAccess {
public:
    virtual ~FrameAccess() = default;
    // Whether modules may run threads of their own. False in virtual time,
    // where the same run must give the same frames: a module then does its
    // worker's job inside draw.
    virtual bool threadsAllowed() const = 0;
    // Takes the frame when nobody holds it, without waiting; answers whether it did.
    virtual bool tryLockFrame() = 0;
    virtual void unlockFrame() = 0;
    // Called first thing on a worker thread: the platform gives it the
    // display thread's (below normal) priority.
    virtual void workerStarted() {}
    // A worker that failed unexpectedly: the run records `step` where it
    // records its own failures (the "Exception" value).
    virtual void workerFailed(std::string_view step) { (void)step; }
};

// One module instance.
struct ModuleContext {
    int32_t width = 0, height = 0;        // frame size when created (0 in the configuration program)
    gfx::Painter* dc = nullptr;           // the frame's drawing layer; none in the configuration program
    PaletteEngine* palette = nullptr;     // the run's palette record
    // The run's tick source (GetTickCount); none means the real clock.
    Clock* clock = nullptr;
    // The display loop's run flag; none reads as "not running" (no display loop).
    const std::atomic<int32_t>* displayRunning = nullptr;
    // The frame for a module's worker thread; none: no threads.
    FrameAccess* frameAccess = nullptr;
    // The mouse pointer in frame coordinates, for kinds that follow it; none: no mouse.
    const Pointer* pointer = nullptr;
    ModuleLists* moduleLists = nullptr;   // the lists this module belongs to
    std::array<char, kPathSize> imagePath{};  // Bitmap file or mask, stored as "Path"
    std::array<char, kPathSize> pluginPath{}; // plug-in library, stored as "PluginPath"
    // The loaded plug-in library (kind PlugIn only); whoever loads it gives it
    // a deleter that unloads it, so dropping the handle unloads the library.
    std::shared_ptr<void> pluginLibrary;
    ControlTable controls{};
    ModuleOperations ops = ModuleOperations::none();
    std::unique_ptr<ModuleState> state;   // between allocate and free
    std::unique_ptr<ModuleContext> next;  // the next module of the same kind
    std::array<char, kNameSize> name{};   // "Bezier", "Bezier1", ...
    int32_t kind = 0;
    int32_t instance = 0;

    ModuleContext() = default;
    ModuleContext(const ModuleContext&) = delete;
    ModuleContext& operator=(const ModuleContext&) = delete;
    ~ModuleContext(); // unlinks the chain iteratively: no deep recursion on long lists

    std::string_view nameText() const { return fieldText(name); }
    uint32_t ticks() const { return clock ? clock->ticks() : systemClock().ticks(); }
    // The time of day by the same clock (a replayed run keeps its own).
    TimeOfDay timeOfDay() const { return clock ? clock->timeOfDay() : systemClock().timeOfDay(); }
    bool running() const { return displayRunning && displayRunning->load(std::memory_order_relaxed) != 0; }
    // Whether a long loop inside draw should go on: the display still runs
    // and the frame's drawing budget (gfx::Painter::setWorkBudget) is not
    // spent. Checked between strokes or tiles, it ends a draw soon after the
    // run is asked to stop, whatever the controls ask for.
    bool keepDrawing() const;
    // The control in `slot` (checkedSlot: a wrong number is a programming error).
    ControlSlot& control(int slot) { return controls[checkedSlot(slot)]; }
    const ControlSlot& control(int slot) const { return controls[checkedSlot(slot)]; }
};

// What the factory hands every new module: the frame, the palette record and
// the run's clock, run flag and pointer (all empty in the configuration program).
struct ModuleEnvironment {
    gfx::Painter* dc = nullptr;
    int32_t width = 0, height = 0;
    PaletteEngine* palette = nullptr;
    Clock* clock = nullptr;
    const std::atomic<int32_t>* displayRunning = nullptr;
    FrameAccess* frameAccess = nullptr;
    const Pointer* pointer = nullptr;
};

// The 23 kind lists of a display with their in-use flags. A display draws
// kind by kind (0 first) and within a kind in list order.
struct ModuleLists {
    std::array<std::unique_ptr<ModuleContext>, kKindCount> heads{};
    std::array<int32_t, kKindCount> inUse{};
    ModuleEnvironment environment;

    ModuleLists() = default;
    ModuleLists(const ModuleLists&) = delete;
    ModuleLists& operator=(const ModuleLists&) = delete;

    ModuleContext* first(int kind) const {
        return kind >= 0 && kind < kKindCount ? heads[static_cast<std::size_t>(kind)].get() : nullptr;
    }
    int count(int kind) const;
    // Visits every module of every kind, in drawing order.
    template <typename F>
    void forEach(F&& f) const {
        for (int k = 0; k < kKindCount; ++k)
            for (ModuleContext* m = first(k); m; m = m->next.get()) f(*m);
    }
};

// The factory: a zero-filled context with frame, palette, name and (for every
// kind but PlugIn and Sequencer) the kind's operations installed and its
// controls defined. Answers none for a kind outside 0..22.
std::unique_ptr<ModuleContext> createModule(ModuleLists& lists, int32_t kind, int32_t instance);
// Creates a module with the next instance number of its kind (one above the
// list's last module, 0 for an empty list), appends it and sets the kind in use.
ModuleContext* addModule(ModuleLists& lists, int32_t kind);
// Drops the module of that name (no operation is called), then renumbers every
// list 0, 1, 2, ... with names rebuilt. In-use flags stay. Answers 1 when found.
int32_t removeModule(ModuleLists& lists, std::string_view name);
// Releases every module of the kind (plug-in libraries unloaded first),
// empties the list and clears the in-use flag.
void freeKind(ModuleLists& lists, int32_t kind);
void freeAllModules(ModuleLists& lists);
// The shared `free`: releases the private record only.
int32_t freeModuleState(ModuleContext& ctx);
// Copies a module's whole record into another of the same lists (paths,
// library handle, controls, operations, name, kind), keeping the target's
// instance number, list link and private state: how a Random display clones
// a picked module. The clone shares nothing it could free twice.
void copyModuleRecord(ModuleContext& target, const ModuleContext& source);
// "Bezier" for instance 0, else kind name + number ("Bezier1").
void setInstanceName(ModuleContext& ctx);

// The operation table of a built-in kind (0..19 and 22); null for PlugIn,
// Sequencer and anything else.
const ModuleOperations* builtInOperations(int32_t kind);

} // namespace lumio

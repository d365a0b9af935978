// Random: keeps switching what is shown: random combinations of the display's own
// modules, saved displays, saved sound displays, or the sequencer's list.
#include "modules/random.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/shared_block.h"
#include "gfx/painter.h"
#include "modules/kinds.h"
#include "palette/engine.h"
#include "store/display.h"
#include "store/options.h"

namespace lumio {
using namespace random_slot;
namespace {

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
// In the order the configuration page shows them (columns: ControlDef).
constexpr ControlDef kControls[] = {
  // slot              reg  name               min   max   lo    hi  value  source      sense  mod
    {kMode,              0, "Actv/Svd/Snd",      0,    2,   0,    2,     2, kSourceSet,    10,   0},
    {kMaximum,           1, "Maximum at once",   1,   22,   1,   22,     1, kSourceSet,    10,   0},
    {kRandomControls,    3, "Random Controls",   0,    1,   0,    1,     0, kSourceSet,    10,   0},
    {kClearScreen,       4, "Clear Screen",      0,    1,   0,    1,     1, kSourceSet,    10,   0},
    {kRandomOrder,      -1, "Random Order",      0,    1,   0,    1,     1, kSourceSet,    10,   0},
    durationRow().withRegistrySlot(2).withValue(16),
    strengthRow(),
};

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
// A switch replaces the kinds before Random itself (0..21); in mode 0 the
// kinds before the Sequencer (0..20) go aside for the picks.
constexpr int kPlayedKindCount = 22;
constexpr int kPooledKindCount = 21;
static_assert(kPlayedKindCount == kKindRandom && kPooledKindCount == kKindSequencer);
constexpr int kMaxAttempts = 50;
constexpr std::size_t kCandidateNameMax = 259;
constexpr int32_t kDefaultSeconds = 16;

// One display the switch may show.
struct Candidate {
    std::string name;
    int32_t seconds = kDefaultSeconds;
    int32_t clearFlag = 1;
    bool tried = false, suitable = false, loadable = false;
};

// The next candidate of ordered play. Lives for the process, so a display
// that is reloaded goes on where the last run stopped.
std::atomic<uint32_t> g_poolPosition{0};

struct RandomState final : ModuleState {
    std::vector<Candidate> pool;
    // Mode 0: the display's own modules, set aside at the first switch.
    std::array<std::unique_ptr<ModuleContext>, kKindCount> modulePool{};
    std::array<int32_t, kKindCount> modulePoolInUse{};
    bool modulePoolTaken = false;
    bool switched = false; // the first switch of the run is done
    Options optionSnapshot;
    int32_t clearFirstSnapshot = 1;
    uint32_t nextSwitch = 0;
};

// ---------------------------------------------------------------------------
// Algorithms
// ---------------------------------------------------------------------------
template <typename F>
void forEachPlayed(ModuleLists& lists, F&& f) {
    for (int k = 0; k < kPlayedKindCount; ++k)
        for (ModuleContext* m = lists.first(k); m; m = m->next.get()) f(*m);
}

bool containsNoCase(std::string_view text, std::string_view part) {
    return toUpperAscii(text).find(toUpperAscii(part)) != std::string::npos;
}

uint32_t addSeconds(uint32_t ms, int32_t seconds) {
    const int64_t sum = static_cast<int64_t>(ms) + static_cast<int64_t>(seconds) * 1000;
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 1000, durationMs(2000000)));
}

bool refusedDisplay(std::string_view name) { return HasRandomModule(name) || HasSequencer(name); }

void putModulePoolBack(RandomState& st, ModuleLists& lists) {
    if (!st.modulePoolTaken) return;
    for (int k = 0; k < kPlayedKindCount; ++k) freeKind(lists, k);
    for (int k = 0; k < kKindCount; ++k) {
        auto ku = static_cast<std::size_t>(k);
        if (!st.modulePool[ku]) continue;
        lists.heads[ku] = std::move(st.modulePool[ku]);
        lists.inUse[ku] = st.modulePoolInUse[ku];
    }
    st.modulePoolTaken = false;
}

// What a switch takes from its own controls.
struct SwitchPlan {
    int32_t mode = kRandomActive;
    int32_t maximum = 1;
    bool randomControls = false;
    bool clear = true;
    bool ordered = false;
    uint32_t durationMs = 0;
};

// Modes 1..3: picks a candidate and loads it; at most kMaxAttempts tries.
// The choice's seconds and clear flag replace the plan's in sequencer mode.
void chooseAndLoad(RandomState& st, Display& display, SwitchPlan& plan) {
    const auto count = static_cast<uint32_t>(st.pool.size());
    if (count == 0) return;
    const SharedBlock block = processSharedBlock();
    const bool needSound = plan.mode == kRandomSound;
    auto takeTimes = [&](const Candidate& c) {
        if (plan.mode != kRandomSequencer) return;
        plan.durationMs = durationMs(c.seconds);
        plan.clear = c.clearFlag != 0;
    };
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        uint32_t index = 0;
        if (plan.ordered) {
            uint32_t pos = g_poolPosition.load(std::memory_order_relaxed) % count;
            if (needSound) {
                for (uint32_t step = 0; step < count; ++step) {
                    const uint32_t at = (pos + step) % count;
                    if (containsNoCase(st.pool[at].name, "[S]")) {
                        pos = at;
                        break;
                    }
                }
            }
            index = pos;
            g_poolPosition.store(pos + 1 >= count ? 0 : pos + 1, std::memory_order_relaxed);
        } else {
            index = static_cast<uint32_t>(randomBelow(static_cast<int32_t>(count)));
        }
        Candidate& c = st.pool[index];
        if (!c.tried) {
            c.tried = true;
            if (refusedDisplay(c.name)) {
                c.loadable = false;
                continue;
            }
            LoadDisplayFile(c.name, display); // a missing file loads nothing but stays a candidate
            c.loadable = true;
            c.suitable = !block.valid() || block.paletteUsesSound() != 0 || block.modulesUseSound() != 0 ||
                         block.companionRunning() == 0;
            takeTimes(c);
            if (!needSound || c.suitable) return;
        } else if (c.loadable && (!needSound || c.suitable)) {
            LoadDisplayFile(c.name, display);
            takeTimes(c);
            return;
        }
    }
}

// Mode 0: `maximum` modules picked from the module pool (a default Cyclic
// when it holds none), each a copy of its pick with a number of its own.
void addPicks(RandomState& st, ModuleLists& lists, int32_t maximum) {
    std::vector<const ModuleContext*> pooled;
    for (int k = 0; k < kPlayedKindCount; ++k)
        for (const ModuleContext* m = st.modulePool[static_cast<std::size_t>(k)].get(); m; m = m->next.get())
            pooled.push_back(m);
    for (int32_t i = 0; i < maximum; ++i) {
        if (pooled.empty()) {
            addModule(lists, kKindCyclic);
            return;
        }
        const ModuleContext& pick = *pooled[static_cast<std::size_t>(randomBelow(static_cast<int32_t>(pooled.size())))];
        if (ModuleContext* copy = addModule(lists, pick.kind)) copyModuleRecord(*copy, pick);
    }
}

} // namespace

void addDurationMod(ModuleContext& m, int32_t add) {
    for (ControlSlot& c : m.controls) {
        if (!c.defined || c.nameText() != kDurationName) continue;
        c.value = std::max(c.value + add, c.absMin);
        c.rangeLo = std::max(c.rangeLo + add, c.absMin);
        c.rangeHi = std::max(c.rangeHi + add, c.absMin);
    }
}

namespace {

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
void giveModulesBack(ModuleContext& ctx, RandomState& st) {
    if (ctx.moduleLists) putModulePoolBack(st, *ctx.moduleLists);
}
constexpr FreeOperation randomFree = freeWith<RandomState, giveModulesBack>;

int32_t randomAllocate(ModuleContext& ctx) {
    randomFree(ctx); // a run left open gives its modules back first
    RandomState* st = allocateState<RandomState>(ctx);
    if (!st) return 0;
    const int32_t mode = ctx.control(kMode).value;
    if (mode == kRandomSaved || mode == kRandomSound) {
        for (const std::string& name : ListDisplayNames()) {
            Candidate c;
            c.name = name.substr(0, kCandidateNameMax);
            st->pool.push_back(std::move(c));
        }
        std::sort(st->pool.begin(), st->pool.end(), [](const Candidate& a, const Candidate& b) {
            return std::strcoll(a.name.c_str(), b.name.c_str()) < 0;
        });
    } else if (mode == kRandomSequencer) {
        if (const Display* display = ctx.moduleLists ? displayOf(*ctx.moduleLists) : nullptr) {
            for (const SequenceItem& item : display->sequence.items) {
                const std::string_view name = fieldText(item.name);
                if (refusedDisplay(name)) continue;
                Candidate c;
                c.name = std::string(name);
                c.seconds = item.seconds;
                c.clearFlag = item.clearFlag;
                st->pool.push_back(std::move(c));
            }
        }
    }
    return 1;
}

// The switch.
int32_t randomStart(ModuleContext& ctx) {
    if (!ctx.moduleLists) return 0;
    if (!stateOf<RandomState>(ctx)) randomAllocate(ctx);
    RandomState* state = stateOf<RandomState>(ctx);
    if (!state) return 0;
    RandomState& st = *state;
    ModuleLists& lists = *ctx.moduleLists;
    Display* display = displayOf(lists);

    startControls(ctx);
    SwitchPlan plan;
    plan.mode = ctx.control(kMode).value;
    plan.maximum = ctx.control(kMaximum).value;
    plan.randomControls = ctx.control(kRandomControls).value != 0;
    plan.clear = ctx.control(kClearScreen).value != 0;
    plan.ordered = ctx.control(kRandomOrder).value == 0;
    plan.durationMs = durationMs(ctx);
    const bool playsDisplays = plan.mode >= kRandomSaved && plan.mode <= kRandomSequencer;

    forEachPlayed(lists, [](ModuleContext& m) { m.ops.free(m); });
    if (!st.switched) {
        st.switched = true;
        st.optionSnapshot = saverOptions();
        if (display) st.clearFirstSnapshot = display->clearFirst;
        if (plan.mode == kRandomActive) {
            for (int k = 0; k < kPooledKindCount; ++k) {
                auto ku = static_cast<std::size_t>(k);
                st.modulePool[ku] = std::move(lists.heads[ku]);
                st.modulePoolInUse[ku] = lists.inUse[ku];
            }
            st.modulePoolTaken = true;
        }
    }
    for (int k = 0; k < kPlayedKindCount; ++k) freeKind(lists, k);
    if (plan.mode == kRandomSequencer && display) plan.ordered = display->sequence.orderedPlay != 0;

    if (playsDisplays) {
        if (display) {
            // A load frees every list: this module's own is kept out of its way.
            std::unique_ptr<ModuleContext> self = std::move(lists.heads[kKindRandom]);
            chooseAndLoad(st, *display, plan);
            freeKind(lists, kKindRandom);
            lists.heads[kKindRandom] = std::move(self);
        }
        const int32_t durationMod = saverOptions().durationMod;
        forEachPlayed(lists, [&](ModuleContext& m) { addDurationMod(m, durationMod); });
        plan.durationMs = addSeconds(plan.durationMs, durationMod);
    } else if (plan.mode == kRandomActive && plan.maximum > 0) {
        addPicks(st, lists, plan.maximum);
    }

    if (plan.clear && ctx.dc) {
        ctx.dc->SelectClipRgn(nullptr);
        ctx.dc->PatBlt(0, 0, ctx.width, ctx.height, gfx::Rop::Blackness);
    }
    forEachPlayed(lists, [&](ModuleContext& m) {
        if (plan.randomControls)
            for (ControlSlot& c : m.controls) c.source = kSourceRandom;
        clampControls(m);
        m.ops.allocate(m);
        m.ops.start(m);
    });
    if (playsDisplays && ctx.palette) ForcePaletteChange(*ctx.palette);

    // Written only when a load changed them: other threads read the options.
    Options& options = saverOptions();
    for (int32_t Options::*field : {&Options::showInfo, &Options::showName, &Options::priority})
        if (options.*field != st.optionSnapshot.*field) options.*field = st.optionSnapshot.*field;
    if (display) display->clearFirst = st.clearFirstSnapshot;
    lists.inUse[kKindRandom] = 1;
    st.nextSwitch = ctx.ticks() + plan.durationMs;
    return 1;
}

// Waits for the next switch; a Wipe finishes its wipe before it goes.
int32_t randomDraw(ModuleContext& ctx) {
    RandomState* st = stateOf<RandomState>(ctx);
    if (!st || !ctx.moduleLists || !tickAfter(ctx.ticks(), st->nextSwitch)) return 0;
    for (ModuleContext* m = ctx.moduleLists->first(kKindWipe); m; m = m->next.get()) {
        m->ops.draw(*m);
        m->ops.free(*m);
    }
    randomStart(ctx);
    return 0;
}

} // namespace

const ModuleOperations kRandomOperations = {
    .defineControls = defineControlsFrom<kControls>,
    .draw = DrawOperation{randomDraw},
    .allocate = AllocateOperation{randomAllocate},
    .start = StartOperation{randomStart},
    .free = randomFree,
};

} // namespace lumio

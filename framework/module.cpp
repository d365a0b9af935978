/*
 * Keeps the modules in one linked list per kind, in which each module owns the next. createModule
 * builds a module from the lists' environment, addModule appends it, and removeModule and freeKind
 * take modules out and destroy them. Instance numbers run from 0 along each list and together with
 * the kind make up the name by which removeModule finds a module, so removing one renames those
 * after it.
 */
#include "framework/module.h"

#include <cstdio>

#include "gfx/painter.h"

namespace lumio {

bool ModuleContext::keepDrawing() const { return running() && (!dc || dc->workLeft()); }

ModuleContext::~ModuleContext() {
    // Destroying the head of a long list would otherwise recurse once per module.
    std::unique_ptr<ModuleContext> rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

int kindFromName(std::string_view name) {
    for (int k = 0; k < kKindCount; ++k)
        if (equalsNoCase(kKindNames[static_cast<std::size_t>(k)], name)) return k;
    return -1;
}

int ModuleLists::count(int kind) const {
    int n = 0;
    for (ModuleContext* m = first(kind); m; m = m->next.get()) ++n;
    return n;
}

void setInstanceName(ModuleContext& ctx) {
    const std::string_view kind =
        ctx.kind >= 0 && ctx.kind < kKindCount ? kKindNames[static_cast<std::size_t>(ctx.kind)] : std::string_view{};
    // The first module of a kind has the bare kind name; the second gets a 1 appended, the third a
    // 2.
    if (ctx.instance == 0) {
        copyBounded(ctx.name, kind);
        return;
    }
    char buf[kNameSize + 16];
    // The precision is needed because a string_view need not end in a zero. The cast prints a
    // negative instance as a large positive number.
    std::snprintf(buf, sizeof buf, "%.*s%lu", static_cast<int>(kind.size()), kind.data(),
                  static_cast<unsigned long>(static_cast<uint32_t>(ctx.instance)));
    copyBounded(ctx.name, buf);
}

std::unique_ptr<ModuleContext> createModule(ModuleLists& lists, int32_t kind, int32_t instance) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    auto ctx = std::make_unique<ModuleContext>();
    ctx->dc = lists.environment.dc;
    ctx->width = lists.environment.width;
    ctx->height = lists.environment.height;
    ctx->kind = kind;
    ctx->instance = instance;
    setInstanceName(*ctx);
    if (const ModuleOperations* ops = builtInOperations(kind)) {
        ctx->ops = *ops;
        ctx->ops.about = nullptr;
        ctx->moduleLists = &lists;
        // Runs before the palette, clock, frame access and pointer are filled in, so a definer
        // must not rely on them. The size, dc, name and moduleLists are already there.
        if (ctx->ops.defineControls) ctx->ops.defineControls(*ctx);
    }
    ctx->palette = lists.environment.palette;
    ctx->clock = lists.environment.clock;
    ctx->displayRunning = lists.environment.displayRunning;
    ctx->frameAccess = lists.environment.frameAccess;
    ctx->pointer = lists.environment.pointer;
    return ctx;
}

ModuleContext* addModule(ModuleLists& lists, int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    // Points at the owning link rather than at a module, so an empty list and a filled one are
    // extended in the same way.
    std::unique_ptr<ModuleContext>* tail = &lists.heads[static_cast<std::size_t>(kind)];
    ModuleContext* last = nullptr;
    while (*tail) {
        last = tail->get();
        tail = &(*tail)->next;
    }
    // One more than the last number is free because removeModule keeps the numbers ascending
    // without gaps.
    auto ctx = createModule(lists, kind, last ? last->instance + 1 : 0);
    if (!ctx) return nullptr;
    // Plug-ins get their operations from their library later, but they still
    // belong to these lists.
    ctx->moduleLists = &lists;
    *tail = std::move(ctx);
    lists.inUse[static_cast<std::size_t>(kind)] = 1;
    return tail->get();
}

int32_t removeModule(ModuleLists& lists, std::string_view name) {
    int32_t found = 0;
    for (int k = 0; k < kKindCount && !found; ++k) {
        for (std::unique_ptr<ModuleContext>* link = &lists.heads[static_cast<std::size_t>(k)]; *link;
             link = &(*link)->next) {
            if ((*link)->nameText() != name) continue;
            // The module is held apart while its successor moves into the link. Otherwise its
            // destruction would take the rest of the list with it.
            std::unique_ptr<ModuleContext> gone = std::move(*link);
            *link = std::move(gone->next);
            found = 1;
            break;
        }
    }
    if (!found) return 0;
    // After the second of three is removed, the third takes over its number and name, so names
    // kept from before may now mean another module.
    for (int k = 0; k < kKindCount; ++k) {
        int32_t n = 0;
        for (ModuleContext* m = lists.first(k); m; m = m->next.get()) {
            m->instance = n++;
            setInstanceName(*m);
        }
    }
    return 1;
}

void freeKind(ModuleLists& lists, int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return;
    // The list is emptied first, so nobody walking it during the teardown meets a half-destroyed
    // module.
    std::unique_ptr<ModuleContext> rest = std::move(lists.heads[static_cast<std::size_t>(kind)]);
    while (rest) {
        std::unique_ptr<ModuleContext> m = std::move(rest);
        rest = std::move(m->next);
        // The private record may hold code of the plug-in: release it before the library.
        m->state.reset();
        m->pluginLibrary.reset();
    }
    lists.inUse[static_cast<std::size_t>(kind)] = 0;
}

void freeAllModules(ModuleLists& lists) {
    for (int k = 0; k < kKindCount; ++k) freeKind(lists, k);
}

// Leaves next, instance and state alone: the target keeps its place in its list and its own
// private record, though it takes over the source's name and kind.
void copyModuleRecord(ModuleContext& target, const ModuleContext& source) {
    if (&target == &source) return;
    target.width = source.width;
    target.height = source.height;
    target.dc = source.dc;
    target.palette = source.palette;
    target.clock = source.clock;
    target.displayRunning = source.displayRunning;
    target.frameAccess = source.frameAccess;
    target.pointer = source.pointer;
    target.moduleLists = source.moduleLists;
    target.imagePath = source.imagePath;
    target.pluginPath = source.pluginPath;
    target.pluginLibrary = source.pluginLibrary; // shared: unloaded with the last holder
    target.controls = source.controls;
    target.ops = source.ops;
    target.name = source.name;
    target.kind = source.kind;
}

int32_t freeModuleState(ModuleContext& ctx) {
    // Drops only the private record; the controls, operations and plug-in library stay with the
    // module.
    ctx.state.reset();
    return 1;
}

} // namespace lumio

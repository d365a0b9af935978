// Sequencer: a display that plays a list of saved displays, each for its own
// number of seconds. The module itself has no controls and no operations: it
// only marks the display, and at display start it is handed over to a Random
// module in sequencer mode. The list lives with the display, not here.
#include "modules/kinds.h"
#include "modules/random.h"

namespace lumio {

static_assert(kKindNames[kKindSequencer] == "Sequencer");

void HandOverSequencer(ModuleLists& lists) {
    if (ModuleContext* random = addModule(lists, kKindRandom)) {
        ControlSlot& mode = random->control(random_slot::kMode);
        mode.value = kRandomSequencer;
        mode.absMax = kRandomSequencer;
    }
    freeKind(lists, kKindSequencer);
    lists.inUse[kKindRandom] = 1;
}

} // namespace lumio

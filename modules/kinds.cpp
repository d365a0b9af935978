#include "framework/module.h"

namespace lumio {

const ModuleOperations* builtInOperations(int32_t) { return nullptr; }

} // namespace lumio

#pragma once
// The plug-in host: modules of kind PlugIn whose operations are the entry
// points of a library in the plug-in folder ("PlugInDir"), and the host
// callbacks those libraries receive (the C interface for authors is
// pluginkit/lumio_plugin.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/module.h"

namespace lumio {

// The library names the entry points go by.
namespace plugin_entry {
inline constexpr const char* registerCallbacks = "RegisterCallbacks";
inline constexpr const char* defineControls = "DoPreInitializeControls";
inline constexpr const char* allocate = "DoPreInitialize";
inline constexpr const char* start = "DoInitialize";
inline constexpr const char* draw = "DoDrawFrame";
inline constexpr const char* free = "DoClose";
inline constexpr const char* about = "DoAbout";
} // namespace plugin_entry

// Loads the library the module names (its pluginPath, a file name in the
// plug-in folder) and makes its entry points the module's operations, its
// controls defined and the common "Strength" added. Answers 1, or 0 with
// the module left without operations: no name, a name that is not a plain
// file name (separators, ".."), no such file, a file that is no library of
// this system and processor, one the system will not load, a missing
// required entry point, or a fault inside the plug-in while it loads. Each
// failure is told through the store's report (reportStoreProblem) and, in
// the configuration program, a missing entry point also with the message
// box of setMissingExportNotice. This is the store's plug-in loader.
int32_t loadPlugin(ModuleContext& ctx);

// The libraries of the plug-in folder that load (each is loaded and
// unloaded again; the others are left out, silently), in the order the
// folder lists them: what the "Plug-Ins" menu offers.
std::vector<std::string> listPlugins();

// A plug-in whose call faults (see callGuarded) is stopped for good: the
// module has no operations from then on (the display goes on without it),
// its library stays loaded (its code may still be in use), the fault is
// reported and the step recorded in "Exception" as the display loop records
// a module that fails ("<display>.<module>").

// In the configuration program: how a missing entry point is shown (the
// system's message box, error icon, no owner, titled kInvalidPluginTitle).
inline constexpr std::string_view kInvalidPluginTitle = "Invalid Plug-In Module";
void setMissingExportNotice(void (*notice)(std::string_view title, std::string_view text));

} // namespace lumio

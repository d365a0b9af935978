#pragma once
// `lumio settings`: the configuration pages in one window, with the live
// preview of the display being edited beside them.
namespace lumio::app {

// Arguments after "settings": [--scale FACTOR].
int runSettings(int argc, char** argv);

} // namespace lumio::app

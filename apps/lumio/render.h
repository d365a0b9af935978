#pragma once
// Commands of `lumio` besides the saver: arguments after the command word.
namespace lumio::app {

int runRender(int argc, char** argv);
int runList(int argc, char** argv);

} // namespace lumio::app

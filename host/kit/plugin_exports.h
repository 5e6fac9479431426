// The plug-in's five entry points resolved from a loaded library by their
// plain names, as every host resolves them.
#pragma once

#include <string>
#include <vector>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"

namespace thermix::kit {

// Fills `exports` from `library` and answers the names of the exports it
// does not have, in the list's order (none: the library is complete); each
// missing entry stays null.
std::vector<std::string> ResolveExports(const SharedLibrary& library, PluginExports& exports);

}  // namespace thermix::kit

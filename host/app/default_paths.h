// Where simhost finds the plug-in library and the data folder when the
// command line does not say: beside the executable, where an installed tree
// keeps them, in the build tree, or in the source tree it was built from.
#pragma once

#include <filesystem>
#include <optional>

namespace simhost {

// The running program's own file (an input of every run: nothing may
// overwrite it); empty when the system does not say.
std::filesystem::path ExecutablePath();
// The regular file standard output (1) or error (2) is sent to, or empty:
// a terminal, a pipe, a device, or a system that does not say.
std::filesystem::path StandardStreamFile(int descriptor);
std::optional<std::filesystem::path> FindDataDirectory();
std::optional<std::filesystem::path> FindBuiltPlugin();
// The live page's files and the three.js build it loads (whether they are
// there is checked when the page is read).
std::filesystem::path DefaultLivePageDirectory();
std::filesystem::path DefaultThreeDirectory();

}  // namespace simhost

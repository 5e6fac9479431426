// Where an output's bytes really go: the file at the end of every symbolic
// link, in a folder with its own links resolved. An output is checked and
// written there, so that a link stays a link and its target is what the
// checks see. Nothing under /dev, /proc or /sys is an output: a device or a
// process's descriptor (/proc/self/fd/1) is no file to put in place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace simhost {

struct OutputPath {
    std::filesystem::path path;      // absolute, every link resolved
    std::optional<std::string> why;  // why it is no output, when it is not
};

OutputPath ResolveOutputPath(const std::filesystem::path& target);

}  // namespace simhost

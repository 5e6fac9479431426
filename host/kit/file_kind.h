// What a path names when it is no file to read data from, for messages
// that say what it is rather than "not found" or "empty": a folder, a named
// pipe (which would block the reader), a device, a socket, or a file the
// system makes as it is read (/proc, /sys: its size says 0).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace thermix::kit {

// "a folder", "a named pipe (FIFO)", ...; nothing for a regular file that
// holds data or a path that does not exist.
std::optional<std::string> NotADataFile(const std::filesystem::path& path);

// "/dev", "/proc" or "/sys" when `path` (absolute, links resolved) lies
// there: folders of the system, not of files to read or write.
std::optional<std::string_view> SystemFolderOf(const std::filesystem::path& path);

}  // namespace thermix::kit

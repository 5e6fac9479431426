// A file name's extension in lower case, by which the output files are told
// apart (a plot's format, a replay page, a KML document) in any case.
#pragma once

#include <filesystem>
#include <string>

namespace simhost {

// The extension with its dot (".png"), or empty when the name has none.
std::string LowercaseExtension(const std::filesystem::path& path);

}  // namespace simhost

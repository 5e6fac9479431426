// A look at a shared library's file before the dynamic loader maps it: a
// file cut short inside a segment the loader maps would fault when the
// loader touches it, so the header and every loadable segment are checked
// against the file first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace simhost {

// Why the file cannot be loaded into this process (not an ELF shared
// object, another class or machine, headers or a loadable segment beyond
// the end of the file), or nothing.
std::optional<std::string> LibraryImageProblem(const std::filesystem::path& path);

}  // namespace simhost

// A look at a shared library's file before the dynamic loader maps it: a
// file cut short inside a segment the loader maps would fault when the
// loader touches it, so the header and every loadable segment are checked
// against the file first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace simhost {

// Why the file cannot be loaded into this process, or nothing. On POSIX
// systems: not an ELF shared object, another class or machine, headers or a
// loadable segment beyond the end of the file (library_image_check_elf.cpp);
// on Windows: not a 32-bit x86 DLL (library_image_check_pe.cpp).
std::optional<std::string> LibraryImageProblem(const std::filesystem::path& path);

}  // namespace simhost

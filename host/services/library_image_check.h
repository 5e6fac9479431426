// A look at a shared library's file before the dynamic loader maps it: a
// file cut short inside a segment the loader maps, or a dynamic section the
// loader would read from unmapped memory, would fault inside the loader, so
// the header, every loadable segment and the dynamic section are checked
// against the file first.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace simhost {

// Why the file cannot be loaded into this process, or nothing. On POSIX
// systems: not an ELF shared object, another class or machine, headers or a
// loadable segment beyond the end of the file, a dynamic section (or a table
// it names) outside the loadable segments (library_image_check_elf.cpp);
// on Windows: not a 32-bit x86 DLL (library_image_check_pe.cpp).
std::optional<std::string> LibraryImageProblem(const std::filesystem::path& path);

}  // namespace simhost

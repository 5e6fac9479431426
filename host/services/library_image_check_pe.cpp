// The Windows form of the look at the plug-in's file: a 32-bit x86 DLL in
// the PE format. Windows' loader itself refuses an image whose sections lie
// beyond the end of its file, with an error rather than a fault.
#include "services/library_image_check.h"

#include <windows.h>

#include <fstream>

#include <fmt/format.h>

namespace simhost {
namespace {

template <class Record>
bool ReadAt(std::ifstream& file, std::streamoff offset, Record& record) {
    file.seekg(offset);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&record), sizeof record));
}

}  // namespace

std::optional<std::string> LibraryImageProblem(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    if (!file || !ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return "it is not a Windows DLL";
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    if (!ReadAt(file, dos.e_lfanew, signature) || signature != IMAGE_NT_SIGNATURE ||
        !ReadAt(file, dos.e_lfanew + static_cast<std::streamoff>(sizeof signature), header)) {
        return "it is not a Windows DLL";
    }
    if (header.Machine != IMAGE_FILE_MACHINE_I386) {
        return fmt::format("it is built for machine {:#06x}, not for 32-bit x86", header.Machine);
    }
    if ((header.Characteristics & IMAGE_FILE_DLL) == 0) return "it is a program, not a DLL";
    return std::nullopt;
}

}  // namespace simhost

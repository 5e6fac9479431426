#include "services/library_image_check.h"

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include <fmt/format.h>

namespace simhost {
namespace {

// The class and machine of this process: a library must match them.
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if defined(__x86_64__)
constexpr ElfW(Half) kOwnMachine = EM_X86_64;
#elif defined(__i386__)
constexpr ElfW(Half) kOwnMachine = EM_386;
#elif defined(__aarch64__)
constexpr ElfW(Half) kOwnMachine = EM_AARCH64;
#else
// cppcheck-suppress preprocessorErrorDirective
#error "the machine of this host is not known to the library check"
#endif

// Reads `count` bytes at `offset`; false when the file ends before.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* into, std::size_t count) {
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
    return file.gcount() == static_cast<std::streamsize>(count);
}

std::optional<std::string> HeaderProblem(const ElfW(Ehdr) & header) {
    if (header.e_ident[EI_CLASS] != kOwnClass) {
        return fmt::format("it is a {}-bit library; this host runs {}-bit code",
                           header.e_ident[EI_CLASS] == ELFCLASS32 ? 32 : 64, kOwnClass == ELFCLASS32 ? 32 : 64);
    }
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) return std::string("its byte order is not this machine's");
    if (header.e_type != ET_DYN) return std::string("it is not a shared library");
    if (header.e_machine != kOwnMachine) {
        return fmt::format("it is built for machine {}; this host runs machine {}", header.e_machine, kOwnMachine);
    }
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0) {
        return std::string("its program headers are malformed");
    }
    return std::nullopt;
}

// The file-backed part of a loadable segment holds [address, address + size).
bool Mapped(const std::vector<ElfW(Phdr)>& segments, std::uint64_t address, std::uint64_t size) {
    for (const ElfW(Phdr) & segment : segments) {
        if (segment.p_type != PT_LOAD || address < segment.p_vaddr) continue;
        const std::uint64_t into = address - segment.p_vaddr;
        if (into <= segment.p_filesz && size <= segment.p_filesz - into) return true;
    }
    return false;
}

// The dynamic entries whose value is an address the loader reads through.
bool IsAddressTag(ElfW(Sxword) tag) {
    switch (tag) {
        case DT_HASH:
        case DT_GNU_HASH:
        case DT_STRTAB:
        case DT_SYMTAB:
        case DT_RELA:
        case DT_REL:
        case DT_JMPREL:
        case DT_INIT:
        case DT_FINI:
        case DT_INIT_ARRAY:
        case DT_FINI_ARRAY:
        case DT_VERSYM:
        case DT_VERDEF:
        case DT_VERNEED: return true;
        default: return false;
    }
}

// The loader reads the dynamic section where a loadable segment maps it,
// and every table it names there: each must lie inside one, or the loader
// reads unmapped memory.
std::optional<std::string> DynamicSectionProblem(std::ifstream& file, const std::vector<ElfW(Phdr)>& segments) {
    const auto dynamic = std::find_if(segments.begin(), segments.end(),
                                      [](const ElfW(Phdr) & segment) { return segment.p_type == PT_DYNAMIC; });
    if (dynamic == segments.end()) return std::string("it has no dynamic section, so it exports nothing");
    if (!Mapped(segments, dynamic->p_vaddr, dynamic->p_filesz)) {
        return fmt::format("its dynamic section (at address {:#x}, {} bytes) lies outside every loadable segment",
                           static_cast<std::uint64_t>(dynamic->p_vaddr), static_cast<std::uint64_t>(dynamic->p_filesz));
    }
    std::vector<ElfW(Dyn)> entries(dynamic->p_filesz / sizeof(ElfW(Dyn)));
    if (!ReadAt(file, dynamic->p_offset, entries.data(), entries.size() * sizeof(ElfW(Dyn)))) {
        return std::string("it is cut short: its dynamic section ends past the end of the file");
    }
    for (const ElfW(Dyn) & entry : entries) {
        if (entry.d_tag == DT_NULL) return std::nullopt;
        if (!IsAddressTag(entry.d_tag)) continue;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): the ELF record's own union, d_ptr for these tags
        const std::uint64_t address = entry.d_un.d_ptr;
        if (!Mapped(segments, address, 1)) {
            return fmt::format("its dynamic entry {} names address {:#x}, outside every loadable segment",
                               static_cast<std::int64_t>(entry.d_tag), address);
        }
    }
    return std::string("its dynamic section has no end marker");
}

}  // namespace

std::optional<std::string> LibraryImageProblem(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) return fmt::format("it cannot be read: {}", error ? error.message() : std::strerror(errno));
    ElfW(Ehdr) header{};
    if (!ReadAt(file, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return std::string("it is not an ELF file");
    }
    if (auto problem = HeaderProblem(header)) return problem;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(file, header.e_phoff, segments.data(), segments.size() * sizeof(ElfW(Phdr)))) {
        return fmt::format("it is cut short: its program headers end past the end of the file ({} bytes)", size);
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ElfW(Phdr)& segment = segments[i];
        if (segment.p_type != PT_LOAD) continue;
        // Neither bound wraps: each is below the file's size.
        if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) {
            return fmt::format(
                "it is cut short: its loadable segment {} ends at byte {}, past the end of the file "
                "({} bytes)",
                i, static_cast<std::uint64_t>(segment.p_offset) + segment.p_filesz, size);
        }
    }
    return DynamicSectionProblem(file, segments);
}

}  // namespace simhost

#include "plugin_image.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace thermix::fuzz {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "thermix fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The plug-in's live heap blocks. The hooks run inside the allocator, so
// they neither allocate nor print through stdio.
constexpr std::size_t kMostBlocks = 4096;
const volatile void* pluginBlocks[kMostBlocks];
std::size_t pluginBlockCount = 0;
bool insidePlugin = false;

void OnAllocate(const volatile void* block, std::size_t) {
    if (!insidePlugin || block == nullptr) return;
    if (pluginBlockCount == kMostBlocks) {
        static const char message[] = "thermix fuzz: the plug-in holds more heap blocks than the fuzz host tracks\n";
        static_cast<void>(write(STDERR_FILENO, message, sizeof message - 1));
        std::abort();
    }
    pluginBlocks[pluginBlockCount++] = block;
}

void OnFree(const volatile void* block) {
    for (std::size_t i = 0; i < pluginBlockCount; ++i) {
        if (pluginBlocks[i] == block) {
            pluginBlocks[i] = pluginBlocks[--pluginBlockCount];
            return;
        }
    }
}

// The library's data lies between AddressSanitizer's redzones, which must
// be neither read nor written through checked accesses.
__attribute__((no_sanitize("address"))) void CopyUnchecked(volatile unsigned char* to,
                                                           const volatile unsigned char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
}

__attribute__((no_sanitize("address"))) bool ContainsPointer(const volatile unsigned char* data, std::size_t size,
                                                              const void* pointer) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(pointer);
    for (std::size_t offset = 0; offset + sizeof wanted <= size; offset += alignof(std::uintptr_t)) {
        std::uintptr_t word = 0;
        for (std::size_t i = 0; i < sizeof word; ++i) {
            word |= static_cast<std::uintptr_t>(data[offset + i]) << (8 * i);
        }
        if (word == wanted) return true;
    }
    return false;
}

template <class T>
T ReadAt(const std::vector<char>& file, std::size_t offset) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) Fail("ELF file", "truncated");
    T value{};
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

struct Section {
    std::uintptr_t address;
    std::size_t size;
};

// Allocated, writable sections that stay writable after loading (not in
// the RELRO range), without the coverage counters libFuzzer owns.
std::vector<Section> WritableSections(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto header = ReadAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) {
        Fail(path.c_str(), "not a 64-bit ELF file");
    }
    std::uintptr_t relroStart = 0;
    std::uintptr_t relroEnd = 0;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        const auto program = ReadAt<Elf64_Phdr>(file, header.e_phoff + i * header.e_phentsize);
        if (program.p_type != PT_GNU_RELRO) continue;
        relroStart = program.p_vaddr;
        relroEnd = program.p_vaddr + program.p_memsz;
    }
    const auto names = ReadAt<Elf64_Shdr>(file, header.e_shoff + header.e_shstrndx * std::size_t{header.e_shentsize});
    std::vector<Section> sections;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = ReadAt<Elf64_Shdr>(file, header.e_shoff + i * header.e_shentsize);
        const bool writable = (section.sh_flags & SHF_ALLOC) != 0 && (section.sh_flags & SHF_WRITE) != 0;
        if (!writable || section.sh_size == 0) continue;
        if (section.sh_addr >= relroStart && section.sh_addr < relroEnd) continue;
        if (names.sh_offset + section.sh_name >= file.size()) Fail(path.c_str(), "section name out of range");
        const char* name = file.data() + names.sh_offset + section.sh_name;
        if (std::strncmp(name, "__sancov", 8) == 0) continue;
        sections.push_back({static_cast<std::uintptr_t>(section.sh_addr), static_cast<std::size_t>(section.sh_size)});
    }
    return sections;
}

}  // namespace

PluginImage::PluginImage(const std::string& path) {
    if (__sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) == 0) {
        Fail("allocator", "cannot install the allocation hooks");
    }
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) Fail(path.c_str(), dlerror());
    link_map* map = nullptr;
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) Fail(path.c_str(), dlerror());
    for (const Section& section : WritableSections(path)) {
        // The loader's base plus the section's address in the file.
        Region region{reinterpret_cast<unsigned char*>(map->l_addr + section.address),  // NOLINT(performance-no-int-to-ptr)
                      std::vector<unsigned char>(section.size)};
        CopyUnchecked(region.saved.data(), region.address, section.size);
        regions_.push_back(std::move(region));
    }
    if (regions_.empty()) Fail(path.c_str(), "no writable data found");
}

void* PluginImage::Entry(const char* name) const {
    void* entry = dlsym(handle_, name);
    if (entry == nullptr) Fail(name, "not exported");
    return entry;
}

void PluginImage::EnterPlugin() { insidePlugin = true; }

void PluginImage::LeavePlugin() { insidePlugin = false; }

bool PluginImage::HeldByPlugin(const void* block) const {
    return std::any_of(regions_.begin(), regions_.end(), [block](const Region& region) {
        return ContainsPointer(region.address, region.saved.size(), block);
    });
}

void PluginImage::Restore() {
    std::vector<void*> held;
    // The allocator hooks see blocks as const volatile; free takes them plain.
    for (std::size_t i = 0; i < pluginBlockCount; ++i) {
        held.push_back(const_cast<void*>(pluginBlocks[i]));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    pluginBlockCount = 0;
    for (void* block : held) {
        if (HeldByPlugin(block)) std::free(block);
    }
    for (Region& region : regions_) CopyUnchecked(region.address, region.saved.data(), region.saved.size());
}

}  // namespace thermix::fuzz

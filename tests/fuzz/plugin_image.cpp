#include "plugin_image.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kit/plugin_exports.h"

namespace thermix::fuzz {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "thermix fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The plug-in's live heap blocks. The hooks run inside the allocator, so
// they neither allocate nor print through stdio.
struct PluginBlock {
    const volatile void* address;
    std::size_t size;
    // Where a reference to it was last seen; checked first.
    const volatile std::uintptr_t* seenAt;
};

constexpr std::size_t kMostBlocks = 4096;
PluginBlock pluginBlocks[kMostBlocks];
std::size_t pluginBlockCount = 0;
// Per thread: libFuzzer's own threads allocate while the plug-in runs.
thread_local bool insidePlugin = false;

void OnAllocate(const volatile void* block, std::size_t size) {
    if (!insidePlugin || block == nullptr) return;
    if (pluginBlockCount == kMostBlocks) {
        static const char message[] = "thermix fuzz: the plug-in holds more heap blocks than the fuzz host tracks\n";
        static_cast<void>(write(STDERR_FILENO, message, sizeof message - 1));
        std::abort();
    }
    pluginBlocks[pluginBlockCount++] = {block, size, nullptr};
}

void OnFree(const volatile void* block) {
    for (std::size_t i = 0; i < pluginBlockCount; ++i) {
        if (pluginBlocks[i].address == block) {
            pluginBlocks[i] = pluginBlocks[--pluginBlockCount];
            return;
        }
    }
}

// The library's data lies between AddressSanitizer's redzones, which must
// be neither read nor written through checked accesses. Word by word: the
// sections are 8-byte aligned.
__attribute__((no_sanitize("address"))) void CopyUnchecked(unsigned char* to, const unsigned char* from,
                                                           std::size_t count) {
    const std::size_t words = count / sizeof(std::uint64_t);
    auto* toWords = reinterpret_cast<volatile std::uint64_t*>(to);
    const auto* fromWords = reinterpret_cast<const volatile std::uint64_t*>(from);
    for (std::size_t i = 0; i < words; ++i) toWords[i] = fromWords[i];
    for (std::size_t i = words * sizeof(std::uint64_t); i < count; ++i) {
        static_cast<volatile unsigned char*>(to)[i] = static_cast<const volatile unsigned char*>(from)[i];
    }
}

// The aligned word in [data, data + size) that holds `pointer`, or null.
__attribute__((no_sanitize("address"))) const volatile std::uintptr_t* FindWord(const volatile void* data,
                                                                                std::size_t size,
                                                                                const volatile void* pointer) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(pointer);
    const auto* words = static_cast<const volatile std::uintptr_t*>(data);
    for (std::size_t i = 0; i < size / sizeof wanted; ++i) {
        if (words[i] == wanted) return &words[i];
    }
    return nullptr;
}

// Destructors the library registered with __cxa_atexit while it loaded.
struct Destructor {
    void (*function)(void*);
    void* argument;
};
constexpr std::size_t kMostDestructors = 64;
Destructor destructors[kMostDestructors];
std::size_t destructorCount = 0;
bool loadingPlugin = false;

using AtExitFunction = int (*)(void (*)(void*), void*, void*);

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

// The library's own variables: the data objects of its symbol table in the
// allocated, writable sections that stay writable after loading (not in the
// RELRO range), without the sanitizers' and libFuzzer's own data (names
// beginning with "__", sections named __sancov*); whole sections when the
// library has no symbol table.
std::vector<Section> DataRanges(const std::string& path) {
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
    const auto sectionAt = [&](std::size_t index) {
        return ReadAt<Elf64_Shdr>(file, header.e_shoff + index * std::size_t{header.e_shentsize});
    };
    const auto textAt = [&](const Elf64_Shdr& table, std::size_t offset) {
        if (table.sh_offset + offset >= file.size()) Fail(path.c_str(), "name out of range");
        return file.data() + table.sh_offset + offset;
    };
    const Elf64_Shdr names = sectionAt(header.e_shstrndx);
    std::vector<Section> sections;
    std::vector<bool> writable(header.e_shnum, false);
    std::size_t symbolTable = 0;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr section = sectionAt(i);
        if (section.sh_type == SHT_SYMTAB) symbolTable = i;
        const bool written = (section.sh_flags & SHF_ALLOC) != 0 && (section.sh_flags & SHF_WRITE) != 0;
        if (!written || section.sh_size == 0) continue;
        if (section.sh_addr >= relroStart && section.sh_addr < relroEnd) continue;
        if (std::strncmp(textAt(names, section.sh_name), "__sancov", 8) == 0) continue;
        writable[i] = true;
        sections.push_back({static_cast<std::uintptr_t>(section.sh_addr), static_cast<std::size_t>(section.sh_size)});
    }
    if (symbolTable == 0) return sections;
    const Elf64_Shdr symbols = sectionAt(symbolTable);
    const Elf64_Shdr symbolNames = sectionAt(symbols.sh_link);
    std::vector<Section> objects;
    for (std::size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
        const auto symbol = ReadAt<Elf64_Sym>(file, symbols.sh_offset + offset);
        if (ELF64_ST_TYPE(symbol.st_info) != STT_OBJECT || symbol.st_size == 0) continue;
        if (symbol.st_shndx >= writable.size() || !writable[symbol.st_shndx]) continue;
        if (std::strncmp(textAt(symbolNames, symbol.st_name), "__", 2) == 0) continue;
        objects.push_back({static_cast<std::uintptr_t>(symbol.st_value), static_cast<std::size_t>(symbol.st_size)});
    }
    return objects;
}

}  // namespace

PluginImage::PluginImage(const std::string& path) {
    if (__sanitizer_install_malloc_and_free_hooks(&OnAllocate, &OnFree) == 0) {
        Fail("allocator", "cannot install the allocation hooks");
    }
    std::string error;
    loadingPlugin = true;
    library_ = kit::SharedLibrary::Open(path, error).release();
    loadingPlugin = false;
    if (library_ == nullptr) Fail(path.c_str(), error);
    link_map* map = nullptr;
    if (dlinfo(library_->Handle(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) Fail(path.c_str(), dlerror());
    for (const Section& section : DataRanges(path)) {
        // The loader's base plus the range's address in the file.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        Region region{reinterpret_cast<unsigned char*>(map->l_addr + section.address),
                      std::vector<unsigned char>(section.size)};
        CopyUnchecked(region.saved.data(), region.address, section.size);
        regions_.push_back(std::move(region));
    }
    if (regions_.empty()) Fail(path.c_str(), "no writable data found");
}

void PluginImage::ResolveExports(PluginExports& exports) const {
    const std::vector<std::string> missing = kit::ResolveExports(*library_, exports);
    if (!missing.empty()) Fail(missing.front().c_str(), "not exported");
}

void PluginImage::EnterPlugin() { insidePlugin = true; }

void PluginImage::LeavePlugin() { insidePlugin = false; }

bool PluginImage::InsidePlugin() { return insidePlugin; }

const volatile std::uintptr_t* PluginImage::FindReference(const volatile void* block) const {
    const volatile std::uintptr_t* word = nullptr;
    const auto holds = [&word, block](const volatile void* data, std::size_t size) {
        word = FindWord(data, size, block);
        return word != nullptr;
    };
    const bool inData = std::any_of(regions_.begin(), regions_.end(), [&holds](const Region& region) {
        return holds(region.address, region.saved.size());
    });
    if (inData) return word;
    const bool inBlock = std::any_of(pluginBlocks, pluginBlocks + pluginBlockCount,
                                     [&holds, block](const PluginBlock& other) {
                                         return other.address != block && holds(other.address, other.size);
                                     });
    return inBlock ? word : nullptr;
}

void PluginImage::CheckBlocksHeld(const char* hook) {
    for (std::size_t i = 0; i < pluginBlockCount; ++i) {
        PluginBlock& block = pluginBlocks[i];
        const auto address = reinterpret_cast<std::uintptr_t>(block.address);
        if (block.seenAt != nullptr && *block.seenAt == address) continue;
        block.seenAt = FindReference(block.address);
        if (block.seenAt == nullptr) {
            // Where it was allocated (and its size), from the sanitizer.
            __asan_describe_address(const_cast<void*>(block.address));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
            Fail(hook, "lost a heap block of " + std::to_string(block.size) +
                           " bytes: nothing of the plug-in refers to it any more (a leak)");
        }
    }
}

void PluginImage::UnloadAndReload() {
    EnterPlugin();
    for (std::size_t i = destructorCount; i > 0; --i) destructors[i - 1].function(destructors[i - 1].argument);
    LeavePlugin();
    if (pluginBlockCount != 0) {
        Fail("unload", std::to_string(pluginBlockCount) + " heap blocks of the plug-in outlive its destructors");
    }
    CopyBack();
}

void PluginImage::Restore() {
    std::vector<void*> held;
    held.reserve(pluginBlockCount);
    // The allocator hooks see blocks as const volatile; free takes them plain.
    for (std::size_t i = 0; i < pluginBlockCount; ++i) {
        held.push_back(const_cast<void*>(pluginBlocks[i].address));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    }
    pluginBlockCount = 0;
    for (void* block : held) std::free(block);
    CopyBack();
}

void PluginImage::CopyBack() {
    for (Region& region : regions_) CopyUnchecked(region.address, region.saved.data(), region.saved.size());
}

}  // namespace thermix::fuzz

// The fuzz process's __cxa_atexit: registrations made while the plug-in
// loads are its static objects' destructors, which UnloadAndReload runs;
// the C library never sees them (the library is never really unloaded).
// Every other registration goes on to the C library's.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso) {
    using namespace thermix::fuzz;
    if (loadingPlugin) {
        if (destructorCount == kMostDestructors) Fail("__cxa_atexit", "too many destructors in the plug-in");
        destructors[destructorCount++] = {function, argument};
        return 0;
    }
    static const auto next = reinterpret_cast<AtExitFunction>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    return next(function, argument, dso);
}

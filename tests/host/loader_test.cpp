#include "services/plugin_library.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "scratch_folder.h"

namespace simhost {
namespace {

TEST(LoaderTest, RefusesWhatIsNotAPluginOfThisSdk) {
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/libthermix.so", "plug-in library /nonexistent/libthermix.so not found"},
        {std::string(SIMHOST_FIXTURE_DIR "/idle.toml"), "cannot be loaded"},
        {SIMHOST_NO_EXPORTS, "is not a plug-in: it does not export DLLGetSDKVersion"},
        {SIMHOST_NO_KILL, "is not a plug-in: it does not export DLLKill"},
        {SIMHOST_WRONG_VERSION, "is built for SDK version 199; this host speaks version 200"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        try {
            PluginLibrary::Open(path);
            ADD_FAILURE() << "loaded";
        } catch (const PluginLoadError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST(LoaderTest, ResolvesTheFiveEntryPointsOfAPlugin) {
    const auto library = PluginLibrary::Open(SIMHOST_WELL_BEHAVED);
    const PluginEntries& entries = library->Entries();
    ASSERT_NE(entries.DLLGetSDKVersion, nullptr);
    EXPECT_EQ(entries.DLLGetSDKVersion(), 200);
    EXPECT_NE(entries.DLLInitPrivate, nullptr);
    EXPECT_NE(entries.DLLGetReferenceNumber, nullptr);
    EXPECT_NE(entries.DLLInit, nullptr);
    EXPECT_NE(entries.DLLKill, nullptr);
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies of a good library, cut short or marked for another machine, are
// refused before the dynamic loader maps them (a cut inside a mapped
// segment would fault inside the loader).
TEST(LoaderTest, ALibraryCutShortOrForAnotherMachineIsRefusedBeforeItIsMapped) {
    const std::string good = Bytes(SIMHOST_WELL_BEHAVED);
    ASSERT_GT(good.size(), 4096u);
    const auto patched = [&good](std::size_t offset, const void* value, std::size_t size) {
        std::string bytes = good;
        std::memcpy(bytes.data() + offset, value, size);
        return bytes;
    };
    // Where the last byte the loader maps lies.
    Elf64_Ehdr header{};
    std::memcpy(&header, good.data(), sizeof header);
    std::size_t mappedEnd = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        std::memcpy(&segment, good.data() + header.e_phoff + static_cast<std::size_t>(i) * sizeof segment,
                    sizeof segment);
        if (segment.p_type == PT_LOAD)
            mappedEnd = std::max<std::size_t>(mappedEnd, segment.p_offset + segment.p_filesz);
    }
    ASSERT_LT(mappedEnd, good.size());
    const unsigned char otherClass = ELFCLASS32;
    const std::uint16_t otherMachine = EM_ARM;
    const std::uint16_t executable = ET_EXEC;
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, 10), "cannot be loaded: it is not an ELF file"},
        {good.substr(0, sizeof(Elf64_Ehdr) + 20), "cannot be loaded: it is cut short: its program headers end past"},
        {good.substr(0, good.size() / 2), "cannot be loaded: it is cut short: its loadable segment"},
        {good.substr(0, mappedEnd - 1), "cannot be loaded: it is cut short: its loadable segment"},
        {patched(EI_CLASS, &otherClass, 1), "cannot be loaded: it is a 32-bit library; this host runs 64-bit code"},
        {patched(offsetof(Elf64_Ehdr, e_machine), &otherMachine, 2), "cannot be loaded: it is built for machine 40"},
        {patched(offsetof(Elf64_Ehdr, e_type), &executable, 2), "cannot be loaded: it is not a shared library"},
    };
    const testing_support::ScratchFolder scratch("simhost_cut_library");
    const std::filesystem::path copy = scratch / "cut.so";
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message + " (" + std::to_string(bytes.size()) + " bytes)");
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        try {
            PluginLibrary::Open(copy);
            ADD_FAILURE() << "loaded";
        } catch (const PluginLoadError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace simhost

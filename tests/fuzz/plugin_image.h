// The plug-in, loaded once into the fuzz process, and put back into the
// state that loading left it in before every input.
//
// libFuzzer keeps the instrumented library mapped for the whole run (its
// coverage counters live in it), so the library cannot be unloaded and
// loaded again between inputs. Instead the writable data of the library's
// own sections (.data, .bss and the like, found in its ELF section headers)
// is saved right after loading and copied back after every input, and every
// heap block the plug-in allocated during the input and still holds (its
// address is in that data) is freed. Each input therefore runs against a
// freshly loaded plug-in, and a crashing input reproduces on its own. A block
// the plug-in has lost is left alone, so that the leak check sees it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace thermix::fuzz {

class PluginImage {
public:
    // Loads the library at `path` (RTLD_NOW | RTLD_LOCAL) and saves its data;
    // aborts with a message when it cannot.
    explicit PluginImage(const std::string& path);
    PluginImage(const PluginImage&) = delete;
    PluginImage& operator=(const PluginImage&) = delete;

    // The exported entry point `name`; aborts when it is missing.
    void* Entry(const char* name) const;

    // Brackets every call into the plug-in: heap blocks allocated inside are
    // the plug-in's until freed.
    static void EnterPlugin();
    static void LeavePlugin();

    // Frees the blocks the plug-in holds and copies the saved data back.
    void Restore();

private:
    struct Region {
        unsigned char* address;
        std::vector<unsigned char> saved;
    };

    bool HeldByPlugin(const void* block) const;

    void* handle_;
    std::vector<Region> regions_;
};

}  // namespace thermix::fuzz

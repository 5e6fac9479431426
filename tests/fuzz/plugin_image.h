// The plug-in, loaded once into the fuzz process, and put back into the
// state that loading left it in before every input (and whenever an input
// unloads and reloads it).
//
// libFuzzer keeps the instrumented library mapped for the whole run (its
// coverage counters live in it), so the library cannot really be unloaded
// and loaded again. Instead:
//   - the library's own variables (the data objects of its ELF symbol table
//     in .data, .bss and the like) are saved right after loading and copied
//     back after every input: each input runs against a freshly
//     loaded plug-in, and a crashing input reproduces on its own;
//   - the destructors the library registers while it loads (its static
//     objects') are kept here rather than given to the C library, so that
//     an unload in the middle of an input runs them as dlclose would;
//   - every heap block allocated while plug-in code runs (not inside a host
//     service) is watched: after every hook each one must still be referred
//     to by the library's data or by another of its blocks, else it was lost
//     in that hook and the run fails there; after an unload none may be left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"

namespace thermix::fuzz {

class PluginImage {
public:
    // Loads the library at `path` with the kit's loader and saves its data;
    // aborts with a message when it cannot.
    explicit PluginImage(const std::string& path);
    PluginImage(const PluginImage&) = delete;
    PluginImage& operator=(const PluginImage&) = delete;

    // Fills the plug-in's five entry points; aborts when one is missing.
    void ResolveExports(PluginExports& exports) const;

    // Brackets every call into the plug-in: heap blocks allocated inside are
    // the plug-in's until freed. A host service the plug-in calls leaves the
    // bracket for its own duration (HostCall).
    static void EnterPlugin();
    static void LeavePlugin();
    static bool InsidePlugin();

    // Fails, naming `hook`, when a block of the plug-in is no longer
    // referred to by anything of the plug-in.
    void CheckBlocksHeld(const char* hook);

    // Runs the library's destructors, as its unload would, and fails when a
    // block of the plug-in outlives them; then puts the data back as loading
    // left it, as a fresh load would.
    void UnloadAndReload();

    // Frees the blocks the plug-in holds and copies the saved data back.
    void Restore();

private:
    struct Region {
        unsigned char* address;
        std::vector<unsigned char> saved;
    };

    // Where the plug-in's data or another of its blocks refers to `block`;
    // null when nothing does.
    const volatile std::uintptr_t* FindReference(const volatile void* block) const;
    void CopyBack();

    // Never unloaded (libFuzzer's coverage counters live in it), so never
    // freed either.
    kit::SharedLibrary* library_;
    std::vector<Region> regions_;
};

// Leaves the plug-in's bracket for the life of the object (a host service's
// duration), then enters it again if it was inside.
class HostCall {
public:
    HostCall() : wasInside_(PluginImage::InsidePlugin()) { PluginImage::LeavePlugin(); }
    ~HostCall() {
        if (wasInside_) PluginImage::EnterPlugin();
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

private:
    bool wasInside_;
};

}  // namespace thermix::fuzz

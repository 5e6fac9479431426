// The built library loaded with dlopen and driven as a host drives it: the
// entry points in their order, then the hooks the plug-in installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/shared_library.h"
#include "thermix/plugin_abi.h"
#include "validator_host.h"

namespace thermix::validator {

class PluginSession {
public:
    // Loads the library with the kit's loader; Loaded() tells whether it
    // worked, Error() why not.
    explicit PluginSession(const std::string& path);
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;
    ~PluginSession();  // unloads, if Unload has not

    bool Loaded() const { return library_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Binds `host`, then DLLInitPrivate, DLLInit, OnCreateMenus and
    // OnRegisterKeys.
    void Start(ValidatorHost& host);
    // Opens the options window, picks the line for `count` and presses OK.
    void SelectGliders(int count);
    void Frames(int count);
    void PressAttach();
    void PressDetach();
    // Attaches the next waiting glider, tows it a few frames and releases it.
    void LaunchNextGlider();
    // DLLKill, then the unload; true when the library has left the process.
    bool KillAndUnload();

    const PluginHooks& Hooks() const { return hooks_; }

private:
    std::string path_;
    std::unique_ptr<kit::SharedLibrary> library_;
    PluginExports exports_{};
    std::string error_;
    ValidatorHost* host_ = nullptr;
    PluginHooks hooks_{};
    PluginInfo info_{};
};

}  // namespace thermix::validator

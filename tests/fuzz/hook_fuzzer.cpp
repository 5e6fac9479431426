// libFuzzer target: runs each input as a script of hook calls and host
// answers (hook_script.h) against a freshly restored plug-in, with the fuzz
// host checking every service call (fuzz_host.h).
//
// THERMIX_FUZZ_TRACE=1 in the environment prints, after each input, the
// milestones it reached (used to check the seed corpus).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "fuzz_host.h"
#include "hook_script.h"
#include "plugin_image.h"
#include "thermix/plugin_abi.h"

#ifndef THERMIX_PLUGIN_PATH
#error "THERMIX_PLUGIN_PATH is set by the build"
#endif

namespace thermix::fuzz {
namespace {

// Slots the plug-in must leave alone hold this function.
extern "C" void UntouchedSlot() {}
constexpr UnusedHookSlot kUntouchedSlot = &UntouchedSlot;

PluginImage* image = nullptr;
PluginExports entries{};
bool trace = false;

[[noreturn]] void Fail(const char* what, const char* detail) {
    std::fprintf(stderr, "thermix fuzz: %s: %s\n", what, detail);
    std::abort();
}

// The checks that hold between calls: the host's, and that the plug-in
// still refers to every heap block it holds.
void CheckAfterHook(const FuzzHost& host, const char* name) {
    host.CheckAfterHook(name);
    image->CheckBlocksHeld(name);
}

// Runs `call` as plug-in code, then the checks between calls.
template <class Call>
void IntoPlugin(FuzzHost& host, const char* name, Call call) {
    PluginImage::EnterPlugin();
    call();
    PluginImage::LeavePlugin();
    CheckAfterHook(host, name);
}

class Session {
public:
    explicit Session(FuzzHost& host) : host_(host), info_(std::make_unique<PluginInfo>()) {}

    void Init(std::int32_t referenceNumber, std::uint32_t registrationValue) {
        referenceNumber_ = referenceNumber;
        registrationValue_ = registrationValue;
        hooks_ = PluginHooks{};
        hooks_.unused3 = kUntouchedSlot;
        std::fill(std::begin(hooks_.unused7To45), std::end(hooks_.unused7To45), kUntouchedSlot);
        std::fill(std::begin(hooks_.unused47To49), std::end(hooks_.unused47To49), kUntouchedSlot);
        IntoPlugin(host_, "DLLInitPrivate", [&] {
            if (entries.DLLInitPrivate(&FuzzHost::Table(), referenceNumber) != referenceNumber) {
                Fail("DLLInitPrivate", "did not return the reference number");
            }
        });
        IntoPlugin(host_, "DLLInit", [&] {
            if (entries.DLLInit(&hooks_, info_.get(), registrationValue) != 1) Fail("DLLInit", "did not return 1");
        });
        const bool installed = hooks_.onRegisterKeys != nullptr && hooks_.onFleetReset != nullptr &&
                               hooks_.onDestroyObject != nullptr && hooks_.onCreateObject != nullptr &&
                               hooks_.onResetMessages != nullptr && hooks_.onFrame != nullptr &&
                               hooks_.onEventNotice != nullptr && hooks_.onKeyPress != nullptr &&
                               hooks_.onCreateMenus != nullptr;
        if (!installed) Fail("DLLInit", "left a hook slot empty");
        const auto untouched = [](auto slot) { return slot == kUntouchedSlot; };
        const bool othersUntouched = untouched(hooks_.unused3) &&
                                     std::all_of(std::begin(hooks_.unused7To45), std::end(hooks_.unused7To45),
                                                 untouched) &&
                                     std::all_of(std::begin(hooks_.unused47To49), std::end(hooks_.unused47To49),
                                                 untouched);
        if (!othersUntouched) Fail("DLLInit", "wrote a hook slot that is not its own");
        IntoPlugin(host_, "DLLGetSDKVersion", [] {
            if (entries.DLLGetSDKVersion() != kSdkVersion) Fail("DLLGetSDKVersion", "wrong version");
        });
        IntoPlugin(host_, "DLLGetReferenceNumber", [&] {
            if (entries.DLLGetReferenceNumber() != referenceNumber) Fail("DLLGetReferenceNumber", "wrong number");
        });
    }

    void Run(ScriptReader& script) {
        while (!script.AtEnd()) RunStep(script);
        IntoPlugin(host_, "DLLKill", [] { entries.DLLKill(); });
    }

private:
    void RunStep(ScriptReader& script) {
        switch (static_cast<Step>(script.Byte() % kStepCount)) {
            case Step::kFrame: {
                const float frameStep = script.Float();
                IntoPlugin(host_, "OnFrame", [&] { hooks_.onFrame(frameStep); });
                break;
            }
            case Step::kEvent: {
                const auto first = static_cast<std::uint32_t>(script.Int());
                const Tag owner = script.TagValue();
                const Tag control = script.TagValue();
                const Tag kind = script.TagValue();
                const Tag item = script.TagValue();
                IntoPlugin(host_, "OnEventNotice", [&] { hooks_.onEventNotice(first, owner, control, kind, item); });
                break;
            }
            case Step::kKeyPress: {
                const std::int32_t first = script.Int();
                const std::int32_t second = script.Int();
                IntoPlugin(host_, "OnKeyPress", [&] {
                    const std::uint8_t handled = hooks_.onKeyPress(first, second);
                    if (handled > 1) Fail("OnKeyPress", "answered neither 0 nor 1");
                });
                break;
            }
            case Step::kFleetReset: IntoPlugin(host_, "OnFleetReset", [&] { hooks_.onFleetReset(); }); break;
            case Step::kResetMessages: IntoPlugin(host_, "OnResetMessages", [&] { hooks_.onResetMessages(); }); break;
            case Step::kCreateObject: CreateObject(script.TagValue(), script.TagValue()); break;
            case Step::kDestroyObject: DestroyObject(script.Byte(), 1); break;
            case Step::kRegisterKeys: IntoPlugin(host_, "OnRegisterKeys", [&] { hooks_.onRegisterKeys(); }); break;
            case Step::kCreateMenus: IntoPlugin(host_, "OnCreateMenus", [&] { hooks_.onCreateMenus(); }); break;
            case Step::kReinit: {
                const std::int32_t referenceNumber = script.Int();
                Init(referenceNumber, static_cast<std::uint32_t>(script.Int()));
                break;
            }
            case Step::kAnswer: host_.ReadAnswer(script); break;
            case Step::kDestroyObjectTwice: DestroyObject(script.Byte(), 2); break;
            case Step::kReload: Reload(); break;
            case Step::kCount: break;
        }
    }

    void CreateObject(Tag category, Tag type) {
        const std::size_t before = host_.PluginObjectCount();
        const std::size_t nullsBefore = host_.NullPluginObjects();
        auto* const untouched = reinterpret_cast<PluginObject*>(&hooks_);
        PluginObject* object = untouched;
        IntoPlugin(host_, "OnCreateObject", [&] { hooks_.onCreateObject(category, type, &object); });
        if (object == untouched) return;
        if (object == nullptr) {
            if (host_.NullPluginObjects() == nullsBefore) {
                Fail("OnCreateObject", "answered null though NewPluginObject did not");
            }
            return;
        }
        const bool justCreated = host_.PluginObjectCount() > before && host_.IsPluginObject(object) &&
                                 object == host_.PluginObjectAt(host_.PluginObjectCount() - 1);
        // The hook creates objects through the host, out of cppcheck's sight.
        // cppcheck-suppress knownConditionTrueFalse
        if (!justCreated) {
            Fail("OnCreateObject", "answered an object that NewPluginObject did not just return");
        }
    }

    // The host tells the plug-in `times` times, then frees the object.
    void DestroyObject(std::uint8_t choice, int times) {
        PluginObject* object = nullptr;
        if (choice < host_.PluginObjectCount()) object = host_.PluginObjectAt(choice);
        for (int i = 0; i < times; ++i) IntoPlugin(host_, "OnDestroyObject", [&] { hooks_.onDestroyObject(object); });
        if (object != nullptr) host_.DestroyPluginObject(object);
    }

    // DLLKill, the unload (the library's destructors) and a fresh load with
    // the same numbers.
    void Reload() {
        IntoPlugin(host_, "DLLKill", [] { entries.DLLKill(); });
        image->UnloadAndReload();
        host_.ForgetUnloadedPlugin();
        Init(referenceNumber_, registrationValue_);
    }

    FuzzHost& host_;
    std::int32_t referenceNumber_ = 0;
    std::uint32_t registrationValue_ = 0;
    PluginHooks hooks_{};
    std::unique_ptr<PluginInfo> info_;  // exactly the record's size, so an overrun is caught
};

}  // namespace
}  // namespace thermix::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace thermix::fuzz;
    static PluginImage loaded(THERMIX_PLUGIN_PATH);
    image = &loaded;
    image->ResolveExports(entries);
    const char* traceSetting = std::getenv("THERMIX_FUZZ_TRACE");
    trace = traceSetting != nullptr && std::strcmp(traceSetting, "1") == 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace thermix::fuzz;
    {
        FuzzHost host;
        thermix::ServiceTable<FuzzHost>::Bind(host);
        ScriptReader script(data, size);
        Session session(host);
        session.Init(7, 0xC0DE0001u);
        session.Run(script);
        if (trace) std::fprintf(stderr, "%s\n", host.Reached().ToString().c_str());
        thermix::ServiceTable<FuzzHost>::Unbind();
    }
    image->Restore();
    return 0;
}

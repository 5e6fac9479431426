#include "services/plugin_session.h"

#include <cstring>

#include <fmt/format.h>

#include "thermix/service_table.h"
#include "ui/tag_text.h"

namespace simhost {
namespace {

using thermix::PluginObject;
using thermix::Tag;

// The host's own hooks: what runs for a hook the plug-in does not install.
void NoRegisterKeys() {}
void NoFleetReset() {}
void NoDestroyObject(PluginObject*) {}
void NoCreateObject(Tag, Tag, PluginObject**) {}
void NoResetMessages() {}
void NoFrame(float) {}
void NoEventNotice(std::uint32_t, Tag, Tag, Tag, Tag) {}
std::uint8_t NoKeyPress(std::int32_t, std::int32_t) { return 0; }
void NoCreateMenus() {}
void UnusedHook() {}

thermix::PluginHooks HostHooks() {
    thermix::PluginHooks hooks{};
    hooks.onRegisterKeys = &NoRegisterKeys;
    hooks.onFleetReset = &NoFleetReset;
    hooks.onDestroyObject = &NoDestroyObject;
    hooks.unused3 = &UnusedHook;
    hooks.onCreateObject = &NoCreateObject;
    hooks.onResetMessages = &NoResetMessages;
    hooks.onFrame = &NoFrame;
    for (auto& slot : hooks.unused7To45) slot = &UnusedHook;
    hooks.onEventNotice = &NoEventNotice;
    for (auto& slot : hooks.unused47To49) slot = &UnusedHook;
    hooks.onKeyPress = &NoKeyPress;
    hooks.onCreateMenus = &NoCreateMenus;
    return hooks;
}

std::string FieldText(const char (&field)[thermix::PluginInfo::kTextSize]) {
    return {field, strnlen(field, sizeof field)};
}

bool Terminated(const char (&field)[thermix::PluginInfo::kTextSize]) {
    return strnlen(field, sizeof field) < sizeof field;
}

}  // namespace

PluginSession::PluginSession(const PluginLibrary& library, WorldHost& services, Timeline& timeline,
                             ProtocolMonitor& monitor, std::int32_t referenceNumber, std::uint32_t registrationValue)
    : library_(library),
      services_(services),
      timeline_(timeline),
      monitor_(monitor),
      referenceNumber_(referenceNumber),
      registrationValue_(registrationValue),
      table_(thermix::ServiceTable<WorldHost>::Build()),
      hooks_(HostHooks()) {
    thermix::ServiceTable<WorldHost>::Bind(services_);
}

PluginSession::~PluginSession() {
    if (started_ && !stopped_) Stop();
    thermix::ServiceTable<WorldHost>::Unbind();
}

void PluginSession::Start() {
    const PluginEntries& entries = library_.Entries();
    const std::int32_t answered = entries.DLLInitPrivate(&table_, referenceNumber_);
    if (answered != referenceNumber_) {
        monitor_.Warn(
            fmt::format("DLLInitPrivate answered {} for the reference number {}", answered, referenceNumber_));
    }
    std::memset(&description_, 0, sizeof description_);
    const std::int32_t result = entries.DLLInit(&hooks_, &description_.info, registrationValue_);
    started_ = true;
    // 0 is the plug-in's own refusal; the run would fail later for want of
    // what it did not set up.
    if (result == 0) {
        throw PluginLoadError(fmt::format("{} did not start: DLLInit answered 0", library_.Path().string()));
    }
    const thermix::PluginInfo& info = description_.info;
    for (const auto* field :
         {&info.pluginName, &info.makerText, &info.authorText, &info.versionText, &info.contactText}) {
        if (!Terminated(*field)) monitor_.Misuse("DLLInit left a description text without a terminator");
    }
    timeline_.Event(EventKind::kPlugin,
                    fmt::format(R"("{}" version "{}" by {} ({}; {}), info {}, DLLInit answered {})",
                                FieldText(info.pluginName), FieldText(info.versionText), FieldText(info.authorText),
                                FieldText(info.makerText), FieldText(info.contactText), info.infoNumber, result));
    CheckHooks();
    CreateSubsystemObjects();
    hooks_.onCreateMenus();
    hooks_.onRegisterKeys();
}

void PluginSession::CheckHooks() {
    const thermix::PluginHooks host = HostHooks();
    for (std::size_t slot = 0; slot < thermix::PluginHooks::kSlotCount; ++slot) {
        void* written = nullptr;
        void* original = nullptr;
        std::memcpy(&written, reinterpret_cast<const char*>(&hooks_) + slot * thermix::kHookSlotSize, sizeof written);
        std::memcpy(&original, reinterpret_cast<const char*>(&host) + slot * thermix::kHookSlotSize, sizeof original);
        const bool unusedSlot = original == reinterpret_cast<void*>(&UnusedHook);
        if (unusedSlot && written != original) {
            monitor_.Misuse(fmt::format("DLLInit wrote hook slot {}, which is not a hook of the contract", slot));
        }
        if (!unusedSlot && written == original) {
            monitor_.Warn(fmt::format("the plug-in installs no hook in slot {}; the host's default runs", slot));
        }
        if (written == nullptr) {
            monitor_.Misuse(fmt::format("DLLInit cleared hook slot {}", slot));
        }
    }
    if (hooks_.onRegisterKeys == nullptr) hooks_.onRegisterKeys = &NoRegisterKeys;
    if (hooks_.onFleetReset == nullptr) hooks_.onFleetReset = &NoFleetReset;
    if (hooks_.onDestroyObject == nullptr) hooks_.onDestroyObject = &NoDestroyObject;
    if (hooks_.onCreateObject == nullptr) hooks_.onCreateObject = &NoCreateObject;
    if (hooks_.onResetMessages == nullptr) hooks_.onResetMessages = &NoResetMessages;
    if (hooks_.onFrame == nullptr) hooks_.onFrame = &NoFrame;
    if (hooks_.onEventNotice == nullptr) hooks_.onEventNotice = &NoEventNotice;
    if (hooks_.onKeyPress == nullptr) hooks_.onKeyPress = &NoKeyPress;
    if (hooks_.onCreateMenus == nullptr) hooks_.onCreateMenus = &NoCreateMenus;
}

void PluginSession::CreateSubsystemObjects() {
    // Views are made when their windows open; every other registered type
    // gets one object for the whole session.
    for (const RegisteredType& type : services_.RegisteredTypes()) {
        if (type.category == thermix::tags::kView) continue;
        PluginObject* object = nullptr;
        hooks_.onCreateObject(type.category, type.type, &object);
        timeline_.Event(EventKind::kPlugin, fmt::format("object of type '{}'/'{}' {}", TagText(type.category),
                                                        TagText(type.type), object != nullptr ? "created" : "refused"));
    }
}

void PluginSession::Frame(float frameStep) { hooks_.onFrame(frameStep); }

void PluginSession::EventNotice(Tag owner, Tag control, Tag kind, Tag item) {
    hooks_.onEventNotice(0, owner, control, kind, item);
}

std::uint8_t PluginSession::KeyPress(std::int32_t first, std::int32_t second) {
    return hooks_.onKeyPress(first, second);
}

void PluginSession::FleetReset() { hooks_.onFleetReset(); }

void PluginSession::ResetMessages() { hooks_.onResetMessages(); }

void PluginSession::Stop() {
    stopped_ = true;
    for (PluginObject* object : services_.PluginObjects()) {
        hooks_.onDestroyObject(object);
        services_.ReleasePluginObject(object);
    }
    library_.Entries().DLLKill();
    if (services_.LiveHostBlocks() != 0) {
        monitor_.Warn(fmt::format("{} host block(s) still allocated at the end", services_.LiveHostBlocks()));
    }
    timeline_.Event(EventKind::kPlugin, "stopped");
}

}  // namespace simhost

// The five entry points the host resolves by name. Nothing else of the
// library is exported (see exports.map).
#include <cstring>
#include <type_traits>

#include "shell/export.h"
#include "shell/hooks.h"
#include "shell/host_services.h"

#ifndef THERMIX_MAKER_TEXT
#error "THERMIX_MAKER_TEXT is set by the build"
#endif

namespace thermix {
namespace {

constexpr const char* kPluginName = "THERMIX DLL";
constexpr const char* kVersionText = "1.00, 15/08/03 2000Z";
constexpr std::int32_t kInfoNumber = 100;

static_assert(sizeof(THERMIX_MAKER_TEXT) <= PluginInfo::kTextSize);
static_assert(sizeof(THERMIX_AUTHOR_TEXT) <= PluginInfo::kTextSize);
static_assert(sizeof(THERMIX_CONTACT_TEXT) <= PluginInfo::kTextSize);

// Writes the text and its terminator from the start of the field; the bytes
// behind the terminator stay as the host passed them.
void WriteText(char (&field)[PluginInfo::kTextSize], const char* text) {
    std::memcpy(field, text, std::strlen(text) + 1);
}

void FillDescription(PluginInfo& info) {
    WriteText(info.pluginName, kPluginName);
    WriteText(info.makerText, THERMIX_MAKER_TEXT);
    WriteText(info.authorText, THERMIX_AUTHOR_TEXT);
    WriteText(info.versionText, kVersionText);
    WriteText(info.contactText, THERMIX_CONTACT_TEXT);
    info.infoNumber = kInfoNumber;
}

void InstallHooks(PluginHooks& hooks) {
    hooks.onRegisterKeys = &OnRegisterKeys;
    hooks.onFleetReset = &OnFleetReset;
    hooks.onDestroyObject = &OnDestroyObject;
    hooks.onCreateObject = &OnCreateObject;
    hooks.onResetMessages = &OnResetMessages;
    hooks.onFrame = &OnFrame;
    hooks.onEventNotice = &OnEventNotice;
    hooks.onKeyPress = &OnKeyPress;
    hooks.onCreateMenus = &OnCreateMenus;
}

}  // namespace
}  // namespace thermix

extern "C" {

THERMIX_EXPORT std::int32_t DLLGetSDKVersion() { return thermix::kSdkVersion; }

THERMIX_EXPORT std::int32_t DLLInitPrivate(const thermix::HostServices* services, std::int32_t referenceNumber) {
    thermix::host::StoreServiceTable(*services, referenceNumber);
    return referenceNumber;
}

THERMIX_EXPORT std::int32_t DLLGetReferenceNumber() { return thermix::host::ReferenceNumber(); }

THERMIX_EXPORT std::int32_t DLLInit(thermix::PluginHooks* hooks, thermix::PluginInfo* info,
                                    std::uint32_t registrationValue) {
    using namespace thermix;
    FillDescription(*info);
    InstallHooks(*hooks);
    host::RegisterPluginType(registrationValue, tags::kView, tags::kGliderWindow);
    host::RegisterPluginType(registrationValue, tags::kSubsystem, tags::kSubsystemType);
    return 1;
}

THERMIX_EXPORT void DLLKill() {}

}  // extern "C"

// Each definition has the type the contract gives its export.
#define THERMIX_CHECK_EXPORT_TYPE(name, shortName, signature) \
    static_assert(std::is_same_v<decltype(&(name)), thermix::shortName##Entry>, #name " differs from the contract");
THERMIX_PLUGIN_EXPORTS(THERMIX_CHECK_EXPORT_TYPE)
#undef THERMIX_CHECK_EXPORT_TYPE

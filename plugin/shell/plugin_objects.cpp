// Creation and destruction of the plug-in's own host objects.
#include "shell/hooks.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr std::int32_t kSubsystemBlockSize = 72;

}  // namespace

void OnCreateObject(Tag category, Tag type, PluginObject** out) {
    // The window type is answered under the category 'wind', not 'view',
    // the category it is registered under: that is the pair the host asks.
    if (category == tags::kWindowCategory && type == tags::kGliderWindow) {
        PluginObject* object = host::NewPluginObject(host::ReferenceNumber());
        *out = object;
        object->userData = nullptr;
    }
    if (category == tags::kSubsystem && type == tags::kSubsystemType) {
        PluginObject* object = host::NewPluginObject(host::ReferenceNumber());
        *out = object;
        object->userData = host::AllocHostBlock(kSubsystemBlockSize);
    }
}

void OnDestroyObject(PluginObject* object) {
    if (object == nullptr) return;
    host::FreeHostBlock(object->userData);
}

}  // namespace thermix

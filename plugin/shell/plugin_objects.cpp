// Creation and destruction of the plug-in's own host objects.
#include "shell/hooks.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr std::int32_t kSubsystemBlockSize = 72;

}  // namespace

// A host out of memory answers NewPluginObject with null: the null is
// handed back as it is and nothing is stored in it, nor any block allocated
// for it.
void OnCreateObject(Tag category, Tag type, PluginObject** out) {
    // The window type is answered under the category 'wind', not 'view',
    // the category it is registered under: that is the pair the host asks.
    if (category == tags::kWindowCategory && type == tags::kGliderWindow) {
        PluginObject* object = host::NewPluginObject(host::ReferenceNumber());
        *out = object;
        if (object != nullptr) object->userData = nullptr;
    }
    if (category == tags::kSubsystem && type == tags::kSubsystemType) {
        PluginObject* object = host::NewPluginObject(host::ReferenceNumber());
        *out = object;
        if (object != nullptr) object->userData = host::AllocHostBlock(kSubsystemBlockSize);
    }
}

// The block is forgotten once freed, so a second destruction of the same
// object frees nothing.
void OnDestroyObject(PluginObject* object) {
    if (object == nullptr) return;
    host::FreeHostBlock(object->userData);
    object->userData = nullptr;
}

}  // namespace thermix

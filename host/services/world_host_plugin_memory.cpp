// Plug-in objects, host blocks, type registration and host messages.
#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "services/world_host.h"
#include "ui/tag_text.h"

namespace simhost {

PluginObject* WorldHost::NewPluginObject(std::int32_t referenceNumber) {
    if (referenceNumber != referenceNumber_) {
        monitor_.Warn(fmt::format("NewPluginObject with reference number {}, the plug-in's is {}", referenceNumber,
                                  referenceNumber_));
    }
    pluginObjects_.push_back(std::make_unique<PluginObject>());
    return pluginObjects_.back().get();
}

std::vector<PluginObject*> WorldHost::PluginObjects() const {
    std::vector<PluginObject*> objects;
    for (const auto& object : pluginObjects_) objects.push_back(object.get());
    return objects;
}

void WorldHost::ReleasePluginObject(PluginObject* object) {
    pluginObjects_.erase(std::remove_if(pluginObjects_.begin(), pluginObjects_.end(),
                                        [object](const auto& owned) { return owned.get() == object; }),
                         pluginObjects_.end());
}

void WorldHost::RegisterPluginType(std::uint32_t registrationValue, Tag category, Tag type) {
    if (registrationValue != registrationValue_) {
        monitor_.Warn(fmt::format("RegisterPluginType with registration value {:#x}, the host gave {:#x}",
                                  registrationValue, registrationValue_));
    }
    types_.push_back(RegisteredType{category, type});
    timeline_.Event(EventKind::kPlugin,
                    fmt::format("registered object type '{}'/'{}'", TagText(category), TagText(type)));
}

void WorldHost::SendHostMessage(HostMessage* message) {
    if (!Present(message, "SendHostMessage", "message")) return;
    const bool brake = message->messageCode == thermix::tags::kSetDataMessage &&
                       message->itemCode == thermix::tags::kAirBrakeItem &&
                       message->qualifierCode == thermix::tags::kUnitQualifier;
    if (!brake) {
        monitor_.Warn(fmt::format("host message '{}'/'{}'/'{}' is not one this host acts on",
                                  TagText(message->messageCode), TagText(message->itemCode),
                                  TagText(message->qualifierCode)));
        return;
    }
    ++brakeMessages_;
    world_.Tow().SetBrake(message->value);
    if (message->value != lastBrake_) {
        lastBrake_ = message->value;
        timeline_.Event(EventKind::kBrake,
                        fmt::format("'setd' 'abrk' {:.2f} 'unit' on the tow aircraft", message->value));
    }
}

void* WorldHost::AllocHostBlock(std::int32_t size) {
    if (size < 0) {
        monitor_.Misuse(fmt::format("AllocHostBlock of {} bytes", size));
        return nullptr;
    }
    void* block = std::calloc(static_cast<std::size_t>(std::max(size, 1)), 1);
    blocks_.insert(block);
    return block;
}

void WorldHost::FreeHostBlock(void* blockOrNull) {
    if (blockOrNull == nullptr) return;
    const auto found = blocks_.find(blockOrNull);
    if (found == blocks_.end()) {
        monitor_.Misuse(fmt::format("FreeHostBlock of {}, which is no block of this host", blockOrNull));
        return;
    }
    std::free(*found);
    blocks_.erase(found);
}

}  // namespace simhost

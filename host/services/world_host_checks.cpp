// The checks every service applies to what the plug-in passes.
#include <cstring>

#include <fmt/format.h>

#include "services/world_host.h"

namespace simhost {
namespace {

// Longer than any text the contract passes: a text without a terminator
// within this many bytes is treated as unterminated.
constexpr std::size_t kLongestText = 1024;

}  // namespace

WorldHost::WorldHost(World& world, UiState& ui, Timeline& timeline, ProtocolMonitor& monitor,
                     std::int32_t referenceNumber, std::uint32_t registrationValue)
    : world_(world),
      ui_(ui),
      timeline_(timeline),
      monitor_(monitor),
      referenceNumber_(referenceNumber),
      registrationValue_(registrationValue) {}

WorldHost::~WorldHost() {
    for (void* block : blocks_) std::free(block);
}

void WorldHost::ReportUnresolved(const HostRef* reference, const char* service) {
    monitor_.Misuse(
        fmt::format("{} with reference {}, which names no live object", service, static_cast<const void*>(reference)));
}

const char* WorldHost::Text(const char* text, const char* service) {
    if (text == nullptr) {
        monitor_.Misuse(fmt::format("{} with a null text", service));
        return nullptr;
    }
    if (strnlen(text, kLongestText) == kLongestText) {
        monitor_.Misuse(fmt::format("{} with a text not terminated within {} bytes", service, kLongestText));
        return nullptr;
    }
    return text;
}

void WorldHost::ReportAbsent(const char* service, const char* what) {
    monitor_.Misuse(fmt::format("{} with a null {}", service, what));
}

void WorldHost::NoteZeroArgument(std::int32_t zero, const char* service) {
    if (zero != 0) monitor_.Warn(fmt::format("{}: first argument {} where the host expects 0", service, zero));
}

void WorldHost::UnknownService(std::size_t slot) {
    monitor_.Misuse(fmt::format("call to slot {}, which is not a service of the host contract", slot));
}

}  // namespace simhost

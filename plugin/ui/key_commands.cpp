// The two tow key commands: "Glider Attached" sets the attach request,
// "Glider Detached" clears it. They act only while there are gliders.
#include "shell/hooks.h"
#include "shell/host_services.h"
#include "tow/frame_driver.h"

namespace thermix {
namespace {

struct KeyBinding {
    std::int32_t first = 0;
    std::int32_t second = 0;
};

constexpr std::int32_t kDefaultKey = 14;
constexpr std::int32_t kAttachModifier = 0;
constexpr std::int32_t kDetachModifier = 1;

KeyBinding CurrentBinding(Tag command) {
    KeyBinding binding;
    host::GetKeyBinding(command, &binding.first, &binding.second);
    return binding;
}

bool Matches(const KeyBinding& binding, std::int32_t first, std::int32_t second) {
    return binding.first == first && binding.second == second;
}

}  // namespace

void OnRegisterKeys() {
    std::int32_t first = 0;
    std::int32_t second = 0;
    host::GetKeyBinding(tags::kAttachCommand, &first, &second);
    if (first == 0 && second == 0) {
        host::BindKeyCommand(tags::kAttachCommand, "Glider Attached", kDefaultKey, kAttachModifier);
    }
    host::GetKeyBinding(tags::kDetachCommand, &first, &second);
    if (first == 0 && second == 0) {
        host::BindKeyCommand(tags::kDetachCommand, "Glider Detached", kDefaultKey, kDetachModifier);
    }
}

// The bindings are read on every press, so a binding the user changes takes
// effect at once. Both commands are tested; one key may serve both.
std::uint8_t OnKeyPress(std::int32_t first, std::int32_t second) {
    if (selectedGliderCount == 0) return 0;
    std::uint8_t handled = 0;
    const KeyBinding attach = CurrentBinding(tags::kAttachCommand);
    const KeyBinding detach = CurrentBinding(tags::kDetachCommand);
    if (Matches(attach, first, second)) {
        host::AcknowledgeKeyCommand(tags::kAttachCommand);
        attachRequested = 1;
        handled = 1;
    }
    if (Matches(detach, first, second)) {
        host::AcknowledgeKeyCommand(tags::kDetachCommand);
        attachRequested = 0;
        handled = 1;
    }
    return handled;
}

}  // namespace thermix

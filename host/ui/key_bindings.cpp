#include "ui/key_bindings.h"

#include <algorithm>

#include "ui/tag_text.h"

namespace simhost {
namespace {

// The command with that tag in `commands`, or null; const or not as
// `commands` is.
template <typename Commands>
auto* FindIn(Commands& commands, thermix::Tag command) {
    const auto found = std::ranges::find(commands, command, &KeyCommand::command);
    return found != commands.end() ? &*found : nullptr;
}

}  // namespace

void KeyBindings::Bind(thermix::Tag command, const std::string& label, KeyChord chord) {
    if (KeyCommand* existing = FindIn(commands_, command)) {
        existing->label = label;
        existing->binding = chord;
        return;
    }
    commands_.push_back(KeyCommand{command, label, chord});
}

const KeyCommand* KeyBindings::Find(thermix::Tag command) const { return FindIn(commands_, command); }

KeyChord KeyBindings::BindingOf(thermix::Tag command) const {
    const KeyCommand* existing = Find(command);
    return existing != nullptr ? existing->binding : KeyChord{};
}

const KeyCommand* KeyBindings::FindCommand(const std::string& labelOrTag) const {
    for (const KeyCommand& existing : commands_) {
        if (existing.label == labelOrTag || TagFromText(labelOrTag) == existing.command) return &existing;
    }
    return nullptr;
}

}  // namespace simhost

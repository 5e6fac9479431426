#include "ui/key_bindings.h"

#include "ui/tag_text.h"

namespace simhost {

void KeyBindings::Bind(thermix::Tag command, const std::string& label, KeyChord chord) {
    for (KeyCommand& existing : commands_) {
        if (existing.command == command) {
            existing.label = label;
            existing.binding = chord;
            return;
        }
    }
    commands_.push_back(KeyCommand{command, label, chord});
}

KeyChord KeyBindings::BindingOf(thermix::Tag command) const {
    for (const KeyCommand& existing : commands_) {
        if (existing.command == command) return existing.binding;
    }
    return {};
}

const KeyCommand* KeyBindings::FindCommand(const std::string& labelOrTag) const {
    for (const KeyCommand& existing : commands_) {
        if (existing.label == labelOrTag || TagFromText(labelOrTag) == existing.command) return &existing;
    }
    return nullptr;
}

}  // namespace simhost

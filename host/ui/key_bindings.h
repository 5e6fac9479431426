// The key commands the plug-in registered and their bindings.
#pragma once

#include <string>
#include <vector>

#include "thermix/tags.h"
#include "ui/key_names.h"

namespace simhost {

struct KeyCommand {
    thermix::Tag command = 0;
    std::string label;
    KeyChord binding;  // (0, 0): unbound
};

class KeyBindings {
public:
    // Binds (or rebinds) a command.
    void Bind(thermix::Tag command, const std::string& label, KeyChord chord);
    // The binding, (0, 0) for an unknown command.
    KeyChord BindingOf(thermix::Tag command) const;
    // The command with that tag, or null.
    const KeyCommand* Find(thermix::Tag command) const;
    // The command with that label or four-character tag, or null.
    const KeyCommand* FindCommand(const std::string& labelOrTag) const;
    const std::vector<KeyCommand>& Commands() const { return commands_; }

private:
    std::vector<KeyCommand> commands_;
};

}  // namespace simhost

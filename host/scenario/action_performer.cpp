#include "scenario/action_performer.h"

#include <fmt/format.h>

#include "scenario/step_driver.h"
#include "ui/key_names.h"
#include "ui/tag_text.h"

namespace simhost {
namespace {

// An action that cannot be done; Perform adds the file and line.
class ActionFailure : public std::runtime_error {
public:
    explicit ActionFailure(const std::string& message) : std::runtime_error(message) {}
};

thermix::Tag RequireTag(const std::string& text, const char* what) {
    const auto tag = TagFromText(text);
    if (!tag) throw ActionFailure(fmt::format("{} \"{}\" is not a four-character tag", what, text));
    return *tag;
}

}  // namespace

ActionPerformer::ActionPerformer(const Scenario& scenario, World& world, UiState& ui, PluginSession& session,
                                 Timeline& timeline)
    : scenario_(scenario), world_(world), ui_(ui), session_(session), timeline_(timeline) {}

void ActionPerformer::Perform(const Step& step) {
    try {
        std::visit(
            [this](const auto& action) {
                using Kind = std::decay_t<decltype(action)>;
                if constexpr (std::is_same_v<Kind, MenuAction>) SelectMenu(action);
                if constexpr (std::is_same_v<Kind, PopupChoiceAction>) ChoosePopupLine(action);
                if constexpr (std::is_same_v<Kind, ButtonAction>) PressButton(action);
                if constexpr (std::is_same_v<Kind, KeyAction>) PressKey(action);
                if constexpr (std::is_same_v<Kind, FleetResetAction>) {
                    timeline_.Event(EventKind::kScenario, "fleet reset");
                    session_.FleetReset();
                }
                if constexpr (std::is_same_v<Kind, MessageResetAction>) {
                    timeline_.Event(EventKind::kScenario, "message reset");
                    session_.ResetMessages();
                }
                if constexpr (std::is_same_v<Kind, AutopilotAction>) {
                    timeline_.Event(EventKind::kAutopilot, fmt::format("program \"{}\"", action.program));
                    world_.Pilot().Fly(scenario_.programs.at(action.program));
                }
            },
            step.action);
    } catch (const ActionFailure& failure) {
        // A step of line 0 comes from the user, not from the file.
        const std::string where = step.line == 0 ? "" : fmt::format("{}:{}: ", scenario_.file, step.line);
        throw StepError(fmt::format("{}cannot {}: {}", where, DescribeAction(step.action), failure.what()));
    }
}

void ActionPerformer::SelectMenu(const MenuAction& action) {
    const Menu* menu = ui_.menus.FindMenu(action.menu);
    if (menu == nullptr) throw ActionFailure(fmt::format("the menu bar has no menu \"{}\"", action.menu));
    const MenuItem* item = ui_.menus.FindItem(*menu, action.item);
    if (item == nullptr) throw ActionFailure(fmt::format(R"(menu "{}" has no item "{}")", menu->title, action.item));
    timeline_.Event(EventKind::kUi, fmt::format("user selects {} > {}", menu->title, item->title));
    session_.EventNotice(menu->bar, menu->tag, thermix::tags::kSelectEvent, item->tag);
}

Window& ActionPerformer::WindowOnScreen(const std::string& tagText) {
    const thermix::Tag tag = RequireTag(tagText, "window");
    Window* window = ui_.windows.Find(tag);
    if (window == nullptr) throw ActionFailure(fmt::format("there is no window '{}'", tagText));
    if (!window->onScreen) throw ActionFailure(fmt::format("window '{}' is not on the screen", tagText));
    return *window;
}

void ActionPerformer::ChoosePopupLine(const PopupChoiceAction& action) {
    const Window& window = WindowOnScreen(action.window);
    Popup* popup = ui_.windows.FindPopup(window.tag, RequireTag(action.popup, "popup"));
    if (popup == nullptr)
        throw ActionFailure(fmt::format("window '{}' has no popup '{}'", action.window, action.popup));
    for (std::size_t i = 0; i < popup->lines.size(); ++i) {
        const PopupLine& line = popup->lines[i];
        if (line.text == action.line || (line.item != 0 && TagFromText(action.line) == line.item)) {
            popup->selected = i;
            timeline_.Event(EventKind::kUi, fmt::format("user chooses \"{}\" in popup '{}'", line.text, action.popup));
            return;
        }
    }
    throw ActionFailure(
        fmt::format("popup '{}' has no line \"{}\" ({} lines)", action.popup, action.line, popup->lines.size()));
}

void ActionPerformer::PressButton(const ButtonAction& action) {
    const Window& window = WindowOnScreen(action.window);
    for (const ButtonTemplate& button : window.buttons) {
        if (button.label == action.button || TagFromText(action.button) == button.tag) {
            timeline_.Event(EventKind::kUi,
                            fmt::format("user presses \"{}\" in window '{}'", button.label, action.window));
            session_.EventNotice(window.tag, button.tag, kButtonPressEvent, 0);
            return;
        }
    }
    throw ActionFailure(fmt::format("window '{}' has no button \"{}\"", action.window, action.button));
}

void ActionPerformer::PressKey(const KeyAction& action) {
    KeyChord chord;
    std::string meaning;
    if (const KeyCommand* command = ui_.keys.FindCommand(action.command)) {
        if (command->binding == KeyChord{}) throw ActionFailure(fmt::format("\"{}\" has no key", command->label));
        chord = command->binding;
        meaning = fmt::format(" for \"{}\"", command->label);
    } else if (const auto parsed = ParseKeyChord(action.command)) {
        chord = *parsed;
    } else {
        throw ActionFailure(fmt::format("\"{}\" is neither a key command nor a key", action.command));
    }
    timeline_.Event(EventKind::kKey, fmt::format("user presses {}{}", KeyChordName(chord), meaning));
    if (session_.KeyPress(chord.code, chord.modifiers) == 0) {
        timeline_.Event(EventKind::kKey, fmt::format("{} was not taken by the plug-in", KeyChordName(chord)));
        untakenKeys_.push_back(fmt::format("{} at {}", KeyChordName(chord), TimeOfDayText(world_.Clock().TimeOfDay())));
    }
}

}  // namespace simhost

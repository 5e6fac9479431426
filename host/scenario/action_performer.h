// Carries out a scenario step's action as the user would: through the menu
// bar, the windows, the keyboard and the tow aircraft's autopilot.
#pragma once

#include <string>
#include <vector>

#include "common/timeline.h"
#include "scenario/scenario.h"
#include "services/plugin_session.h"
#include "ui/ui_state.h"
#include "world/world.h"

namespace simhost {

// The event kind a button press is reported with.
inline constexpr thermix::Tag kButtonPressEvent = thermix::MakeTag("clik");

class ActionPerformer {
public:
    ActionPerformer(const Scenario& scenario, World& world, UiState& ui, PluginSession& session, Timeline& timeline);

    // Throws StepError naming the step's line when the action cannot be done.
    void Perform(const Step& step);

    // The key presses the plug-in did not take, each as "KEY at TIME".
    const std::vector<std::string>& UntakenKeys() const { return untakenKeys_; }

private:
    void SelectMenu(const MenuAction& action);
    void ChoosePopupLine(const PopupChoiceAction& action);
    void PressButton(const ButtonAction& action);
    void PressKey(const KeyAction& action);
    Window& WindowOnScreen(const std::string& tagText);

    const Scenario& scenario_;
    World& world_;
    UiState& ui_;
    PluginSession& session_;
    Timeline& timeline_;
    std::vector<std::string> untakenKeys_;
};

}  // namespace simhost

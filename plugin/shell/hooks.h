// Every hook the plug-in installs in the host's record of hooks. Each is
// defined by the subsystem that owns its body.
#pragma once

#include <cstdint>

#include "thermix/plugin_abi.h"

namespace thermix {

// shell/
void OnCreateObject(Tag category, Tag type, PluginObject** out);
void OnDestroyObject(PluginObject* object);

// ui/
void OnCreateMenus();
void OnEventNotice(std::uint32_t unused, Tag owner, Tag control, Tag kind, Tag item);
void OnRegisterKeys();
std::uint8_t OnKeyPress(std::int32_t first, std::int32_t second);

// fleet/
void OnFleetReset();

// tow/
void OnFrame(float frameStep);
void OnResetMessages();

}  // namespace thermix

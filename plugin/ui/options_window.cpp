#include "shell/hooks.h"

namespace thermix {
void OnCreateMenus() {}
void OnEventNotice(std::uint32_t, Tag, Tag, Tag, Tag) {}
void OnRegisterKeys() {}
std::uint8_t OnKeyPress(std::int32_t, std::int32_t) { return 0; }
void OnFleetReset() {}
void OnFrame(float) {}
void OnResetMessages() {}
}  // namespace thermix

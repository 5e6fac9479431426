// Four-character tags of the host contract.
//
// The host names menus, windows, controls, events, object types, key commands
// and message fields by four-character codes carried as unsigned 32-bit
// integers, first character in the most significant byte.
#pragma once

#include <cstdint>

namespace thermix {

using Tag = std::uint32_t;

// MakeTag("gldw") == 0x676C6477. Takes exactly four characters (plus the
// literal's terminator); anything else does not compile.
constexpr Tag MakeTag(const char (&text)[5]) {
    return (static_cast<Tag>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<Tag>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<Tag>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<Tag>(static_cast<unsigned char>(text[3]));
}

namespace tags {

// Object type registration and creation.
inline constexpr Tag kView = MakeTag("view");
inline constexpr Tag kGliderWindow = MakeTag("gldw");  // also the "Gliders" menu item
inline constexpr Tag kSubsystem = MakeTag("subs");
inline constexpr Tag kSubsystemType = MakeTag("xxxx");
inline constexpr Tag kWindowCategory = MakeTag("wind");

// Menus, window controls and events.
inline constexpr Tag kMenuBar = MakeTag("MBar");
inline constexpr Tag kPluginsMenu = MakeTag("plug");
inline constexpr Tag kSelectEvent = MakeTag("slct");
inline constexpr Tag kOkButton = MakeTag("okbt");
inline constexpr Tag kGliderPopup = MakeTag("npop");
inline constexpr Tag kNoGlidersLine = MakeTag("gld0");
inline constexpr Tag kOneGliderLine = MakeTag("gld1");
inline constexpr Tag kTwoGlidersLine = MakeTag("gld2");
inline constexpr Tag kThreeGlidersLine = MakeTag("gld3");

// Key commands.
inline constexpr Tag kAttachCommand = MakeTag("atch");
inline constexpr Tag kDetachCommand = MakeTag("dtch");

// Host message fields.
inline constexpr Tag kSetDataMessage = MakeTag("setd");
inline constexpr Tag kAirBrakeItem = MakeTag("abrk");
inline constexpr Tag kUnitQualifier = MakeTag("unit");

}  // namespace tags

static_assert(tags::kGliderWindow == 0x676C6477u);
static_assert(tags::kView == 0x76696577u);
static_assert(tags::kSubsystem == 0x73756273u);
static_assert(tags::kSubsystemType == 0x78787878u);
static_assert(tags::kWindowCategory == 0x77696E64u);
static_assert(tags::kMenuBar == 0x4D426172u);
static_assert(tags::kPluginsMenu == 0x706C7567u);
static_assert(tags::kSelectEvent == 0x736C6374u);
static_assert(tags::kOkButton == 0x6F6B6274u);
static_assert(tags::kGliderPopup == 0x6E706F70u);
static_assert(tags::kNoGlidersLine == 0x676C6430u);
static_assert(tags::kThreeGlidersLine == 0x676C6433u);
static_assert(tags::kAttachCommand == 0x61746368u);
static_assert(tags::kDetachCommand == 0x64746368u);
static_assert(tags::kSetDataMessage == 0x73657464u);
static_assert(tags::kAirBrakeItem == 0x6162726Bu);
static_assert(tags::kUnitQualifier == 0x756E6974u);

}  // namespace thermix

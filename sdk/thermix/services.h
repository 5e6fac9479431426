// The table of host services: 547 pointer-sized slots, slot N at byte
// N * pointer size. The host hands its table to DLLInitPrivate, which keeps a
// copy; later changes to the host's table are not seen.
//
// THERMIX_HOST_SERVICES lists every service the plug-in calls, with its slot
// and C signature. Both sides take the signatures from here: the plug-in's
// wrappers call through it and hosts build their tables from it
// (service_table.h). Results the plug-in does not use are still declared as
// the host returns them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "thermix/records.h"
#include "thermix/tags.h"

namespace thermix {

// X(slot, name, signature), grouped by area; the slot, not the place in the
// list, is the contract. Lengths and altitudes are in the host's position
// units, angles in radians, speeds in the host's speed units. An object
// reference (HostRef*) that names no live object makes a getter leave its
// output unwritten and a setter do nothing. Texts the plug-in passes are
// copied by the host during the call unless a comment says otherwise.
#define THERMIX_HOST_SERVICES(X)                                                                             \
    /* Objects: plug-in objects and object types. */                                                         \
    /* A new plug-in object for the plug-in's reference number. The host owns it and frees it */             \
    /* after OnDestroyObject; its first word, userData, is the plug-in's to set. */                          \
    X(0, NewPluginObject, PluginObject*(std::int32_t referenceNumber))                                       \
    /* Makes (category, type) an object type the host asks OnCreateObject for; result unused. */             \
    X(5, RegisterPluginType, void(std::uint32_t registrationValue, Tag category, Tag type))                  \
    /* Objects: simulation objects. */                                                                       \
    /* A simulation object from a model file (a plain name the host resolves), not yet moving; */            \
    /* null when the file is missing or unreadable. The host owns it until DestroySimObject; */              \
    /* its reference record lies kHostObjectRefOffset bytes in. Reads a file: not per frame. */              \
    X(2, CreateSimObject, void*(const char* modelFile, std::int32_t referenceNumber))                        \
    /* Removes an object CreateSimObject made; the address is invalid afterwards. */                         \
    X(4, DestroySimObject, void(void* hostObject))                                                           \
    /* Starts the host moving the object along its attitude at its speed, every frame. */                    \
    X(177, ActivateSimObject, void(HostRef * object))                                                        \
    /* Fills the 12-byte reference record of the user's aircraft, valid while it flies. */                   \
    X(115, GetUserVehicle, void(HostRef * out))                                                              \
    X(118, GetObjectPosition, void(HostRef * object, WorldPosition * out))                                   \
    /* Places the object at once, onto the ground if the position lies below it. */                          \
    X(119, SetObjectPosition, void(HostRef * object, const WorldPosition* position))                         \
    X(120, GetObjectAttitude, void(HostRef * object, Attitude * out))                                        \
    X(121, SetObjectAttitude, void(HostRef * object, const Attitude* attitude))                              \
    /* The speed along the attitude, read through the pointer during the call. */                            \
    X(129, SetObjectSpeed, void(HostRef * object, const float* speed))                                       \
    /* Writes a zero-terminated type name of at most size - 1 characters; nothing for an */                  \
    /* unknown object. */                                                                                    \
    X(144, GetObjectTypeName, void(HostRef * object, char* buffer, std::int32_t size))                       \
    /* The name other services find the object by (GetDistanceToNamedObject). */                             \
    X(145, SetObjectName, void(HostRef * object, const char* name))                                          \
    /* The name and the label the host shows beside the object. */                                           \
    X(147, SetObjectIdentity, void(HostRef * object, const char* name, const char* label))                   \
    /* Exactly 0.0 while the object is on the ground. */                                                     \
    X(148, GetObjectHeightAboveGround, void(HostRef * object, float* out))                                   \
    /* The scale of the object's model. */                                                                   \
    X(167, GetObjectSizeFactor, void(HostRef * object, float* out))                                          \
    /* The object's flight status: 0 airborne, 2 at rest; other values are the host's. */                    \
    X(169, GetObjectStatus, void(HostRef * object, std::int32_t * out))                                      \
    /* World queries. */                                                                                     \
    /* Non-zero when an airport lies near the position and the record was filled; 0 leaves the */            \
    /* record as it was. The runway records it points to stay the host's. */                                 \
    X(87, FindAirportNear, std::int32_t(const WorldPosition* near, AirportRecord* out, std::int32_t* extra)) \
    /* The ground's altitude below the position. */                                                          \
    X(183, GetGroundElevation, double(const WorldPosition* position))                                        \
    /* Fills the 96-byte record of the user's flight, among it an angle in whole degrees. */                 \
    X(186, GetUserFlightInfo, void(FlightInfoRecord * out))                                                  \
    /* A heading brought into the host's range, [0, 2 pi), the direction unchanged. */                       \
    X(209, WrapHeading, double(float radians))                                                               \
    /* An angle brought into [0, 2 pi). */                                                                   \
    X(210, WrapAngle, double(float radians))                                                                 \
    /* The distance between two positions. */                                                                \
    X(214, GetDistanceBetween, double(const WorldPosition* a, const WorldPosition* b))                       \
    /* Heading: bearing from `from` to `to`; pitch: inclination of that line; bank 0. */                     \
    X(216, GetAttitudeToward, Attitude(const WorldPosition* from, const WorldPosition* to))                  \
    /* The distance from `from` to the object named `name`; none named so: *out unwritten. */                \
    /* A search by name: its cost grows with the number of objects. */                                       \
    X(496, GetDistanceToNamedObject, void(const char* name, const WorldPosition* from, float* out))          \
    /* UI: windows. */                                                                                       \
    /* Opens the window `window` described by a window file (a plain name the host resolves); */             \
    /* `owner` receives its events. Reads a file. */                                                         \
    X(374, CreateWindowFromFile, void(Tag window, const char* file, PluginObject* owner))                    \
    /* Non-zero while the window exists, also after CloseWindow. */                                          \
    X(377, IsWindowOpen, std::int32_t(Tag window))                                                           \
    /* Shows the window in front. */                                                                         \
    X(520, FocusWindow, void(Tag window))                                                                    \
    /* Takes the window off the screen; it goes on existing. */                                              \
    X(521, CloseWindow, void(Tag window))                                                                    \
    /* UI: menus and popups. The first argument of the menu services is always 0. */                         \
    X(388, AddMenu, void(std::int32_t zero, Tag bar, Tag menu, const char* title))                           \
    X(389, AddMenuItem, void(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title))             \
    /* Shows (1) or clears (0) the item's check mark. */                                                     \
    X(393, SetMenuItemCheck, void(std::int32_t zero, Tag bar, Tag menu, Tag item, std::int32_t checked))     \
    /* Appends a line to the popup. */                                                                       \
    X(395, AddPopupItem, void(Tag window, Tag popup, Tag item, const char* text))                            \
    /* Removes every line of the popup. */                                                                   \
    X(398, ClearPopup, void(Tag window, Tag popup))                                                          \
    /* Writes the selected line into a 32-byte buffer (kPopupTextSize), terminated only when */              \
    /* the line is shorter. */                                                                               \
    X(400, GetPopupSelectionText, void(Tag window, Tag popup, char* buffer))                                 \
    /* Keys. */                                                                                              \
    /* Always writes both outputs, the command's (key, modifier); 0, 0 means unbound. */                     \
    X(359, GetKeyBinding, void(Tag command, std::int32_t * first, std::int32_t * second))                    \
    /* Binds the command, shown as `label`, to (key, modifier). */                                           \
    X(360, BindKeyCommand, void(Tag command, const char* label, std::int32_t first, std::int32_t second))    \
    /* Tells the host that a key press of the command was handled. */                                        \
    X(373, AcknowledgeKeyCommand, void(Tag command))                                                         \
    /* Notices and messages. */                                                                              \
    /* Shows the text in the notice area for displayTime seconds, replacing the one shown. */                \
    X(229, DrawNoticeText, void(const char* text, std::int32_t displayTime))                                 \
    /* Delivers a message to the user's aircraft; the host reads it during the call. */                      \
    X(6, SendHostMessage, void(HostMessage * message))                                                       \
    /* Memory. */                                                                                            \
    /* A block of `size` bytes from the host, the plug-in's until FreeHostBlock; null when the */            \
    /* host has none. */                                                                                     \
    X(249, AllocHostBlock, void*(std::int32_t size))                                                         \
    /* Returns a block AllocHostBlock gave; null does nothing. */                                            \
    X(250, FreeHostBlock, void(void* blockOrNull))                                                           \
    /* Time. */                                                                                              \
    /* The simulated time of day: hours, minutes, seconds. */                                                \
    X(245, GetSimTimeOfDay, TimeOfDayRecord())

inline constexpr std::size_t kServiceSlotCount = 547;
inline constexpr std::size_t kPopupTextSize = 32;
inline constexpr std::size_t kTypeNameSize = 32;

// The slot numbers, by service name.
enum class ServiceSlot : std::uint16_t {
#define THERMIX_SLOT_ENUM(slot, name, signature) name = (slot),
    THERMIX_HOST_SERVICES(THERMIX_SLOT_ENUM)
#undef THERMIX_SLOT_ENUM
};

// Per service: its C function type and its slot.
template <ServiceSlot Slot>
struct ServiceTraits;

extern "C" {
#define THERMIX_SERVICE_TYPE(slot, name, signature) using name##Service = signature;
THERMIX_HOST_SERVICES(THERMIX_SERVICE_TYPE)
#undef THERMIX_SERVICE_TYPE
}

#define THERMIX_SERVICE_TRAITS(slot, name, signature) \
    template <>                                       \
    struct ServiceTraits<ServiceSlot::name> {         \
        using Function = name##Service;               \
        static constexpr std::size_t kSlot = (slot);  \
    };
THERMIX_HOST_SERVICES(THERMIX_SERVICE_TRAITS)
#undef THERMIX_SERVICE_TRAITS

// A slot holds any C function; it is called through its service's type.
extern "C" using AnyService = void(*)();

struct HostServices {
    AnyService slots[kServiceSlotCount];
};
static_assert(sizeof(HostServices) == kServiceSlotCount * sizeof(AnyService));
static_assert(!kPointersAre32Bit || sizeof(HostServices) == 2188);

}  // namespace thermix

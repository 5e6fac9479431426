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

// X(slot, name, signature)
#define THERMIX_HOST_SERVICES(X)                                                                  \
    /* A new plug-in object; its first word (userData) is the plug-in's. */                      \
    X(0, NewPluginObject, PluginObject*(std::int32_t referenceNumber))                           \
    /* A simulation object from a model file; null when it cannot be created. */                 \
    X(2, CreateSimObject, void*(const char* modelFile, std::int32_t referenceNumber))            \
    X(4, DestroySimObject, void(void* hostObject))                                               \
    X(5, RegisterPluginType, void(std::uint32_t registrationValue, Tag category, Tag type))      \
    /* The host takes what it needs from the message during the call. */                        \
    X(6, SendHostMessage, void(HostMessage * message))                                           \
    /* Non-zero when an airport was found and the record filled. */                              \
    X(87, FindAirportNear, std::int32_t(const WorldPosition* near, AirportRecord* out, std::int32_t* extra)) \
    X(115, GetUserVehicle, void(HostRef * out))                                                  \
    X(118, GetObjectPosition, void(HostRef * object, WorldPosition* out))                        \
    X(119, SetObjectPosition, void(HostRef * object, const WorldPosition* position))             \
    X(120, GetObjectAttitude, void(HostRef * object, Attitude* out))                             \
    X(121, SetObjectAttitude, void(HostRef * object, const Attitude* attitude))                  \
    X(129, SetObjectSpeed, void(HostRef * object, const float* speed))                           \
    /* Writes a zero-terminated type name of at most size - 1 characters. */                     \
    X(144, GetObjectTypeName, void(HostRef * object, char* buffer, std::int32_t size))           \
    X(145, SetObjectName, void(HostRef * object, const char* name))                              \
    X(147, SetObjectIdentity, void(HostRef * object, const char* name, const char* label))       \
    /* Exactly 0.0 while the object is on the ground. */                                         \
    X(148, GetObjectHeightAboveGround, void(HostRef * object, float* out))                       \
    X(167, GetObjectSizeFactor, void(HostRef * object, float* out))                              \
    X(169, GetObjectStatus, void(HostRef * object, std::int32_t* out))                           \
    X(177, ActivateSimObject, void(HostRef * object))                                            \
    X(183, GetGroundElevation, double(const WorldPosition* position))                            \
    X(186, GetUserFlightInfo, void(FlightInfoRecord * out))                                      \
    /* An angle in radians brought into the host's range, [0, 2 pi). */                          \
    X(209, WrapHeading, double(float radians))                                                   \
    X(210, WrapAngle, double(float radians))                                                     \
    X(214, GetDistanceBetween, double(const WorldPosition* a, const WorldPosition* b))           \
    /* Heading: bearing from `from` to `to`; pitch: inclination of that line. */                 \
    X(216, GetAttitudeToward, Attitude(const WorldPosition* from, const WorldPosition* to))      \
    /* The host copies the text; it is shown for displayTime. */                                 \
    X(229, DrawNoticeText, void(const char* text, std::int32_t displayTime))                     \
    X(245, GetSimTimeOfDay, TimeOfDayRecord())                                                   \
    X(249, AllocHostBlock, void*(std::int32_t size))                                             \
    X(250, FreeHostBlock, void(void* blockOrNull))                                               \
    /* Always writes both outputs; 0, 0 means unbound. */                                        \
    X(359, GetKeyBinding, void(Tag command, std::int32_t* first, std::int32_t* second))          \
    X(360, BindKeyCommand, void(Tag command, const char* label, std::int32_t first, std::int32_t second)) \
    X(373, AcknowledgeKeyCommand, void(Tag command))                                             \
    X(374, CreateWindowFromFile, void(Tag window, const char* file, PluginObject* owner))        \
    /* Non-zero while the window exists, also after CloseWindow. */                              \
    X(377, IsWindowOpen, std::int32_t(Tag window))                                               \
    X(388, AddMenu, void(std::int32_t zero, Tag bar, Tag menu, const char* title))               \
    X(389, AddMenuItem, void(std::int32_t zero, Tag bar, Tag menu, Tag item, const char* title)) \
    X(393, SetMenuItemCheck, void(std::int32_t zero, Tag bar, Tag menu, Tag item, std::int32_t checked)) \
    X(395, AddPopupItem, void(Tag window, Tag popup, Tag item, const char* text))                \
    X(398, ClearPopup, void(Tag window, Tag popup))                                              \
    /* Writes the selected line into a 32-byte buffer. */                                        \
    X(400, GetPopupSelectionText, void(Tag window, Tag popup, char* buffer))                     \
    X(496, GetDistanceToNamedObject, void(const char* name, const WorldPosition* from, float* out)) \
    X(520, FocusWindow, void(Tag window))                                                        \
    X(521, CloseWindow, void(Tag window))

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

#define THERMIX_SERVICE_TRAITS(slot, name, signature)         \
    template <>                                               \
    struct ServiceTraits<ServiceSlot::name> {                 \
        using Function = name##Service;                       \
        static constexpr std::size_t kSlot = (slot);          \
    };
THERMIX_HOST_SERVICES(THERMIX_SERVICE_TRAITS)
#undef THERMIX_SERVICE_TRAITS

// A slot holds any C function; it is called through its service's type.
extern "C" using AnyService = void (*)();

struct HostServices {
    AnyService slots[kServiceSlotCount];
};
static_assert(sizeof(HostServices) == kServiceSlotCount * sizeof(AnyService));
static_assert(!kPointersAre32Bit || sizeof(HostServices) == 2188);

}  // namespace thermix

// One object of the host's world: the user's aircraft or an object the
// plug-in created from a model file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "world/geometry.h"
#include "world/repeated_arguments.h"

namespace simhost {

enum class ObjectKind { kUserAircraft, kModelObject };

struct SimObject {
    std::uint32_t id = 0;
    ObjectKind kind = ObjectKind::kModelObject;
    std::string name;               // the name the plug-in knows it by ("GLD1")
    std::uint32_t nameChanges = 0;  // counts the changes of `name`, for observers that copy it
    std::string label;              // the label shown with it
    std::string typeName;           // GetObjectTypeName
    std::string modelFile;
    std::string colour;  // "#rrggbb"
    float sizeFactor = 1.0f;

    WorldPosition position{};
    Attitude attitude{};  // pitch positive nose-down, heading clockwise from north, bank positive left wing down
    double speed = 0.0;   // feet per second along the attitude
    bool onGround = true;
    double heightAboveGround = 0.0;  // exactly 0.0 while on the ground

    // The cosine and sine of the attitude's pitch and heading as the host
    // last computed them (CosSinOf); reused while the angle stays the same.
    struct CosSin {
        double cos = 1.0;
        double sin = 0.0;
        RepeatedArguments<1> angle;
    };
    CosSin pitchTrig, headingTrig;

    bool active = false;                           // takes part in the simulation (moved every frame)
    std::optional<std::uint64_t> lastPlacedFrame;  // the last frame SetObjectPosition placed it
};

}  // namespace simhost

// What the plug-in knows about the user's aircraft and the airfield around
// it: the base of the fleet's class chain. All data is static, shared by every
// object of the chain.
#pragma once

#include <cstdint>

#include "thermix/records.h"

namespace thermix {

// The glider models, one file each: the model numbers are drawn from 1 to
// this, and only the first this many gliders get a host object.
inline constexpr std::int32_t kGliderModels = 3;

class AirfieldReference {
public:
    AirfieldReference();
    virtual ~AirfieldReference() = default;
    AirfieldReference(const AirfieldReference&) = delete;
    AirfieldReference& operator=(const AirfieldReference&) = delete;

    // Refreshes userAttitude, userPosition and userStatus from the host.
    static void SnapshotUser();

    // Refreshes userAttitude, userPosition and userSizeFactor, then looks up the
    // airport at the user's position and takes the threshold and heading
    // from its runways. Without an airport or runways both keep their values.
    static void QueryAirfield();

    // out = base + distance * (cos heading, sin heading).
    static void PolarOffset(double baseFirst, double baseSecond, double& outFirst, double& outSecond, double heading,
                            double distance);

    // The circuit's turning point beside the runway; draws patternSide.
    static void ComputePatternPoint();

    // The touchdown aim point just past the threshold.
    static void ComputeAimPoint();

    // Fills values[depth..kGliderModels - 1] with distinct model numbers 1 to
    // kGliderModels.
    static void DrawModelNumbers(std::int32_t* values, std::int32_t depth);

    // The tow rope's end: `distance` along the wrapped heading plus offset,
    // 2.5 position units below the given position.
    static WorldPosition ComputeTowPoint(const WorldPosition& position, const Attitude& attitude, double headingOffset,
                                         double distance);

    // The user's reference record, filled by GetUserVehicle before each use:
    // every query about the user's aircraft names it by this one record, so
    // the host sees the same reference every time and nothing is zeroed per
    // call.
    static UserVehicleRef userVehicle;
    static WorldPosition userPosition;
    static Attitude userAttitude;
    static float userSizeFactor;
    static std::int32_t userStatus;
    static WorldPosition thresholdPosition;
    static Attitude runwayAttitude;  // only the heading is ever set
    static double& runwayHeading;    // the heading element of runwayAttitude
    static std::int32_t patternSide;
    static WorldPosition patternPoint;  // altitude stays 0
    static WorldPosition aimPoint;
};

}  // namespace thermix

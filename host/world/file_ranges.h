// The ranges of the numbers the host reads from its files (scenarios, the
// airfield database, model files); host/README.md lists them.
#pragma once

#include "common/toml_reader.h"

namespace simhost {

// North and east on the host's plane, around the airfield.
inline constexpr Range kPlaneCoordinate{-100000.0, 100000.0, "arc-seconds"};
inline constexpr Range kHeadingDegrees{0.0, 360.0, "degrees"};
inline constexpr Range kElevationFeet{-1500.0, 30000.0, "ft"};
inline constexpr Range kHeightAboveFieldFeet{0.0, 30000.0, "ft above the field"};
inline constexpr Range kDistanceAlongRunwayFeet{0.0, 20000.0, "ft"};
// Beside a runway's centreline, positive to the right of its heading.
inline constexpr Range kDistanceBesideRunwayFeet{-2000.0, 2000.0, "ft"};
inline constexpr Range kSizeFactor = Above(0.0, 10.0);
// Times within a run and durations, in seconds.
inline constexpr Range kRunSeconds{0.0, 86400.0, "seconds"};

}  // namespace simhost

// What the plot and the replay page draw alike.
#pragma once

namespace simhost {

// Below this height above the field a glider flies the circuit.
inline constexpr double kCircuitHeightFeet = 950.0;

// Runways are drawn this wide; the airfield database gives only their ends.
inline constexpr double kRunwayWidthFeet = 100.0;

// The tow aircraft's track; the gliders' take their model files' colours.
inline constexpr const char* kTowColour = "#808080";

}  // namespace simhost

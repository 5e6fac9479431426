// How a pilot names the end of a glider's flight: where it touched down
// (on a runway, on the airfield beside one, outside the airfield) and how
// the landing ended (stopped on a runway, ran off the runway it touched
// down on, stopped on the airfield's grass after touching down there, or
// landed out).
#pragma once

#include <optional>

#include "observe/glider_tracker.h"

namespace simhost {

enum class TouchdownPlace { kRunway, kAirfield, kOutside };

enum class LandingOutcome { kStoppedOnRunway, kRunwayExcursion, kStoppedOnAirfield, kLandedOut };

// Nothing before the touchdown.
std::optional<TouchdownPlace> TouchdownPlaceOf(const GliderHistory& glider);

// Nothing before the stop. A touchdown outside the airfield is a
// land-out wherever the roll ends; one on a runway that stops off every
// runway is an excursion.
std::optional<LandingOutcome> LandingOutcomeOf(const GliderHistory& glider);

// One word for runs.csv: "runway", "airfield", "outside".
const char* TouchdownPlaceName(TouchdownPlace place);
// One word for runs.csv: "runway", "excursion", "airfield", "out".
const char* LandingOutcomeName(LandingOutcome outcome);
// As the summary table and the outliers say it: "stopped on the runway".
const char* LandingOutcomeText(LandingOutcome outcome);

// Throw std::invalid_argument for a word that names none.
TouchdownPlace ParseTouchdownPlace(const char* word);
LandingOutcome ParseLandingOutcome(const char* word);

}  // namespace simhost

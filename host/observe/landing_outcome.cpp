#include "observe/landing_outcome.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace simhost {

std::optional<TouchdownPlace> TouchdownPlaceOf(const GliderHistory& glider) {
    if (!glider.touchdownTime) return std::nullopt;
    if (glider.touchedDownOnRunway) return TouchdownPlace::kRunway;
    return glider.touchedDownOnField ? TouchdownPlace::kAirfield : TouchdownPlace::kOutside;
}

std::optional<LandingOutcome> LandingOutcomeOf(const GliderHistory& glider) {
    const std::optional<TouchdownPlace> touchdown = TouchdownPlaceOf(glider);
    if (!touchdown || !glider.stopTime) return std::nullopt;
    if (*touchdown == TouchdownPlace::kOutside) return LandingOutcome::kLandedOut;
    if (glider.stoppedOnRunway) return LandingOutcome::kStoppedOnRunway;
    return *touchdown == TouchdownPlace::kRunway ? LandingOutcome::kRunwayExcursion
                                                 : LandingOutcome::kStoppedOnAirfield;
}

const char* TouchdownPlaceName(TouchdownPlace place) {
    switch (place) {
        case TouchdownPlace::kRunway: return "runway";
        case TouchdownPlace::kAirfield: return "airfield";
        case TouchdownPlace::kOutside: return "outside";
    }
    return "outside";
}

const char* LandingOutcomeName(LandingOutcome outcome) {
    switch (outcome) {
        case LandingOutcome::kStoppedOnRunway: return "runway";
        case LandingOutcome::kRunwayExcursion: return "excursion";
        case LandingOutcome::kStoppedOnAirfield: return "airfield";
        case LandingOutcome::kLandedOut: return "out";
    }
    return "out";
}

const char* LandingOutcomeText(LandingOutcome outcome) {
    switch (outcome) {
        case LandingOutcome::kStoppedOnRunway: return "stopped on the runway";
        case LandingOutcome::kRunwayExcursion: return "ran off the runway";
        case LandingOutcome::kStoppedOnAirfield: return "stopped on the airfield";
        case LandingOutcome::kLandedOut: return "landed out";
    }
    return "landed out";
}

TouchdownPlace ParseTouchdownPlace(const char* word) {
    for (const TouchdownPlace place : {TouchdownPlace::kRunway, TouchdownPlace::kAirfield, TouchdownPlace::kOutside}) {
        if (std::strcmp(word, TouchdownPlaceName(place)) == 0) return place;
    }
    throw std::invalid_argument(std::string("'") + word + "' is no touchdown place");
}

LandingOutcome ParseLandingOutcome(const char* word) {
    for (const LandingOutcome outcome : {LandingOutcome::kStoppedOnRunway, LandingOutcome::kRunwayExcursion,
                                         LandingOutcome::kStoppedOnAirfield, LandingOutcome::kLandedOut}) {
        if (std::strcmp(word, LandingOutcomeName(outcome)) == 0) return outcome;
    }
    throw std::invalid_argument(std::string("'") + word + "' is no landing outcome");
}

}  // namespace simhost

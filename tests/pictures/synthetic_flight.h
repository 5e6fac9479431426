// A made-up flight at the embedded airfield, for the pictures' tests: the
// tow aircraft and two gliders with steady sampled tracks, each glider's
// moments, and notices.
#pragma once

#include "record/flight_record.h"

namespace simhost::testing {

struct SyntheticOptions {
    bool withHill = false;
    bool withThreshold = true;
};

FlightRecord SyntheticFlight(const SyntheticOptions& options = {});

// The glider colours the synthetic flight uses.
inline constexpr const char* kFirstGliderColour = "#d7263d";
inline constexpr const char* kSecondGliderColour = "#1b998b";

}  // namespace simhost::testing

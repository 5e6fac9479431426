// A build without the machine's GeographicLib and Boost (Windows, 32-bit
// x86) has no FlightGear host: --flightgear is refused before anything runs.
#include "flightgear/fg_run.h"

namespace simhost::flightgear {

FlightGearReport RunFlightGear(const Scenario&, RunOptions, const FlightGearSettings&, Console*) {
    throw FlightGearError("this build of simhost has no FlightGear host (it needs GeographicLib and Boost.Asio)");
}

}  // namespace simhost::flightgear

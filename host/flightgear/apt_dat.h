// FlightGear's airport database (Airports/apt.dat.gz, the X-Plane 1000
// text format): one airport's land runways turned into the host's airfield
// record on the flat plane tangent to the Earth at the airport.
#pragma once

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>

#include "world/airfield.h"

namespace simhost::flightgear {

class AptDatError : public std::runtime_error {
public:
    explicit AptDatError(const std::string& message) : std::runtime_error(message) {}
};

// Reads the airport `ident` (its header row "1 elevation ... IDENT name"
// and the land runway rows "100 ..." after it) from the text. The airfield's
// anchor (its reference point, the plane's origin) is the middle of its
// main runway, the first hard one (else the first), as the host's own
// fields have it; its elevation is the header's; each
// runway end's threshold lies past the end by its displaced threshold, and
// its heading is the plane's bearing from that end's threshold to the other
// end's. Hard runways (asphalt, concrete) are of kind 4, the rest kind 1, in
// the file's order. Throws AptDatError naming the airport when it is
// missing, has no land runway or a malformed row.
Airfield ReadAptDatAirport(std::istream& text, const std::string& ident);

// The same from a gzip-compressed file (apt.dat.gz); throws AptDatError
// when it cannot be read.
Airfield ReadAptDatAirport(const std::filesystem::path& gzipFile, const std::string& ident);

}  // namespace simhost::flightgear

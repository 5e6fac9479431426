// The airfield the host knows without any database file.
#include "world/airfield_database.h"

namespace simhost {

std::string_view EmbeddedAirfieldText() {
    return R"toml(
[[airfield]]
ident = "THMX"
name = "Thermix Field"
north = 0.0
east = 0.0
elevation_ft = 420.0
# On flat open farmland, so the tracks a globe viewer shows lie over level
# ground as the host's flat plane does.
latitude_deg = 48.25
longitude_deg = 1.75

# A short grass strip across the field; kind 1.
[[airfield.runway]]
name = "04/22"
kind = 1
first = { end = "04", heading_deg = 40.0, north = 8.42, east = -8.04 }
second = { end = "22", heading_deg = 220.0, north = 27.58, east = 8.04 }

# The main runway, 5,064 ft long; kind 4.
[[airfield.runway]]
name = "09/27"
kind = 4
first = { end = "09", heading_deg = 90.0, north = 0.0, east = -25.0 }
second = { end = "27", heading_deg = 270.0, north = 0.0, east = 25.0 }
)toml";
}

}  // namespace simhost

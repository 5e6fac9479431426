// The host's airport database: the embedded default airfield plus the
// airfields of a database file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "world/airfield.h"

namespace simhost {

inline constexpr const char* kDefaultAirfieldIdent = "THMX";

class AirfieldDatabase {
public:
    // Only the embedded default airfield.
    AirfieldDatabase();

    // Adds the airfields of a database file; throws DocumentError.
    void LoadFile(const std::string& path);
    // Adds the airfields of a database text; throws DocumentError.
    void LoadText(std::string_view text, const std::string& sourceName);

    // Adds an airfield read elsewhere (another simulator's airport); one
    // with the same ident already here is replaced.
    void Add(Airfield airfield);

    const Airfield* Find(const std::string& ident) const;

    // The airfield whose reference point is nearest, if within `rangeFeet`.
    const Airfield* Nearest(const WorldPosition& position, double rangeFeet) const;

    const std::vector<Airfield>& All() const { return airfields_; }

private:
    void Load(const toml::table& document, const std::string& sourceName);

    std::vector<Airfield> airfields_;
};

// The embedded default airfield's database text.
std::string_view EmbeddedAirfieldText();

}  // namespace simhost

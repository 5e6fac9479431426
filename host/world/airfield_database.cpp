#include "world/airfield_database.h"

#include <limits>
#include <map>

#include <fmt/format.h>

#include "common/toml_reader.h"
#include "world/file_ranges.h"

namespace simhost {
namespace {

constexpr Range kRunwayKind{0.0, 99.0};
constexpr Range kStripHalfWidthFeet = Above(0.0, 5000.0, "ft");
constexpr Range kLatitudeDegrees{-90.0, 90.0, "degrees"};
constexpr Range kLongitudeDegrees{-180.0, 180.0, "degrees"};

// Where each name was first given: a second airfield, runway or runway end
// of the same name could never be found by it.
using FirstLines = std::map<std::string, std::uint32_t, std::less<>>;

// Records a problem at `name` when its text was given before.
void CheckUnique(const toml::node* name, std::string_view what, FirstLines& seen, DocumentProblems& problems) {
    if (name == nullptr || !name->is_string()) return;
    const std::string& text = name->as_string()->get();
    const auto [first, added] = seen.emplace(text, name->source().begin.line);
    if (!added)
        problems.Add(name, fmt::format("{} \"{}\" is named twice (first on line {})", what, text, first->second));
}

// Names are looked up as given; an empty one would stand for nothing.
void RequireNonEmpty(TableReader& reader, std::string_view key) {
    const toml::node* name = reader.Node().get(key);
    if (name != nullptr && name->is_string() && name->as_string()->get().empty()) {
        reader.Problem(key, "must not be empty");
    }
}

void CheckRunwayNames(const toml::array& runways, DocumentProblems& problems) {
    FirstLines runwayNames;
    FirstLines endNames;
    for (const toml::node& node : runways) {
        const toml::table* runway = node.as_table();
        if (runway == nullptr) continue;
        CheckUnique(runway->get("name"), "airfield.runway: runway", runwayNames, problems);
        for (const char* side : {"first", "second"}) {
            CheckUnique(runway->at_path(std::string(side) + ".end").node(),
                        fmt::format("airfield.runway.{}: runway end", side), endNames, problems);
        }
    }
}

RunwayEnd ReadEnd(const toml::table& table, const std::string& context, double elevation, DocumentProblems& problems) {
    TableReader reader(table, context, problems);
    reader.RejectUnknownKeys({"end", "heading_deg", "north", "east"});
    for (const char* key : {"end", "heading_deg", "north", "east"}) reader.Require(key);
    RunwayEnd end;
    end.name = reader.String("end").value_or("");
    RequireNonEmpty(reader, "end");
    end.headingDegrees = reader.Number("heading_deg", kHeadingDegrees).value_or(0.0);
    end.threshold = {reader.Number("north", kPlaneCoordinate).value_or(0.0),
                     reader.Number("east", kPlaneCoordinate).value_or(0.0), elevation};
    return end;
}

Runway ReadRunway(const toml::table& table, const std::string& context, double elevation, DocumentProblems& problems) {
    TableReader reader(table, context, problems);
    reader.RejectUnknownKeys({"name", "kind", "first", "second"});
    for (const char* key : {"name", "kind", "first", "second"}) reader.Require(key);
    Runway runway;
    runway.name = reader.String("name").value_or("");
    runway.kindCode = static_cast<std::int32_t>(reader.Integer("kind", kRunwayKind).value_or(0));
    if (const toml::table* first = reader.Table("first")) {
        runway.first = ReadEnd(*first, context + ".first", elevation, problems);
    }
    if (const toml::table* second = reader.Table("second")) {
        runway.second = ReadEnd(*second, context + ".second", elevation, problems);
    }
    return runway;
}

// The anchor is given by both its keys or by neither.
std::optional<GeoAnchor> ReadAnchor(TableReader& reader) {
    const bool hasLatitude = reader.Has("latitude_deg");
    if (hasLatitude != reader.Has("longitude_deg")) {
        reader.Problem(hasLatitude ? "longitude_deg" : "latitude_deg", "is missing (the anchor takes both)");
        return std::nullopt;
    }
    const std::optional<double> latitude = reader.Number("latitude_deg", kLatitudeDegrees);
    const std::optional<double> longitude = reader.Number("longitude_deg", kLongitudeDegrees);
    if (!latitude || !longitude) return std::nullopt;
    return GeoAnchor{*latitude, *longitude};
}

Airfield ReadAirfield(const toml::table& table, DocumentProblems& problems) {
    TableReader reader(table, "airfield", problems);
    reader.RejectUnknownKeys({"ident", "name", "north", "east", "elevation_ft", "aim_ft", "strip_half_width_ft",
                              "strip_overrun_ft", "latitude_deg", "longitude_deg", "runway"});
    for (const char* key : {"ident", "north", "east", "elevation_ft"}) reader.Require(key);
    Airfield airfield;
    airfield.ident = reader.String("ident").value_or("");
    RequireNonEmpty(reader, "ident");
    airfield.name = reader.String("name").value_or(airfield.ident);
    airfield.reference = {reader.Number("north", kPlaneCoordinate).value_or(0.0),
                          reader.Number("east", kPlaneCoordinate).value_or(0.0),
                          reader.Number("elevation_ft", kElevationFeet).value_or(0.0)};
    airfield.anchor = ReadAnchor(reader);
    airfield.aimDistanceFeet = reader.Number("aim_ft", kDistanceAlongRunwayFeet).value_or(airfield.aimDistanceFeet);
    airfield.stripHalfWidthFeet =
        reader.Number("strip_half_width_ft", kStripHalfWidthFeet).value_or(airfield.stripHalfWidthFeet);
    airfield.stripOverrunFeet =
        reader.Number("strip_overrun_ft", kDistanceAlongRunwayFeet).value_or(airfield.stripOverrunFeet);
    if (const toml::array* runways = reader.Array("runway")) {
        for (const toml::node& node : *runways) {
            if (!node.is_table()) {
                problems.Add(&node, "airfield.runway: each runway must be a table");
                continue;
            }
            airfield.runways.push_back(ReadRunway(*node.as_table(), "airfield.runway", airfield.Elevation(), problems));
        }
        CheckRunwayNames(*runways, problems);
    }
    return airfield;
}

}  // namespace

AirfieldDatabase::AirfieldDatabase() { LoadText(EmbeddedAirfieldText(), "embedded airfield"); }

void AirfieldDatabase::LoadFile(const std::string& path) { Load(ParseTomlFile(path), path); }

void AirfieldDatabase::LoadText(std::string_view text, const std::string& sourceName) {
    Load(ParseTomlText(text, sourceName), sourceName);
}

void AirfieldDatabase::Load(const toml::table& document, const std::string& sourceName) {
    DocumentProblems problems(sourceName);
    TableReader reader(document, "database", problems);
    reader.RejectUnknownKeys({"airfield"});
    std::vector<Airfield> loaded;
    FirstLines idents;
    if (const toml::array* airfields = reader.Array("airfield")) {
        for (const toml::node& node : *airfields) {
            if (!node.is_table()) {
                problems.Add(&node, "each airfield must be a table");
                continue;
            }
            Airfield airfield = ReadAirfield(*node.as_table(), problems);
            if (Find(airfield.ident) != nullptr) {
                problems.Add(&node, fmt::format("airfield '{}' is already known", airfield.ident));
            }
            CheckUnique(node.as_table()->get("ident"), "airfield", idents, problems);
            loaded.push_back(std::move(airfield));
        }
    }
    problems.ThrowIfAny();
    for (Airfield& airfield : loaded) airfields_.push_back(std::move(airfield));
}

void AirfieldDatabase::Add(Airfield airfield) {
    for (Airfield& known : airfields_) {
        if (known.ident == airfield.ident) {
            known = std::move(airfield);
            return;
        }
    }
    airfields_.push_back(std::move(airfield));
}

const Airfield* AirfieldDatabase::Find(const std::string& ident) const {
    for (const Airfield& airfield : airfields_) {
        if (airfield.ident == ident) return &airfield;
    }
    return nullptr;
}

const Airfield* AirfieldDatabase::Nearest(const WorldPosition& position, double rangeFeet) const {
    const Airfield* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Airfield& airfield : airfields_) {
        const double distance = HorizontalDistanceFeet(position, airfield.reference);
        if (distance <= rangeFeet && distance < nearestDistance) {
            nearest = &airfield;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace simhost

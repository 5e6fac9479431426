#include "flightgear/apt_dat.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <GeographicLib/LocalCartesian.hpp>
#include <fmt/format.h>
#include <zlib.h>

namespace simhost::flightgear {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerArcSecond = kFeetPerArcSecond * kMetresPerFoot;
constexpr int kHardRunwayKind = 4;
constexpr int kOtherRunwayKind = 1;

struct EndRow {
    std::string number;
    double latitude = 0.0;
    double longitude = 0.0;
    double displacedMetres = 0.0;
};

struct RunwayRow {
    int surface = 0;
    EndRow ends[2];
};

// Asphalt and concrete.
bool IsHard(int surface) { return surface == 1 || surface == 2; }

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// A cheap look at a line's start: only these can be airport headers.
bool MayBeAirportHeader(std::string_view line) {
    return line.starts_with("1 ") || line.starts_with("16 ") || line.starts_with("17 ");
}

bool IsAirportHeader(const std::vector<std::string>& fields) {
    return !fields.empty() && (fields[0] == "1" || fields[0] == "16" || fields[0] == "17");
}

double Number(const std::string& text, const std::string& ident, double low, double high) {
    std::size_t used = 0;
    double value = std::numeric_limits<double>::quiet_NaN();
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value) || value < low || value > high) {
        throw AptDatError(fmt::format("apt.dat: airport {} has a malformed number '{}'", ident, text));
    }
    return value;
}

// A land runway row: "100 width surface shoulder smoothness lights lights
// signs", then per end: number, latitude, longitude, displaced threshold
// (m), overrun (m), markings, approach lights, touchdown lights, end lights.
RunwayRow ParseRunway(const std::vector<std::string>& fields, const std::string& ident) {
    constexpr std::size_t kFirstEnd = 8;
    constexpr std::size_t kEndFields = 9;
    if (fields.size() < kFirstEnd + 2 * kEndFields) {
        throw AptDatError(
            fmt::format("apt.dat: airport {} has a runway row with {} fields (26 expected)", ident, fields.size()));
    }
    RunwayRow row;
    row.surface = static_cast<int>(Number(fields[2], ident, 0, 99));
    for (std::size_t end = 0; end < 2; ++end) {
        const std::size_t at = kFirstEnd + end * kEndFields;
        row.ends[end].number = fields[at];
        row.ends[end].latitude = Number(fields[at + 1], ident, -90.0, 90.0);
        row.ends[end].longitude = Number(fields[at + 2], ident, -180.0, 180.0);
        row.ends[end].displacedMetres = Number(fields[at + 3], ident, 0.0, 10000.0);
    }
    return row;
}

struct Found {
    double elevationFeet = 0.0;
    std::string name;
    std::vector<RunwayRow> runways;
};

Found FindAirport(std::istream& text, const std::string& ident) {
    Found found;
    bool inside = false;
    bool seen = false;
    for (std::string line; std::getline(text, line);) {
        const std::vector<std::string> fields = Fields(line);
        if (IsAirportHeader(fields)) {
            if (inside) break;
            if (fields.size() >= 5 && fields[0] == "1" && fields[4] == ident) {
                inside = seen = true;
                found.elevationFeet = Number(fields[1], ident, -1500.0, 30000.0);
                for (std::size_t i = 5; i < fields.size(); ++i) found.name += (i > 5 ? " " : "") + fields[i];
            }
            continue;
        }
        if (inside && !fields.empty() && fields[0] == "100") found.runways.push_back(ParseRunway(fields, ident));
    }
    if (!seen) throw AptDatError(fmt::format("apt.dat: no land airport {}", ident));
    if (found.runways.empty()) throw AptDatError(fmt::format("apt.dat: airport {} has no land runway", ident));
    return found;
}

}  // namespace

Airfield ReadAptDatAirport(std::istream& text, const std::string& ident) {
    const Found found = FindAirport(text, ident);
    // The reference point is the middle of the main runway (the first hard
    // one, else the first), as the host's own fields have it: the plug-in
    // takes the first hard runway for its circuit, which is then laid out
    // around the field's reference point.
    const RunwayRow* main = &found.runways.front();
    for (const RunwayRow& row : found.runways) {
        if (IsHard(row.surface)) {
            main = &row;
            break;
        }
    }
    Airfield airfield;
    airfield.ident = ident;
    airfield.name = found.name;
    airfield.reference = {0.0, 0.0, found.elevationFeet};
    airfield.anchor = GeoAnchor{(main->ends[0].latitude + main->ends[1].latitude) / 2.0,
                                (main->ends[0].longitude + main->ends[1].longitude) / 2.0};
    const GeographicLib::LocalCartesian plane(airfield.anchor->latitudeDegrees, airfield.anchor->longitudeDegrees, 0.0);
    for (const RunwayRow& row : found.runways) {
        WorldPosition ends[2];
        for (std::size_t i = 0; i < 2; ++i) {
            double x = 0.0, y = 0.0, z = 0.0;
            plane.Forward(row.ends[i].latitude, row.ends[i].longitude, 0.0, x, y, z);
            ends[i] = {y / kMetresPerArcSecond, x / kMetresPerArcSecond, found.elevationFeet};
        }
        Runway runway;
        runway.name = row.ends[0].number + "/" + row.ends[1].number;
        runway.kindCode = IsHard(row.surface) ? kHardRunwayKind : kOtherRunwayKind;
        RunwayEnd* out[2] = {&runway.first, &runway.second};
        for (std::size_t i = 0; i < 2; ++i) {
            const double heading = BearingRadians(ends[i], ends[1 - i]);
            out[i]->name = row.ends[i].number;
            out[i]->headingDegrees = RadiansToDegrees(heading);
            out[i]->threshold = OffsetFeet(ends[i], heading, row.ends[i].displacedMetres / kMetresPerFoot);
        }
        airfield.runways.push_back(std::move(runway));
    }
    return airfield;
}

Airfield ReadAptDatAirport(const std::filesystem::path& gzipFile, const std::string& ident) {
    gzFile file = gzopen(gzipFile.c_str(), "rb");
    if (file == nullptr) throw AptDatError(fmt::format("cannot open FlightGear's airports {}", gzipFile.string()));
    // The whole text is large (about 300 MB); it is read in pieces and only
    // the lines of one airport are kept.
    std::string wanted;
    std::vector<char> buffer(1 << 16);
    bool inside = false;
    bool done = false;
    std::string carry;
    while (!done) {
        const int got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) {
            gzclose(file);
            throw AptDatError(fmt::format("cannot read FlightGear's airports {}", gzipFile.string()));
        }
        if (got == 0) break;
        carry.append(buffer.data(), static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t newline; (newline = carry.find('\n', start)) != std::string::npos; start = newline + 1) {
            const std::string_view line(carry.data() + start, newline - start);
            if (MayBeAirportHeader(line) && IsAirportHeader(Fields(std::string(line)))) {
                const std::vector<std::string> fields = Fields(std::string(line));
                if (inside) {
                    done = true;
                    break;
                }
                inside = fields.size() >= 5 && fields[0] == "1" && fields[4] == ident;
            }
            if (inside) wanted.append(line).push_back('\n');
        }
        carry.erase(0, start);
    }
    gzclose(file);
    std::istringstream text(wanted);
    return ReadAptDatAirport(text, ident);
}

}  // namespace simhost::flightgear

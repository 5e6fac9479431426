#include "fleet/airfield_reference.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr std::int32_t kFinalRunwayKind = 4;
// More runways than any airport has: a list that goes on (or cycles) past
// this many records ends here.
constexpr std::int32_t kMostRunways = 4096;
constexpr int kOppositeEndAngleDegrees = 90;
constexpr double kPatternBackUnits = -75.0;  // against the runway heading
constexpr float kPatternSideDivisor = 3.0f;
constexpr double kAimPointAheadUnits = 2.25;
constexpr double kTowPointDropUnits = 2.5;

// The end of the runway the user faces away from: a flight-info angle more
// than 90 whole degrees from the first end's heading takes the first end.
// The difference is taken in double precision, not narrowed, then truncated;
// it is not brought into -180..180 first.
// A difference too large for an integer (or not a number) counts as far off,
// as its truncation would.
bool TakesFirstEnd(std::int32_t angleDegrees, float firstEndHeadingDegrees) {
    const double difference = static_cast<double>(angleDegrees) - static_cast<double>(firstEndHeadingDegrees);
    constexpr double kIntegerLimit = 2147483648.0;
    if (!(std::fabs(difference) < kIntegerLimit)) return true;
    return std::abs(static_cast<std::int32_t>(difference)) > kOppositeEndAngleDegrees;
}

void TakeRunwayEnd(const RunwayRecord& runway) {
    FlightInfoRecord info{};
    host::GetUserFlightInfo(&info);
    const bool first = TakesFirstEnd(info.angleDegrees, runway.firstEndHeadingDegrees);
    AirfieldReference::thresholdPosition = first ? runway.firstEnd : runway.secondEnd;
    const float headingDegrees = first ? runway.firstEndHeadingDegrees : runway.secondEndHeadingDegrees;
    const double headingRadians = static_cast<double>(headingDegrees) * std::numbers::pi / 180.0;
    AirfieldReference::runwayHeading = host::WrapHeading(static_cast<float>(headingRadians));
}

bool RepeatsEarlierModel(const std::int32_t* values, std::int32_t depth) {
    for (std::int32_t i = 0; i < depth; ++i) {
        if (values[i] == values[depth]) return true;
    }
    return false;
}

// Draws values[depth] until it differs from every earlier position and
// returns how many draws collided.
std::int32_t DrawDistinctModel(std::int32_t* values, std::int32_t depth) {
    std::int32_t collisions = 0;
    for (;;) {
        values[depth] = std::rand() % kGliderModels + 1;
        if (!RepeatsEarlierModel(values, depth)) return collisions;
        ++collisions;
    }
}

// A heading with its cosine and sine.
struct Direction {
    double heading;
    double cosine;
    double sine;
};

// The last tow heading's direction. The user's aircraft often keeps its
// heading from one frame to the next (rolling down the runway, flying
// straight), and the same heading has the same cosine and sine: they are
// computed again only when it changes. Headings are compared as bits, not as
// numbers: -0.0 equals +0.0 as a number but its sine is -0.0. It starts at
// +0.0, whose cosine and sine are exactly 1 and +0.
Direction lastTowDirection{0.0, 1.0, 0.0};

const Direction& TowDirection(double heading) {
    if (std::bit_cast<std::uint64_t>(heading) != std::bit_cast<std::uint64_t>(lastTowDirection.heading)) {
        lastTowDirection = {heading, std::cos(heading), std::sin(heading)};
    }
    return lastTowDirection;
}

}  // namespace

UserVehicleRef AirfieldReference::userVehicle{};
WorldPosition AirfieldReference::userPosition{};
Attitude AirfieldReference::userAttitude{};
float AirfieldReference::userSizeFactor = 0.0f;
std::int32_t AirfieldReference::userStatus = 2;
WorldPosition AirfieldReference::thresholdPosition{};
Attitude AirfieldReference::runwayAttitude{};
double& AirfieldReference::runwayHeading = AirfieldReference::runwayAttitude.heading;
std::int32_t AirfieldReference::patternSide = 0;
WorldPosition AirfieldReference::patternPoint{};
WorldPosition AirfieldReference::aimPoint{};

AirfieldReference::AirfieldReference() {
    userPosition = {};
    userAttitude = {};
    thresholdPosition = {};
    runwayAttitude = {};
}

void AirfieldReference::SnapshotUser() {
    auto* ref = reinterpret_cast<HostRef*>(&userVehicle);
    host::GetUserVehicle(ref);
    host::GetObjectAttitude(ref, &userAttitude);
    host::GetObjectPosition(ref, &userPosition);
    host::GetObjectStatus(ref, &userStatus);
}

void AirfieldReference::QueryAirfield() {
    AirportRecord airport{};
    std::int32_t unused = 0;
    auto* ref = reinterpret_cast<HostRef*>(&userVehicle);
    host::GetUserVehicle(ref);
    host::GetObjectAttitude(ref, &userAttitude);
    host::GetObjectPosition(ref, &userPosition);
    host::GetObjectSizeFactor(ref, &userSizeFactor);
    if (host::FindAirportNear(&userPosition, &airport, &unused) == 0) return;
    // Every runway visited overwrites the result: the first of kind 4 wins,
    // otherwise the last one.
    const RunwayRecord* runway = airport.firstRunway;
    for (std::int32_t visited = 0; runway != nullptr && visited < kMostRunways; ++visited) {
        TakeRunwayEnd(*runway);
        if (runway->kindCode == kFinalRunwayKind) break;
        runway = runway->next;
    }
}

void AirfieldReference::PolarOffset(double baseFirst, double baseSecond, double& outFirst, double& outSecond,
                                    double heading, double distance) {
    outFirst = baseFirst + std::cos(heading) * distance;
    outSecond = baseSecond + std::sin(heading) * distance;
}

void AirfieldReference::ComputePatternPoint() {
    double backFirst = 0.0;
    double backSecond = 0.0;
    PolarOffset(thresholdPosition.first, thresholdPosition.second, backFirst, backSecond, runwayHeading,
                kPatternBackUnits);
    patternSide = std::rand() % 2;
    const double sideHeading = patternSide == 1 ? runwayHeading + std::numbers::pi / 2.0
                                                : runwayHeading - std::numbers::pi / 2.0;
    const float sideDistance = static_cast<float>(kPatternBackUnits) / kPatternSideDivisor;
    PolarOffset(backFirst, backSecond, patternPoint.first, patternPoint.second, sideHeading,
                static_cast<double>(sideDistance));
}

void AirfieldReference::ComputeAimPoint() {
    aimPoint = thresholdPosition;
    PolarOffset(thresholdPosition.first, thresholdPosition.second, aimPoint.first, aimPoint.second, runwayHeading,
                kAimPointAheadUnits);
}

// Makes the same draws, in the same order, as drawing each position and
// redrawing it (and every later position) on a collision with an earlier
// one, then completing the later positions once more for every collision:
// a colliding position is drawn until it is new, and the later positions are
// completed once for each of its draws. The nesting is bounded by the
// kGliderModels positions whatever the generator returns.
// The order of the draws is fixed because they share one generator with the
// pattern side, the parking banks and the pilots' manoeuvres, reseeded with
// the calendar time: another order would give every later draw another value,
// and the same calendar time would no longer give the same flight.
void AirfieldReference::DrawModelNumbers(std::int32_t* values, std::int32_t depth) {
    if (depth >= kGliderModels) return;
    const std::int32_t collisions = DrawDistinctModel(values, depth);
    for (std::int32_t completion = 0; completion <= collisions; ++completion) {
        DrawModelNumbers(values, depth + 1);
    }
}

WorldPosition AirfieldReference::ComputeTowPoint(const WorldPosition& position, const Attitude& attitude,
                                                 double headingOffset, double distance) {
    const double heading = host::WrapAngle(static_cast<float>(attitude.heading + headingOffset));
    const Direction& direction = TowDirection(heading);
    // PolarOffset's sums, with the direction's cosine and sine.
    WorldPosition towPoint{};
    towPoint.first = position.first + direction.cosine * distance;
    towPoint.second = position.second + direction.sine * distance;
    towPoint.altitude = position.altitude - kTowPointDropUnits;
    return towPoint;
}

}  // namespace thermix

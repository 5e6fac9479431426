#include "world/world.h"

#include <stdexcept>

#include "world/home_airfield.h"
#include "world/kinematics.h"

namespace simhost {
namespace {

const Airfield& RequireAirfield(const AirfieldDatabase& airfields, const std::string& ident) {
    const Airfield* airfield = FindHomeAirfield(airfields, ident);
    if (airfield == nullptr) throw std::invalid_argument("unknown airfield '" + ident + "'");
    return *airfield;
}

const RunwayEnd& StartEnd(const Airfield& airfield, const std::string& name) {
    if (name.empty()) {
        if (airfield.runways.empty()) throw std::invalid_argument("airfield " + airfield.ident + " has no runway");
        return airfield.runways.front().first;
    }
    const RunwayEnd* end = airfield.FindEnd(name);
    if (end == nullptr) throw std::invalid_argument("airfield " + airfield.ident + " has no runway end '" + name + "'");
    return *end;
}

}  // namespace

World::World(WorldSetup setup)
    : setup_(std::move(setup)),
      home_(&RequireAirfield(setup_.airfields, setup_.homeAirfield)),
      terrain_(home_->Elevation(), setup_.hills, setup_.groundHeights),
      wind_(setup_.wind, setup_.gustSeed),
      clock_(setup_.startTimeOfDay, setup_.framesPerSecond),
      data_(setup_.pluginFiles, setup_.withheldFiles) {
    PlaceUserAtStart();
}

void World::PlaceUserAtStart() {
    SimObject& user = objects_.UserAircraft();
    user.typeName = setup_.user.typeName;
    user.sizeFactor = setup_.user.sizeFactor;
    user.colour = "#2a5bd7";
    const Pose start = StartPose();
    user.position = start.position;
    user.attitude = {0.0, start.heading, 0.0};
    user.active = true;
    tow_ = std::make_unique<TowAircraft>(user, setup_.user.performance, terrain_, wind_);
    autopilot_ = std::make_unique<Autopilot>(*tow_, *home_);
}

void World::Restart() {
    clock_ = SimClock(setup_.startTimeOfDay, setup_.framesPerSecond);
    wind_ = Wind(setup_.wind, setup_.gustSeed);
    SimObject& user = objects_.UserAircraft();
    SimObject fresh;
    fresh.id = user.id;
    fresh.kind = user.kind;
    fresh.name = user.name;
    fresh.nameChanges = user.nameChanges;
    fresh.label = user.label;
    user = std::move(fresh);
    PlaceUserAtStart();
    handControls_.reset();
}

World::Pose World::StartPose() const {
    const RunwayEnd& start = StartEnd(*home_, setup_.user.startRunwayEnd);
    const double heading = DegreesToRadians(start.headingDegrees);
    return {OffsetFeet(start.threshold, heading, setup_.user.startAlongFeet), heading};
}

thermix::RunwayRecord* World::RunwayRecordsOf(const Airfield& airfield) {
    auto& list = runwayRecords_[&airfield];
    if (!list) list = std::make_unique<thermix::kit::RunwayRecordList>(simhost::RunwayRecordsOf(airfield));
    return list->First();
}

void World::Step() {
    const double seconds = 1.0 / clock_.FramesPerSecond();
    if (flownOutside_) {
        // Its pose comes from outside between the frames.
    } else if (handControls_) {
        flightModel_.Step(*tow_, *handControls_, seconds);
    } else {
        autopilot_->Step(seconds);
    }
    const WindVelocity air = wind_.Velocity();
    const std::uint64_t frame = clock_.Frame();
    objects_.ForEachModelObject([this, seconds, air, frame](SimObject& object) {
        if (!object.active) return;
        const bool held = object.lastPlacedFrame == frame;
        MoveAlongAttitude(object, seconds, terrain_, held ? WindVelocity{} : air);
    });
    wind_.Advance(seconds);
    clock_.Advance();
}

}  // namespace simhost

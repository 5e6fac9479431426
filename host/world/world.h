// The host's world: the objects, the ground, the airfields, the clock and
// the tow aircraft with its autopilot.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "world/aircraft_performance.h"
#include "world/airfield_database.h"
#include "world/autopilot.h"
#include "world/data_directory.h"
#include "world/flight_model.h"
#include "world/object_registry.h"
#include "world/runway_records.h"
#include "world/sim_clock.h"
#include "world/terrain.h"
#include "world/tow_aircraft.h"
#include "world/wind.h"

namespace simhost {

struct UserAircraftSetup {
    std::string typeName = "ZI-19-REV";
    float sizeFactor = 0.1f;
    std::string startRunwayEnd;   // empty: the first end of the home airfield's first runway
    double startAlongFeet = 0.0;  // from the threshold along the runway
    AircraftPerformance performance;
};

struct WorldSetup {
    double startTimeOfDay = 14.0 * 3600.0;
    int framesPerSecond = 60;
    AirfieldDatabase airfields;
    std::string homeAirfield = kDefaultAirfieldIdent;
    double airportSearchNauticalMiles = 10.0;
    std::vector<Hill> hills;
    std::filesystem::path pluginFiles;  // the folder of the files the plug-in names
    WindSetup wind;
    std::uint32_t gustSeed = 0;  // seeds the generator of the gusts
    std::set<std::string> withheldFiles;
    UserAircraftSetup user;
    const GroundHeights* groundHeights = nullptr;  // not owned; null: flat ground with the hills
};

class World {
public:
    // Throws std::invalid_argument for an unknown airfield or runway end.
    explicit World(WorldSetup setup);
    ~World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ObjectRegistry& Objects() { return objects_; }
    const Terrain& Ground() const { return terrain_; }
    const Wind& Air() const { return wind_; }
    SimClock& Clock() { return clock_; }
    const SimClock& Clock() const { return clock_; }
    TowAircraft& Tow() { return *tow_; }
    Autopilot& Pilot() { return *autopilot_; }
    const Airfield& Home() const { return *home_; }
    const AirfieldDatabase& Airfields() const { return setup_.airfields; }
    const DataDirectory& Data() const { return data_; }
    double AirportSearchRangeFeet() const { return setup_.airportSearchNauticalMiles * kFeetPerNauticalMile; }

    // The runway list of an airfield in the plug-in's record layout; it
    // lives as long as the world.
    thermix::RunwayRecord* RunwayRecordsOf(const Airfield& airfield);

    // From the next Step on, the tow aircraft is flown by hand with these
    // controls instead of by the autopilot.
    void FlyByHand(const FlightControls& controls) { handControls_ = controls; }
    // The autopilot flies the tow aircraft again.
    void FlyByAutopilot() { handControls_.reset(); }
    bool HandFlying() const { return handControls_.has_value(); }
    // From now on the tow aircraft is flown outside the host (another
    // simulator reports its pose, see TowAircraft::FollowOutside): Step
    // leaves it where it was put.
    void FlyFromOutside() { flownOutside_ = true; }
    bool FlownOutside() const { return flownOutside_; }
    const FlightModel& HandFlight() const { return flightModel_; }
    // The world as the run started it: the clock at its first frame, the
    // gusts drawn afresh from the same seed, the tow aircraft at rest at its
    // start with a new autopilot (idle, no listener) and no brake, flown by
    // the autopilot. Model objects are the plug-in's and stay; object ids
    // are never reused, so a reference from before names no new object.
    void Restart();

    // One frame: the autopilot (or the hand) flies the tow aircraft, every
    // active model object moves along its attitude and with the wind
    // (except one the plug-in placed this frame, which stays where it was
    // put), the gusts and the clock advance.
    void Step();

private:
    struct Pose {
        WorldPosition position;
        double heading;
    };
    Pose StartPose() const;
    // The user's aircraft as the run starts it, and its tow aircraft and
    // autopilot.
    void PlaceUserAtStart();

    WorldSetup setup_;
    const Airfield* home_;
    Terrain terrain_;
    Wind wind_;
    SimClock clock_;
    DataDirectory data_;
    ObjectRegistry objects_;
    std::unique_ptr<TowAircraft> tow_;
    std::unique_ptr<Autopilot> autopilot_;
    FlightModel flightModel_;
    std::optional<FlightControls> handControls_;
    bool flownOutside_ = false;
    std::map<const Airfield*, std::unique_ptr<thermix::kit::RunwayRecordList>> runwayRecords_;
};

}  // namespace simhost

// The tow aircraft's scripted autopilot: flies a list of legs in order.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "world/airfield.h"
#include "world/autopilot_legs.h"
#include "world/tow_aircraft.h"

namespace simhost {

class Autopilot {
public:
    using LegListener = std::function<void(const std::string& description)>;

    Autopilot(TowAircraft& aircraft, const Airfield& airfield);

    // Replaces whatever is being flown with these legs.
    void Fly(std::vector<AutopilotLeg> legs);
    // True when every leg is done.
    bool Idle() const { return legs_.empty(); }
    // Called with a description whenever a leg begins.
    void OnLegStart(LegListener listener) { listener_ = std::move(listener); }

    // One frame of flight.
    void Step(double seconds);

private:
    enum class Phase { kStart, kGroundRoll, kClimb, kToFix, kFinal, kFlare, kRollOut, kMove, kAlign };

    bool StepLeg(AutopilotLeg& leg, double seconds);
    bool Hold(const HoldLeg& leg, double seconds);
    bool Takeoff(const TakeoffLeg& leg, double seconds);
    bool ChangeAltitude(const AltitudeLeg& leg, double seconds);
    bool Turn(const TurnLeg& leg, double seconds);
    bool FlyTo(const FlyToLeg& leg, double seconds);
    bool Land(const LandLeg& leg, double seconds);
    bool Taxi(const TaxiLeg& leg, double seconds);
    // Turns toward the heading that makes good the track over the ground
    // (the wind's drift corrected); true once on it.
    bool SteerTrack(double track, TurnSide side, double seconds);
    void KeepStill(double seconds);
    void KeepLevel(double seconds);
    // True when the point is reached or has been passed within a turn's reach;
    // `bearing` is the point's from the aircraft where it is now, as the
    // caller steered by it.
    bool Reached(const WorldPosition& point, double bearing, double withinFeet) const;
    const RunwayEnd& EndNamed(const std::string& name) const;

    // The points of a landing or taxi leg, worked out in its first frame:
    // they depend on the leg's runway end alone.
    struct RunwayPoints {
        double heading = 0.0;
        double cosHeading = 1.0;
        double sinHeading = 0.0;
        WorldPosition fix{};  // landing: the final approach fix
        WorldPosition aim{};  // landing: the aim point; taxi: the spot to stop at
    };
    const RunwayPoints& LandingPoints(const LandLeg& leg);
    const RunwayPoints& TaxiPoints(const TaxiLeg& leg);

    TowAircraft& aircraft_;
    const Airfield& airfield_;
    std::deque<AutopilotLeg> legs_;
    LegListener listener_;
    bool legStarted_ = false;
    Phase phase_ = Phase::kStart;
    double legTime_ = 0.0;
    double heldAltitude_ = 0.0;
    double heldTrack_ = 0.0;                    // over the ground, as the leg began
    bool onTrack_ = false;                      // the leg's track has been reached
    std::optional<RunwayPoints> runwayPoints_;  // of the current leg, once worked out
};

}  // namespace simhost

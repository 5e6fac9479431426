// The moving air: a wind from a direction at a steady speed, with gusts
// that add up to a given strength. Every airborne object the host moves is
// carried along with it; objects on the ground are not.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace simhost {

struct WindSetup {
    double fromDegrees = 0.0;  // where the wind comes from, clockwise from north
    double speedKnots = 0.0;
    double gustKnots = 0.0;  // the most a gust adds to the speed

    bool Calm() const { return speedKnots == 0.0 && gustKnots == 0.0; }
};

// "Wind from 270° at 15 kt, gusts to 25 kt"; "Calm" for no wind.
std::string DescribeWind(const WindSetup& wind);

// Where the air moves, in feet per second toward north and east.
struct WindVelocity {
    double north = 0.0;
    double east = 0.0;

    bool Calm() const { return north == 0.0 && east == 0.0; }
};

inline constexpr double kFeetPerSecondPerKnot = 1.6878099;

class Wind {
public:
    // The gusts come from the host's own generator seeded with `seed`, so
    // that a run pinned to one calendar time meets the same gusts again.
    Wind(const WindSetup& setup, std::uint32_t seed);

    const WindSetup& Setup() const { return setup_; }
    bool Calm() const { return setup_.Calm(); }

    // The speed now (steady speed plus the gust), feet per second.
    double SpeedFeetPerSecond() const {
        const double gust = gustFromKnots_ + (gustToKnots_ - gustFromKnots_) * (gustElapsed_ / kGustSeconds);
        return (setup_.speedKnots + gust) * kFeetPerSecondPerKnot;
    }
    // Asked for every frame, calm or not: answered inline.
    WindVelocity Velocity() const {
        if (Calm()) return {};
        const double speed = SpeedFeetPerSecond();
        return {speed * towardNorth_, speed * towardEast_};
    }

    // Moves the gusts on by one frame.
    void Advance(double seconds);

    // A new gust strength is drawn this often; the strength changes
    // steadily from one to the next.
    static constexpr double kGustSeconds = 4.0;

private:
    double DrawGustKnots();

    WindSetup setup_;
    double towardNorth_;  // the unit vector the air moves along
    double towardEast_;
    std::mt19937 engine_;
    double gustFromKnots_ = 0.0;
    double gustToKnots_ = 0.0;
    double gustElapsed_ = 0.0;
};

}  // namespace simhost

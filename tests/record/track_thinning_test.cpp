// The thinning keeps exactly the samples its rule keeps: from each kept
// sample, the track reaches as far as the samples in between are given
// back by the interpolation, and the last sample reached is kept. The rule
// is followed here in its plainest form, every sample in between checked
// for every end tried, over tracks of every kind the recorder sees.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/track_thinning.h"
#include "world/geometry.h"

namespace simhost {
namespace {

bool GivenBack(const TrackSample& sample, const TrackSample& back, const ThinningTolerance& tolerance) {
    return HorizontalDistanceFeet(sample.position, back.position) <= tolerance.positionFeet &&
           std::abs(sample.position.altitude - back.position.altitude) <= tolerance.positionFeet &&
           std::abs(HeadingDifference(sample.heading, back.heading)) <= tolerance.headingRadians &&
           std::abs(sample.speed - back.speed) <= tolerance.speedFeetPerSecond;
}

bool MayLeaveOutBetween(const std::vector<TrackSample>& samples, std::size_t from, std::size_t to,
                        const ThinningTolerance& tolerance) {
    if (samples[to].time - samples[from].time > tolerance.longestGapSeconds) return false;
    for (std::size_t i = from + 1; i < to; ++i) {
        const TrackSample back = Interpolate(samples[from], samples[to], samples[i].time);
        if (samples[i].onGround != samples[from].onGround || !GivenBack(samples[i], back, tolerance)) return false;
    }
    return true;
}

std::vector<TrackSample> KeptByTheRule(const std::vector<TrackSample>& samples, const ThinningTolerance& tolerance) {
    if (samples.size() <= 2) return samples;
    std::vector<TrackSample> kept{samples.front()};
    for (std::size_t from = 0; from + 1 < samples.size();) {
        std::size_t to = from + 1;
        while (to + 1 < samples.size() && MayLeaveOutBetween(samples, from, to + 1, tolerance)) ++to;
        kept.push_back(samples[to]);
        from = to;
    }
    return kept;
}

bool Same(const TrackSample& a, const TrackSample& b) {
    return a.time == b.time && a.position.first == b.position.first && a.position.second == b.position.second &&
           a.position.altitude == b.position.altitude && a.heading == b.heading && a.speed == b.speed &&
           a.onGround == b.onGround;
}

// A track sampled every `step` seconds for `seconds`, each pose from `pose`.
std::vector<TrackSample> Sampled(double seconds, double step, const std::function<TrackSample(double)>& pose) {
    std::vector<TrackSample> samples;
    const auto count = static_cast<int>(std::floor(seconds / step + 1e-9));
    for (int i = 0; i <= count; ++i) {
        TrackSample sample = pose(i * step);
        sample.time = i * step;
        samples.push_back(sample);
    }
    return samples;
}

// Flying at `speed` ft/s round a circle of `radiusFeet` (clockwise seen from
// above when the radius is positive), sinking 3 ft/s.
std::vector<TrackSample> Circling(double seconds, double radiusFeet, double speed, WorldPosition centre = {}) {
    return Sampled(seconds, 0.2, [=](double t) {
        const double angle = speed * t / radiusFeet;
        const double radius = radiusFeet / kFeetPerArcSecond;
        return TrackSample{0.0,
                           {centre.first - std::cos(angle) * radius, centre.second + std::sin(angle) * radius,
                            centre.altitude + 3000.0 - 3.0 * t},
                           WrapTwoPi(angle + (radiusFeet > 0.0 ? 0.0 : kPi)),
                           speed,
                           false};
    });
}

std::vector<TrackSample> Straight(double seconds, double heading, double speed) {
    return Sampled(seconds, 0.2, [=](double t) {
        const double arc = speed * t / kFeetPerArcSecond;
        return TrackSample{
            0.0, {std::cos(heading) * arc, std::sin(heading) * arc, 1500.0 + 5.0 * t}, heading, speed, false};
    });
}

// A straight leg with one sample moved aside by `by`.
std::vector<TrackSample> Spiked(const std::function<void(TrackSample&, double)>& spike, double by) {
    std::vector<TrackSample> samples = Straight(6.0, 0.7, 80.0);
    spike(samples[12], by);
    return samples;
}

std::vector<TrackSample> Spikes() {
    std::vector<TrackSample> samples;
    const std::function<void(TrackSample&, double)> spikes[] = {
        [](TrackSample& s, double by) { s.position.first += by / kFeetPerArcSecond; },
        [](TrackSample& s, double by) { s.position.second -= by / kFeetPerArcSecond; },
        [](TrackSample& s, double by) { s.position.altitude += by; },
        [](TrackSample& s, double by) { s.heading = WrapTwoPi(s.heading - by / 60.0); },
        [](TrackSample& s, double by) { s.speed += by / 1.5; },
    };
    // Just within, at and just beyond the default tolerances, one spike
    // after the other along a single track.
    for (const auto& spike : spikes) {
        for (const double by : {2.9, 3.0, 3.1, 8.0}) {
            const double start = samples.empty() ? 0.0 : samples.back().time + 0.2;
            for (TrackSample sample : Spiked(spike, by)) {
                sample.time += start;
                samples.push_back(sample);
            }
        }
    }
    return samples;
}

std::vector<TrackSample> Landing() {
    return Sampled(60.0, 0.2, [](double t) {
        const bool onGround = t >= 20.0 && t < 50.0;
        const double speed = onGround ? std::max(0.0, 60.0 - 2.0 * (t - 20.0)) : 60.0;
        return TrackSample{0.0, {t * 0.3, 2.0, onGround ? 420.0 : 420.0 + std::abs(t - 20.0)}, 1.5, speed, onGround};
    });
}

// Headings that swing by half a turn and more from one sample to the next:
// a glider slewed round on the ground, the turn the short way either side.
std::vector<TrackSample> HalfTurns() {
    return Sampled(30.0, 0.2, [](double t) {
        const int step = static_cast<int>(std::lround(t / 0.2));
        const double heading = (step / 5) % 2 == 0 ? 0.3 : 0.3 + kPi + (step % 3 - 1) * 0.06;
        return TrackSample{0.0, {0.0, 0.0, 420.0}, WrapTwoPi(heading), 0.0, true};
    });
}

// Slewed round past a half turn and back within moments: interpolating
// towards a sample just past a half turn may give back one just short of
// it by turning the other way round.
std::vector<TrackSample> SlewedRound() {
    std::vector<TrackSample> samples;
    for (int i = 0; i < 40; ++i) {
        const double t = i * 0.5;
        const double headings[] = {0.1 * (i % 4), kPi + 0.02 + 0.05 * (i % 3), kPi - 0.02 - 0.04 * (i % 5)};
        const double times[] = {t, t + 0.45, t + 0.47};
        for (int k = 0; k < 3; ++k) samples.push_back({times[k], {0.0, 0.0, 420.0}, WrapTwoPi(headings[k]), 0.0, true});
    }
    return samples;
}

// Wobbling either side of north.
std::vector<TrackSample> AcrossNorth() {
    return Sampled(40.0, 0.2, [](double t) {
        const double heading = WrapTwoPi(0.2 * std::sin(t * 0.7));
        return TrackSample{0.0, {t * 0.7, std::sin(t * 0.7) * 0.4, 2000.0}, heading, 70.0, false};
    });
}

std::vector<TrackSample> StandingStill() {
    return Sampled(30.0, 0.2, [](double) { return TrackSample{0.0, {-3.0, 24.0, 420.0}, 4.7, 0.0, true}; });
}

// Every sample twice over, at the same time.
std::vector<TrackSample> Doubled(const std::vector<TrackSample>& samples) {
    std::vector<TrackSample> doubled;
    for (const TrackSample& sample : samples) doubled.insert(doubled.end(), 2, sample);
    return doubled;
}

// Rough air: speed, climb and turn rate wander at random, sampled at the
// frame rate's irregular steps.
std::vector<TrackSample> Turbulent(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jolt(-1.0, 1.0);
    std::vector<TrackSample> samples;
    TrackSample pose{0.0, {10.0, -20.0, 2500.0}, 1.0, 75.0, false};
    double turnRate = 0.0, climb = 0.0;
    for (int i = 0; i < 3000; ++i) {
        const double step = (i % 7 == 0 ? 1.0 : 12.0) / 60.0;
        turnRate = std::clamp(turnRate + 0.02 * jolt(random), -0.3, 0.3);
        climb = std::clamp(climb + 0.5 * jolt(random), -8.0, 8.0);
        pose.speed = std::clamp(pose.speed + 0.8 * jolt(random), 50.0, 110.0);
        pose.time += step;
        pose.heading = WrapTwoPi(pose.heading + turnRate * step);
        pose.position.first += std::cos(pose.heading) * pose.speed * step / kFeetPerArcSecond;
        pose.position.second += std::sin(pose.heading) * pose.speed * step / kFeetPerArcSecond;
        pose.position.altitude += climb * step;
        samples.push_back(pose);
    }
    return samples;
}

std::vector<TrackSample> FirstOf(std::vector<TrackSample> samples, std::size_t count) {
    samples.resize(count);
    return samples;
}

TEST(TrackThinning, KeepsExactlyTheSamplesTheRuleKeeps) {
    const struct {
        std::string name;
        std::vector<TrackSample> samples;
    } tracks[] = {
        {"no samples", {}},
        {"one sample", FirstOf(Straight(1.0, 0.0, 80.0), 1)},
        {"two samples", FirstOf(Straight(1.0, 0.0, 80.0), 2)},
        {"three samples", FirstOf(Circling(1.0, 40.0, 70.0), 3)},
        {"a straight climb", Straight(90.0, 2.2, 95.0)},
        {"a straight line due east", Straight(40.0, kPi / 2.0, 60.0)},
        {"speeding up along a line",
         Sampled(40.0, 0.2,
                 [](double t) {
                     return TrackSample{0.0, {0.5 * t + 0.004 * t * t, 0.0, 900.0}, 0.0, 50.0 + 0.8 * t, false};
                 })},
        {"a wide turn", Circling(120.0, 3000.0, 90.0)},
        {"circling in a thermal", Circling(120.0, 250.0, 70.0, {35.0, -60.0, 0.0})},
        {"circling the other way", Circling(120.0, -250.0, 70.0)},
        {"a turn tighter than the tolerance", Circling(30.0, 4.0, 20.0)},
        {"spikes", Spikes()},
        {"a landing and a take-off", Landing()},
        {"half turns", HalfTurns()},
        {"slewed round", SlewedRound()},
        {"wobbling across north", AcrossNorth()},
        {"standing still", StandingStill()},
        {"every sample twice", Doubled(Circling(20.0, 250.0, 70.0))},
        {"far from the field", Circling(60.0, 300.0, 80.0, {250000.0, -180000.0, 30000.0})},
        {"rough air", Turbulent(7)},
        {"rougher air", Turbulent(1234)},
    };
    const struct {
        std::string name;
        ThinningTolerance tolerance;
    } tolerances[] = {
        {"default", {}},
        {"tight", {0.5, 0.01, 0.3, 3.0}},
        {"loose", {40.0, 0.6, 15.0, 120.0}},
        {"nothing may move", {0.0, 0.0, 0.0, 10.0}},
    };
    for (const auto& [trackName, samples] : tracks) {
        for (const auto& [toleranceName, tolerance] : tolerances) {
            SCOPED_TRACE(::testing::Message() << trackName << ", " << toleranceName << " tolerance");
            const std::vector<TrackSample> expected = KeptByTheRule(samples, tolerance);
            const std::vector<TrackSample> thinned = ThinTrack(samples, tolerance);
            ASSERT_EQ(thinned.size(), expected.size());
            for (std::size_t i = 0; i < thinned.size(); ++i) {
                ASSERT_TRUE(Same(thinned[i], expected[i])) << "kept sample " << i << " at " << thinned[i].time
                                                           << " s, the rule keeps the one at " << expected[i].time;
            }
        }
    }
}

}  // namespace
}  // namespace simhost

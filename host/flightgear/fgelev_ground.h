// The ground as FlightGear's scenery has it: heights answered by FlightGear's
// own fgelev program, run as a child process that reads "id longitude
// latitude" lines and answers "id: metres". The plane is cut into square
// cells; each cell's height is asked once, by a thread of its own, so the
// world's thread never waits on the child: a cell not yet answered gives the
// height of the nearest answered cell on its row of the plane or, before
// any, the field elevation.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "flightgear/earth_frame.h"
#include "world/terrain.h"

namespace simhost::flightgear {

struct FgelevSetup {
    std::filesystem::path program = "/usr/games/fgelev";
    std::filesystem::path fgRoot = "/usr/share/games/flightgear";
    std::filesystem::path scenery = "/usr/share/games/flightgear/Scenery";
    double cellArcSeconds = 2.0;  // about 200 ft
    double fallbackFeet = 0.0;    // before any answer: the field elevation
};

class FgelevGround final : public GroundHeights {
public:
    // Starts fgelev; throws std::runtime_error when it cannot be started.
    FgelevGround(FgelevSetup setup, const EarthFrame& frame);
    ~FgelevGround() override;
    FgelevGround(const FgelevGround&) = delete;
    FgelevGround& operator=(const FgelevGround&) = delete;

    double ElevationAt(const WorldPosition& position) const override;

    // Asks for the cells of these positions and waits until they are
    // answered or the time is up; false on a timeout or when fgelev ended.
    bool Warm(const std::vector<WorldPosition>& positions, std::chrono::milliseconds timeout);

    std::size_t Answered() const;
    // Empty while fgelev runs; else why it ended.
    std::string Failure() const;

private:
    using CellKey = std::uint64_t;
    CellKey KeyOf(const WorldPosition& position) const;
    WorldPosition CentreOf(CellKey key) const;
    void Ask(CellKey key) const;
    void Serve();
    bool Exchange(CellKey key);

    FgelevSetup setup_;
    const EarthFrame& frame_;
    int childPid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pendingOutput_;

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    mutable std::condition_variable answered_;
    std::unordered_map<CellKey, double> heights_;  // feet
    mutable std::unordered_set<CellKey> asked_;
    mutable std::deque<CellKey> queue_;
    std::string failure_;
    bool stopping_ = false;
    std::thread server_;
};

}  // namespace simhost::flightgear

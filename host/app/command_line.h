// simhost's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

// simhost sweep SCENARIO --runs N ... --out DIR
struct SweepLine {
    bool chosen = false;
    std::string scenario;
    std::size_t runs = 100;
    std::optional<std::int64_t> firstCalendarTime;  // default: now
    unsigned jobs = 0;                              // 0: one per core
    std::vector<std::string> vary;                  // KEY=FROM:TO:STEP
    std::string out;
    double separationFeet = 0.0;
    std::string shard;  // I/N; empty: the whole sweep
};

struct SweepMergeLine {
    bool chosen = false;
    std::vector<std::string> shards;  // the shards' folders
    std::string out;
};

// --flightgear and its options (see flightgear/fg_run.h for the defaults).
struct FlightGearLine {
    bool chosen = false;
    std::string address = "127.0.0.1";
    std::string listen = "127.0.0.1";
    int outputPort = 5000;
    int inputPort = 5001;
    int propertyPort = 5401;
    std::string callsign = "TOW";
    std::string airport;
    std::string aircraftType;
    std::string fgRoot = "/usr/share/games/flightgear";
    std::string fgelev = "/usr/games/fgelev";
    int waitSeconds = 300;
};

struct CommandLine {
    std::string scenario;  // empty: the default scenario
    std::string plugin;    // empty: the built library
    std::string data;      // empty: the project's data folder
    std::optional<std::int64_t> calendarTime;
    std::string trace;
    int traceEvery = 1;
    std::string plot;                   // empty: no plot
    std::string replay;                 // empty: no replay page
    std::vector<std::string> settings;  // KEY=NUMBER
    std::string runsCsv;                // empty: none
    bool live = false;
    bool autopilot = false;
    int port = 8417;
    std::string listen = "127.0.0.1";
    bool allowControl = false;
    std::string livePage;  // empty: the installed or source page
    std::string three;     // empty: the build's three.js
    FlightGearLine flightgear;
    std::string igc;  // empty: no IGC logs
    std::string kml;  // empty: no KML document
    bool strict = false;
    bool quiet = false;
    bool verbose = false;
    SweepLine sweep;
    SweepMergeLine sweepMerge;
};

// Parses the arguments. Returns the exit status when the program should
// stop at once (after --help, or 2 after a usage error, both printed).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line);

}  // namespace simhost

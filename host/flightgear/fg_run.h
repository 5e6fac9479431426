// simhost --flightgear: the plug-in flies its gliders in a running
// FlightGear. The user flies FlightGear's aircraft, which is the host's tow
// aircraft; the world is FlightGear's airport (from its apt.dat.gz), ground
// (from fgelev) and time of day; the gliders go to FlightGear as
// multiplayer aircraft; the add-on draws the host's UI from properties. The
// run goes on in real time until FlightGear quits or stops sending, or
// Ctrl+C, and is then reported as any run.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "flightgear/mp_link.h"
#include "scenario/runner.h"

namespace simhost::flightgear {

struct FlightGearSettings {
    std::string address = "127.0.0.1";  // where FlightGear runs
    std::string listen = "127.0.0.1";   // where its multiplayer output arrives
    std::uint16_t outputPort = 5000;    // fgfs --multiplay=out,30,LISTEN,5000 sends here
    std::uint16_t inputPort = 5001;     // fgfs --multiplay=in,30,ADDRESS,5001 listens here
    std::uint16_t propertyPort = 5401;  // fgfs --telnet=5401
    std::string callsign = "TOW";       // fgfs --callsign: the user's messages
    std::string airport;                // empty: the one FlightGear names nearest its aircraft
    std::string aircraftType;           // empty: the scenario's [aircraft] type
    std::filesystem::path fgRoot = "/usr/share/games/flightgear";
    std::filesystem::path fgelev = "/usr/games/fgelev";  // empty: the ground is flat at the airport's elevation
    std::chrono::seconds waitForFlightGear{300};         // for its property server and first message
    std::chrono::seconds silenceEndsRun{15};             // no message from the user's aircraft this long
};

// FlightGear is not there, or its data lacks what the run needs.
class FlightGearError : public std::runtime_error {
public:
    explicit FlightGearError(const std::string& message) : std::runtime_error(message) {}
};

struct FlightGearReport {
    RunReport run;
    std::uint64_t frames = 0;
    std::uint64_t lateFrames = 0;
    std::uint64_t messagesIn = 0;    // the user's, taken
    std::uint64_t messagesOut = 0;   // the gliders'
    std::uint64_t sendFailures = 0;  // gliders' messages the system refused to send
    std::uint64_t ignored = 0;       // malformed, another callsign, replayed, flooding
};

// Throws FlightGearError before the plug-in starts when FlightGear cannot
// be reached or its airport is unknown, and whatever ScenarioFlight throws.
FlightGearReport RunFlightGear(const Scenario& scenario, RunOptions options, const FlightGearSettings& settings,
                               Console* console);

}  // namespace simhost::flightgear

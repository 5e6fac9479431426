#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "common/toml_reader.h"
#include "geo/geo_files.h"
#include "pictures/picture_files.h"
#include "scenario/scenario_settings.h"
#include "sweep/shard.h"
#include "sweep/sweep_runner.h"
#include "sweep/variation.h"

#ifndef SIMHOST_VERSION
#error "SIMHOST_VERSION is set by the build"
#endif

namespace simhost {
namespace {

// 9999-12-31 23:59:59 UTC.
constexpr double kLatestCalendarTime = 253402300799;
constexpr Range kCalendarTime{0, kLatestCalendarTime, "seconds since 1970"};
constexpr Range kFirstCalendarTime{0, kLatestCalendarTime - static_cast<double>(kMostRuns), "seconds since 1970"};
constexpr Range kTraceEvery{1, 1000000, "frames"};
constexpr Range kRuns{1, static_cast<double>(kMostRuns), "runs"};
constexpr Range kJobs{1, 1024, "processes"};
constexpr Range kPort{0, 65535};
// FlightGear keeps its multiplayer ports in 16-bit signed numbers.
constexpr Range kFlightGearMultiplayerPort{1, 32767};
constexpr Range kFlightGearPropertyPort{1, 65535};
constexpr Range kFlightGearWait{1, 3600, "seconds"};
constexpr Range kSeparationFeet = Above(0, 1000000, "ft");

// A number of the command line, checked as a file's numbers are: written
// out in full (no spaces, no hexadecimal), finite and within its range,
// which the refusal states.
CLI::Validator NumberIn(const Range& range) {
    return {[range](const std::string& text) {
                double value = 0.0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
                    return fmt::format("must be a number: {} (not \"{}\")", range.Text(), text);
                }
                if (!range.Holds(value)) return fmt::format("must be {} (not {})", range.Text(), text);
                return std::string();
            },
            fmt::format("({})", range.Text())};
}

CLI::Validator WholeNumberIn(const Range& range) {
    return {[range](const std::string& text) {
                std::int64_t value = 0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
                if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
                    return fmt::format("must be a whole number: {} (not \"{}\")", range.Text(), text);
                }
                if (error != std::errc() || !range.Holds(static_cast<double>(value))) {
                    return fmt::format("must be {} (not {})", range.Text(), text);
                }
                return std::string();
            },
            fmt::format("({})", range.Text())};
}

// A file or folder named by an empty text: nothing would be written or
// read where the option says.
const CLI::Validator kNotEmpty(
    [](const std::string& text) { return text.empty() ? std::string("must not be empty") : std::string(); }, "");

// A CLI11 check that runs a parser throwing std::invalid_argument.
template <typename Parse>
CLI::Validator ParsedBy(Parse parse, const std::string& name) {
    return CLI::Validator(
        [parse](const std::string& text) {
            try {
                parse(text);
                return std::string();
            } catch (const std::invalid_argument& error) {
                return std::string(error.what());
            }
        },
        name);
}

void AddSweep(CLI::App& app, SweepLine& sweep) {
    CLI::App* command = app.add_subcommand(
        "sweep",
        "Fly a scenario many times, each run pinned by its own calendar time (T, T+1, ...) in a process of its own, "
        "several at once; write DIR/runs.csv (one row per glider per run), DIR/outliers.txt and DIR/sweep.png, and "
        "print the statistics and, for each outlier (a land-out, an approach closer than the separation), the "
        "command that flies it again alone");
    command->fallthrough();
    command->footer(
        "Runs take the combinations of the --vary values in turn (run i flies combination i modulo their "
        "number, the first --vary changing slowest).\n"
        "On a cluster, each job flies a shard (--shard I/N) into a folder of its own, and sweep-merge merges "
        "the shards into what the whole sweep writes (scripts/slurm/submit-sweep.sh does both with Slurm).\n"
        "Examples:\n"
        "  simhost sweep data/scenarios/default.toml --runs 1000 --vary wind.speed_kt=0:20:5 --out sweep/\n"
        "  simhost sweep data/scenarios/default.toml --runs 1000 --first-calendar-time 1700000000 --shard 2/4 "
        "--out shards/2\n"
        "  simhost sweep-merge shards/1 shards/2 shards/3 shards/4 --out sweep/");
    command->add_option("scenario", sweep.scenario, "Scenario file (TOML)")->required()->check(CLI::ExistingFile);
    command->add_option("--runs", sweep.runs, "Number of runs")->capture_default_str()->check(WholeNumberIn(kRuns));
    command
        ->add_option("--first-calendar-time", sweep.firstCalendarTime,
                     "Calendar time of the first run (seconds since 1970; default: now); run i gets T + i")
        ->check(WholeNumberIn(kFirstCalendarTime));
    command->add_option("--jobs", sweep.jobs, "Runs flown at once, each in its own process (default: the cores)")
        ->check(WholeNumberIn(kJobs));
    command
        ->add_option("--vary", sweep.vary,
                     "Vary a number of the scenario: KEY=FROM:TO:STEP, KEY a dotted key of the file "
                     "(world.wind.speed_kt, or wind.speed_kt for one of [world]); may be repeated")
        ->check(ParsedBy([](const std::string& text) { ParseVariation(text); }, "KEY=FROM:TO:STEP"));
    command
        ->add_option("--separation-ft", sweep.separationFeet,
                     "Closest approach (3D, in the air) below which a run is listed as an outlier")
        ->default_val(kDefaultSeparationFeet)
        ->capture_default_str()
        ->check(NumberIn(kSeparationFeet));
    command
        ->add_option("--shard", sweep.shard,
                     "Fly only shard I of N of the runs (I from 1; the runs keep their numbers, calendar times and "
                     "combinations) and write runs.csv, outliers.txt and sweep-state.txt for sweep-merge; needs "
                     "--first-calendar-time, so that every shard flies the same sweep")
        ->check(ParsedBy([](const std::string& text) { ParseShard(text); }, "I/N"));
    command->add_option("--out", sweep.out, "Folder for runs.csv, outliers.txt, summary.txt and sweep.png")
        ->required()
        ->check(kNotEmpty);
    command->callback([command, &sweep] {
        if (!sweep.shard.empty() && command->count("--first-calendar-time") == 0) {
            throw CLI::ValidationError("--shard", "a shard needs --first-calendar-time (every shard the same)");
        }
        sweep.chosen = true;
    });
}

void AddSweepMerge(CLI::App& app, SweepMergeLine& merge) {
    CLI::App* command = app.add_subcommand(
        "sweep-merge",
        "Merge the shards of a sweep (the folders `simhost sweep ... --shard I/N` wrote, every I of N once) into "
        "the runs.csv, outliers.txt, summary.txt and sweep.png the whole sweep writes, byte for byte, and print "
        "its outliers and statistics");
    command->footer("Example:\n  simhost sweep-merge shards/* --out sweep/");
    command->add_option("shards", merge.shards, "The shards' folders, in any order")
        ->required()
        ->check(CLI::ExistingDirectory);
    command->add_option("--out", merge.out, "Folder for runs.csv, outliers.txt, summary.txt and sweep.png")
        ->required()
        ->check(kNotEmpty);
    command->callback([&merge] { merge.chosen = true; });
}

// A sweep flies its runs with the data folder and the plug-in given, and a
// merge reads only its shards; the options of a single run would be dropped
// without a word.
void RefuseSingleRunOptions(const CLI::App& app, std::string_view command,
                            std::initializer_list<std::string_view> taken) {
    for (const CLI::Option* option : app.get_options()) {
        const std::string name = option->get_name();
        if (option->count() == 0 || std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
        throw CLI::ValidationError(name, fmt::format("applies to a single run, not to simhost {}", command));
    }
}

// A run takes one value of each key; a second --set of the same key would
// silently replace the first.
void RefuseRepeatedSettings(const std::vector<std::string>& settings) {
    std::set<std::string> keys;
    for (const std::string& text : settings) {
        const std::string key = FullSettingKey(ParseScenarioSetting(text).key);
        if (!keys.insert(key).second) throw CLI::ValidationError("--set", fmt::format("names {} twice", key));
    }
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line) {
    CLI::App app{
        "simhost: a stand-in host flight simulator. It loads the thermix plug-in, flies a scenario headless "
        "(menus, windows, keys and the tow aircraft's autopilot as the scenario says) and prints a timeline "
        "and a summary of every glider's flight.",
        "simhost"};
    app.footer(
        "With no SCENARIO it flies data/scenarios/default.toml: three gliders chosen in the options window, "
        "each towed to about 2,000 ft above the field and released.\n"
        "Exit status: 0 the run completed, 1 the run ended with an error, 2 bad command line, scenario or "
        "data, 3 the plug-in library was refused, 4 the live page could not be served (port in use, page or "
        "three.js missing).\n"
        "Examples:\n"
        "  simhost\n"
        "  simhost data/scenarios/one_glider.toml --calendar-time 1700000000 --trace flight.csv\n"
        "  simhost --plot flight.png --replay flight.html\n"
        "  simhost --igc logs/ --kml logs/flight.kml\n"
        "  simhost sweep data/scenarios/default.toml --runs 1000 --out sweep/   (simhost sweep --help)\n"
        "  simhost sweep-merge shards/* --out sweep/   (simhost sweep-merge --help)\n"
        "  simhost --live                     then open http://127.0.0.1:8417/ and fly");
    // Options begin with dashes on every platform; on Windows too an argument
    // beginning with a slash is a path (Wine passes Unix paths so).
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "simhost " SIMHOST_VERSION, "Print simhost's version (the project's) and exit");
    app.add_option("scenario", line.scenario, "Scenario file (TOML)")->check(CLI::ExistingFile);
    app.add_option("--plugin", line.plugin, "Plug-in library to load (default: the one built with simhost)")
        ->check(kNotEmpty);
    app.add_option("--data", line.data,
                   "Data folder: airfields.toml, scenarios/ and plugin/ (the window and model files the plug-in names; "
                   "default: the project's data/)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--calendar-time", line.calendarTime,
                   "Pin the calendar time the plug-in sees (seconds since 1970, up to the end of the year 9999), "
                   "for a reproducible run")
        ->check(WholeNumberIn(kCalendarTime));
    CLI::Option* trace =
        app.add_option("--trace", line.trace, "Write every object's pose per frame to this CSV file")->check(kNotEmpty);
    app.add_option("--trace-every", line.traceEvery, "With --trace: trace only every N-th frame (1 to 1000000)")
        ->check(WholeNumberIn(kTraceEvery))
        ->needs(trace);
    app.add_option("--plot", line.plot,
                   "Draw the flight to this PNG or SVG file: a map of every track with the runways and the "
                   "circuit points, the heights above the field over time, a legend")
        ->check(CLI::Validator([](const std::string& path) { return PlotPathProblem(path).value_or(""); },
                               "FILE.png|FILE.svg"));
    app.add_option("--replay", line.replay,
                   "Write an animated replay of the flight to this HTML page (self-contained; open it in a "
                   "browser: space plays and pauses, the arrows step, a slider and a speed of 1x to 1000x)")
        ->check(
            CLI::Validator([](const std::string& path) { return ReplayPathProblem(path).value_or(""); }, "FILE.html"));
    app.add_option("--set", line.settings,
                   "Set a number of the scenario for this run: KEY=NUMBER, KEY a dotted key of the file "
                   "(world.wind.speed_kt, or wind.speed_kt for one of [world]); may be repeated")
        ->check(ParsedBy([](const std::string& text) { ParseScenarioSetting(text); }, "KEY=NUMBER"));
    app.add_option("--runs-csv", line.runsCsv,
                   "Write this run's rows as a sweep's runs.csv has them (one per glider; the --set keys as its "
                   "varied columns)")
        ->check(kNotEmpty);
    CLI::Option* live = app.add_flag(
        "--live", line.live,
        "Fly the scenario's world in real time and serve a page to fly the tow aircraft from, in 3D: the "
        "scenario's steps are not run (see --autopilot); --trace, --plot and --replay are written when the page's "
        "Stop or Ctrl+C ends the run");
    app.add_flag("--autopilot", line.autopilot,
                 "With --live: run the scenario's steps, so the scripted flight can be watched live")
        ->needs(live);
    app.add_option("--port", line.port, "With --live: the port to serve the page on (0: any free port)")
        ->check(WholeNumberIn(kPort))
        ->needs(live);
    app.add_option("--listen", line.listen,
                   "With --live: the address to listen on (default 127.0.0.1, this machine only; any other "
                   "address lets whoever reaches it watch the run)")
        ->needs(live);
    app.add_flag("--allow-control", line.allowControl,
                 "With --live: every connected page may fly and operate the run, not only the first")
        ->needs(live);
    app.add_option("--live-page", line.livePage, "With --live: the folder of the page's files")
        ->check(kNotEmpty)
        ->needs(live);
    app.add_option("--three", line.three, "With --live: the folder of three.module.js and three.core.js")
        ->check(kNotEmpty)
        ->needs(live);
    FlightGearLine& fg = line.flightgear;
    CLI::Option* flightgear = app.add_flag(
        "--flightgear", fg.chosen,
        "Be the host of a running FlightGear: its aircraft (flown by the user) is the tow aircraft, the gliders "
        "appear in it as multiplayer aircraft, and its add-on (flightgear/addon) shows the plug-in's menu, window, "
        "keys and notices; FlightGear quitting, going silent or Ctrl+C ends the run. Start FlightGear with "
        "--multiplay=out,30,LISTEN,OUT_PORT --multiplay=in,30,ADDRESS,IN_PORT --telnet=PROPERTY_PORT "
        "--callsign=CALLSIGN --addon=ADDON (scripts/run.sh --flightgear does it all)");
    flightgear->excludes(live);
    app.add_option("--fg-address", fg.address, "With --flightgear: the address FlightGear runs on (default 127.0.0.1)")
        ->needs(flightgear);
    app.add_option("--fg-listen", fg.listen,
                   "With --flightgear: the address FlightGear's multiplayer output is sent to (default 127.0.0.1)")
        ->needs(flightgear);
    app.add_option("--fg-out-port", fg.outputPort,
                   "With --flightgear: the port FlightGear's multiplayer output is sent to (default 5000)")
        ->check(WholeNumberIn(kFlightGearMultiplayerPort))
        ->needs(flightgear);
    app.add_option("--fg-in-port", fg.inputPort,
                   "With --flightgear: FlightGear's multiplayer input port, where the gliders go (default 5001)")
        ->check(WholeNumberIn(kFlightGearMultiplayerPort))
        ->needs(flightgear);
    app.add_option("--fg-telnet-port", fg.propertyPort,
                   "With --flightgear: FlightGear's property server port, fgfs --telnet (default 5401)")
        ->check(WholeNumberIn(kFlightGearPropertyPort))
        ->needs(flightgear);
    app.add_option("--fg-callsign", fg.callsign, "With --flightgear: the callsign of the user's aircraft (default TOW)")
        ->needs(flightgear);
    app.add_option("--airport", fg.airport,
                   "With --flightgear: the airport (ICAO ident in FlightGear's apt.dat.gz) whose runways the gliders "
                   "use; default: the one FlightGear names nearest its aircraft")
        ->needs(flightgear);
    app.add_option("--fg-type", fg.aircraftType,
                   "With --flightgear: the host type name FlightGear's aircraft is reported under (default: the "
                   "scenario's [aircraft] type, ZI-19-REV, the tow aircraft the plug-in brakes)")
        ->needs(flightgear);
    app.add_option("--fg-root", fg.fgRoot,
                   "With --flightgear: FlightGear's data folder (default /usr/share/games/flightgear)")
        ->needs(flightgear);
    app.add_option("--fgelev", fg.fgelev,
                   "With --flightgear: FlightGear's fgelev program for the ground's heights (default "
                   "/usr/games/fgelev; \"\" for flat ground at the airport's elevation)")
        ->needs(flightgear);
    app.add_option("--fg-wait", fg.waitSeconds,
                   "With --flightgear: seconds to wait for FlightGear to start answering (default 300)")
        ->check(WholeNumberIn(kFlightGearWait))
        ->needs(flightgear);
    app.add_option("--igc", line.igc,
                   "Write an IGC flight log per flight into this folder (made if missing): each glider's from "
                   "its hook-up to its stop, one for each of the tow aircraft's flights; named as loggers name "
                   "them: date, logger id, flight of the day, the next number free in the folder (no log is "
                   "replaced). Needs an airfield with a place on the Earth (latitude_deg, longitude_deg)")
        ->check(kNotEmpty);
    app.add_option("--kml", line.kml,
                   "Write the flight to this KML file for a globe viewer: a time-stamped track per object (the "
                   "time slider replays it), the moments of each glider's flight, the runways and circuit points")
        ->check(CLI::Validator([](const std::string& path) { return KmlNameProblem(path).value_or(""); }, "FILE.kml"));
    app.add_flag("--strict", line.strict,
                 "End the run with an error at the first misuse of the host contract (unknown service slot, "
                 "bad object reference, unterminated text)");
    app.add_flag("-q,--quiet", line.quiet, "Print no timeline and no progress, only the summary");
    app.add_flag("-v,--verbose", line.verbose, "Show every notice instead of the first and last of each run");
    AddSweep(app, line.sweep);
    AddSweepMerge(app, line.sweepMerge);
    try {
        app.parse(argc, argv);
        if (line.sweep.chosen) RefuseSingleRunOptions(app, "sweep", {"--data", "--plugin"});
        if (line.sweepMerge.chosen) RefuseSingleRunOptions(app, "sweep-merge", {});
        RefuseRepeatedSettings(line.settings);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }
    return std::nullopt;
}

}  // namespace simhost

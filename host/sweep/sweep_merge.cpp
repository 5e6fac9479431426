#include "sweep/sweep_merge.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "scenario/scenario_parser.h"
#include "sweep/run_rows.h"
#include "sweep/sweep_outputs.h"
#include "sweep/sweep_report.h"
#include "sweep/sweep_state.h"
#include "world/home_airfield.h"

namespace simhost {
namespace {

struct ShardFolder {
    std::filesystem::path folder;
    SweepState state;
};

std::string IdentityValue(const SweepIdentity& identity, const std::string& name) {
    for (const auto& [key, text] : identity) {
        if (key == name) return text;
    }
    throw std::invalid_argument(fmt::format("the shards' state names no {}", name));
}

// "1, 3 to 5, 9" of the missing shard numbers.
std::string NumberList(const std::vector<std::size_t>& numbers) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts.push_back(j == i ? fmt::format("{}", numbers[i]) : fmt::format("{} to {}", numbers[i], numbers[j]));
        i = j + 1;
    }
    return fmt::format("{}", fmt::join(parts, ", "));
}

// The shards by number, each once, all of one sweep.
std::vector<ShardFolder> ReadShards(const std::vector<std::filesystem::path>& folders) {
    if (folders.empty()) throw std::invalid_argument("sweep-merge: no shard folders given");
    std::map<std::size_t, ShardFolder> byNumber;
    for (const std::filesystem::path& folder : folders) {
        ShardFolder shard{folder, ReadSweepState(folder / kSweepStateFile)};
        const ShardFolder& first = byNumber.empty() ? shard : byNumber.begin()->second;
        if (shard.state.identity != first.state.identity || shard.state.shard.count != first.state.shard.count) {
            throw std::invalid_argument(
                fmt::format("{} is a shard of another sweep than {} (or of another count of "
                            "shards)",
                            folder.string(), first.folder.string()));
        }
        const RunRange expected = ShardRuns(shard.state.shard,
                                            std::stoull(IdentityValue(shard.state.identity, "runs")));
        if (shard.state.runs.begin != expected.begin || shard.state.runs.end != expected.end) {
            throw std::invalid_argument(fmt::format("{}: shard {} does not hold the runs its number says",
                                                    folder.string(), ShardText(shard.state.shard)));
        }
        const std::size_t number = shard.state.shard.index;
        if (const auto found = byNumber.find(number); found != byNumber.end()) {
            throw std::invalid_argument(fmt::format("shard {} of {} is given twice: {} and {}", number,
                                                    shard.state.shard.count, found->second.folder.string(),
                                                    folder.string()));
        }
        byNumber.emplace(number, std::move(shard));
    }
    const std::size_t count = byNumber.begin()->second.state.shard.count;
    std::vector<std::size_t> missing;
    for (std::size_t number = 1; number <= count; ++number) {
        if (byNumber.count(number) == 0) missing.push_back(number);
    }
    if (!missing.empty()) {
        throw std::invalid_argument(fmt::format("sweep-merge: shard{} {} of {} missing", missing.size() > 1 ? "s" : "",
                                                NumberList(missing), count));
    }
    std::vector<ShardFolder> shards;
    shards.reserve(byNumber.size());
    for (auto& [number, shard] : byNumber) shards.push_back(std::move(shard));
    return shards;
}

// Copies a shard's runs.csv after its header, which must be `header`.
void CopyRows(const ShardFolder& shard, const std::string& header, OutputFile& runs) {
    const std::filesystem::path path = shard.folder / kRunsFile;
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line != header) {
        throw std::invalid_argument(fmt::format("{}: not the runs of this sweep (its header differs)", path.string()));
    }
    std::uint64_t lines = 0;
    while (std::getline(file, line)) {
        runs.Write(line);
        runs.Write("\n");
        ++lines;
    }
    if (lines != shard.state.rowLines) {
        throw std::invalid_argument(
            fmt::format("{}: {} rows where its shard wrote {}", path.string(), lines, shard.state.rowLines));
    }
}

void CopyText(const std::filesystem::path& path, OutputFile& into) {
    std::ifstream file(path);
    if (!file) throw std::invalid_argument(fmt::format("{}: cannot be read", path.string()));
    for (std::string line; std::getline(file, line);) {
        into.Write(line);
        into.Write("\n");
    }
}

std::vector<std::string> VariedKeys(const SweepIdentity& identity) {
    std::vector<std::string> keys;
    for (const auto& [name, text] : identity) {
        if (name == "vary") keys.push_back(text.substr(0, text.find('=')));
    }
    return keys;
}

// The first combination's settings: each varied key at its first value.
std::vector<ScenarioSetting> FirstSettings(const SweepIdentity& identity) {
    std::vector<ScenarioSetting> settings;
    for (const auto& [name, text] : identity) {
        if (name != "vary") continue;
        const std::size_t equals = text.find('=');
        settings.push_back(ParseScenarioSetting(
            fmt::format("{}={}", text.substr(0, equals), text.substr(equals + 1, text.find(',') - equals - 1))));
    }
    return settings;
}

SweepReport ReportOf(const SweepIdentity& identity) {
    const std::string scenarioFile = IdentityValue(identity, "scenario");
    const AirfieldDatabase airfields = LoadAirfields(IdentityValue(identity, "data"));
    const Scenario scenario = LoadScenarioFile(IdentityValue(identity, "scenario_path"), airfields,
                                               FirstSettings(identity));
    SweepReport report;
    report.plot = {*FindHomeAirfield(airfields, scenario.airfield), VariedKeys(identity),
                   std::stod(IdentityValue(identity, "separation_ft")), SweepTitle(scenarioFile, scenario)};
    report.runs = std::stoull(IdentityValue(identity, "runs"));
    return report;
}

}  // namespace

int MergeSweep(const std::vector<std::filesystem::path>& shardFolders, const std::filesystem::path& outDir,
               std::FILE* out) {
    const std::vector<ShardFolder> shards = ReadShards(shardFolders);
    const SweepIdentity& identity = shards.front().state.identity;
    const SweepReport report = ReportOf(identity);
    SweepOutputs outputs = OpenSweepOutputs(outDir, false);
    fmt::print(out, "Merge of {} shards of the sweep of {}: {} runs from calendar time {}\n", shards.size(),
               IdentityValue(identity, "scenario"), report.runs, IdentityValue(identity, "first_calendar_time"));
    const std::string header = RunRowHeader(report.plot.variedKeys);
    outputs.runs->Write(header + "\n");
    SweepTally tally(report.plot.variedKeys.size());
    for (const ShardFolder& shard : shards) {
        CopyRows(shard, header, *outputs.runs);
        CopyText(shard.folder / kOutliersFile, *outputs.outliers);
        MergeTally(tally, shard.state.tally);
    }
    outputs.runs->Commit();
    outputs.outliers->Commit();
    PrintOutliers(outputs.outliers->Target(), out);
    fmt::print(out, "\n");
    FinishSweepReport(report, tally, outputs, out);
    return tally.failedRuns > 0 ? 1 : 0;
}

}  // namespace simhost

// Every scenario flown afresh against its committed reference trace
// (references/NAME.reference.csv, written by scripts/regenerate-references.sh):
// the same calendar time and the same frames traced, compared column by
// column. Times, objects, names, models and the ground flag must match
// exactly; a measured value may differ from the reference by a few units of
// its last printed digit, so a build whose rounding differs in the last bit
// still passes while any change to the flight itself fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_simhost.h"

namespace simhost {
namespace {

using testing_support::ProgramRun;
using testing_support::RunSimhost;

const std::filesystem::path kScenarios = std::filesystem::path(SIMHOST_DATA_DIR) / "scenarios";
const std::filesystem::path kReferences = SIMHOST_REFERENCE_DIR;
constexpr const char* kRegenerate = "scripts/regenerate-references.sh";

// Allowed difference per measured column; every other column must be equal.
const std::map<std::string, double> kTolerances = {
    {"north_arcsec", 0.0005}, {"east_arcsec", 0.0005},  {"altitude_ft", 0.02}, {"height_agl_ft", 0.02},
    {"pitch_rad", 0.00002},   {"heading_rad", 0.00002}, {"bank_rad", 0.00002}, {"speed_fts", 0.02},
};

using Row = std::vector<std::string>;

std::vector<Row> ReadCsv(const std::filesystem::path& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        Row row;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) row.push_back(field);
        if (!line.empty() && line.back() == ',') row.emplace_back();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> ScenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kScenarios)) {
        if (entry.path().extension() == ".toml") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where a row stands in the flight, for the message.
std::string Place(const Row& header, const Row& row) {
    std::string place;
    for (const char* column : {"time_s", "object", "name"}) {
        const auto at = std::find(header.begin(), header.end(), column);
        const auto index = static_cast<std::size_t>(at - header.begin());
        if (at != header.end() && index < row.size())
            place += std::string(place.empty() ? "" : ", ") + column + " " + row[index];
    }
    return place;
}

// The first difference between a fresh trace and its reference, or empty.
std::string FirstDifference(const std::vector<Row>& fresh, const std::vector<Row>& reference) {
    if (reference.empty()) return "the reference is empty";
    if (fresh.empty()) return "the fresh run wrote no trace";
    const Row& header = reference.front();
    if (fresh.front() != header) return "the trace's columns differ from the reference's";
    for (std::size_t r = 1; r < std::min(fresh.size(), reference.size()); ++r) {
        const Row& row = fresh[r];
        const Row& expected = reference[r];
        if (row.size() != header.size() || expected.size() != header.size()) {
            return "line " + std::to_string(r + 1) + ": a row without " + std::to_string(header.size()) + " fields";
        }
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (row[c] == expected[c]) continue;
            const auto tolerance = kTolerances.find(header[c]);
            if (tolerance != kTolerances.end() &&
                std::fabs(std::strtod(row[c].c_str(), nullptr) - std::strtod(expected[c].c_str(), nullptr)) <=
                    tolerance->second) {
                continue;
            }
            std::string message = "line " + std::to_string(r + 1) + " (" + Place(header, expected) + "): " + header[c] +
                                  " is " + row[c] + ", the reference has " + expected[c];
            if (tolerance != kTolerances.end()) message += " (tolerance " + std::to_string(tolerance->second) + ")";
            return message;
        }
    }
    if (fresh.size() != reference.size()) {
        const bool shorter = fresh.size() < reference.size();
        const Row& first = shorter ? reference[fresh.size()] : fresh[reference.size()];
        return std::string(shorter ? "the fresh trace ends before" : "the fresh trace goes on past") +
               " the reference's end, at line " + std::to_string(std::min(fresh.size(), reference.size()) + 1) + " (" +
               Place(header, first) + ")";
    }
    return {};
}

class ReferenceTraceTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceTraceTest, AFreshRunFliesAsTheReference) {
    const std::string& name = GetParam();
    const std::filesystem::path reference = kReferences / (name + ".reference.csv");
    ASSERT_TRUE(std::filesystem::exists(reference))
        << "scenario " << name << " has no reference trace " << reference.string() << ": run " << kRegenerate
        << " and commit what it writes";
    const std::filesystem::path fresh = std::filesystem::path(::testing::TempDir()) /
                                        ("reference_trace_" + name + ".csv");
    const ProgramRun run = RunSimhost({(kScenarios / (name + ".toml")).string(), "--data", SIMHOST_DATA_DIR,
                                       "--calendar-time", "1700000000", "--quiet", "--trace", fresh.string(),
                                       "--trace-every", "600"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string difference = FirstDifference(ReadCsv(fresh), ReadCsv(reference));
    EXPECT_EQ(difference, "") << "scenario " << name << " no longer flies as " << reference.string()
                              << "; if the change is meant, run " << kRegenerate << " and review the diff";
    std::filesystem::remove(fresh);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ReferenceTraceTest, ::testing::ValuesIn(ScenarioNames()),
                         [](const auto& info) { return info.param; });

// The comparison itself, on small traces.
TEST(ReferenceTraceComparison, NamesTheFirstDifferenceWithItsTimeAndObject) {
    const Row header = {"time_s", "object", "name", "altitude_ft", "on_ground"};
    const std::vector<Row> reference = {header,
                                        {"10.0000", "2", "GLD1", "420.00", "1"},
                                        {"20.0000", "2", "GLD1", "500.00", "0"}};
    EXPECT_EQ(FirstDifference(reference, reference), "");
    EXPECT_EQ(
        FirstDifference({header, {"10.0000", "2", "GLD1", "420.01", "1"}, {"20.0000", "2", "GLD1", "499.99", "0"}},
                        reference),
        "")
        << "within the altitude's tolerance";
    EXPECT_EQ(
        FirstDifference({header, {"10.0000", "2", "GLD1", "420.00", "1"}, {"20.0000", "2", "GLD1", "500.50", "0"}},
                        reference),
        "line 3 (time_s 20.0000, object 2, name GLD1): altitude_ft is 500.50, the reference has 500.00 (tolerance "
        "0.020000)");
    EXPECT_EQ(
        FirstDifference({header, {"10.0000", "2", "GLD1", "420.00", "0"}, {"20.0000", "2", "GLD1", "500.00", "0"}},
                        reference),
        "line 2 (time_s 10.0000, object 2, name GLD1): on_ground is 0, the reference has 1");
    EXPECT_EQ(FirstDifference({header, {"10.0000", "2", "GLD1", "420.00", "1"}}, reference),
              "the fresh trace ends before the reference's end, at line 3 (time_s 20.0000, object 2, name GLD1)");
    EXPECT_EQ(FirstDifference({{"time_s", "object"}}, reference), "the trace's columns differ from the reference's");
}

}  // namespace
}  // namespace simhost

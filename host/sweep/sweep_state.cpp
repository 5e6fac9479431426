#include "sweep/sweep_state.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace simhost {
namespace {

constexpr const char* kFirstLine = "simhost sweep state 1";
constexpr const char* kNone = "-";

std::string Number(const std::optional<double>& value) { return value ? fmt::format("{}", *value) : kNone; }

template <class Value, class Text>
void WriteSample(OutputFile& file, const std::string& name, const RowSample<Value>& sample, Text text) {
    const auto entries = sample.InOrder();
    file.Write(fmt::format("sample {} {} {}\n", name, sample.Seen(), entries.size()));
    for (const auto& entry : entries) file.Write(fmt::format("{} {}\n", entry.place, text(entry.value)));
}

std::string PointText(const TouchdownPoint& point) {
    return fmt::format("{} {} {} {} {}", point.north, point.east, Number(point.stopNorth), Number(point.stopEast),
                       point.onField ? 1 : 0);
}

// The reader: one line at a time, each split into words.
class StateReader {
public:
    explicit StateReader(const std::filesystem::path& path) : path_(path), file_(path) {
        if (!file_) throw std::invalid_argument(fmt::format("{}: cannot be read", path.string()));
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument(fmt::format("{}:{}: {}", path_.string(), line_, what));
    }

    // The next line; fails at the end of the file.
    std::string Line() {
        std::string text;
        if (!std::getline(file_, text)) Fail("the file ends early (an unfinished shard?)");
        ++line_;
        return text;
    }

    // The next line's words after the expected first word.
    std::vector<std::string> Words(const std::string& first, std::size_t count) {
        std::istringstream words(Line());
        std::string word;
        words >> word;
        if (word != first) Fail(fmt::format("'{}' where '{}' belongs", word, first));
        std::vector<std::string> rest;
        while (words >> word) rest.push_back(word);
        if (rest.size() != count) Fail(fmt::format("{} values after '{}' where {} belong", rest.size(), first, count));
        return rest;
    }

    template <class Number>
    Number Read(const std::string& text) {
        Number value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            Fail(fmt::format("'{}' is not a number", text));
        }
        return value;
    }

    std::optional<double> Optional(const std::string& text) {
        if (text == kNone) return std::nullopt;
        return Read<double>(text);
    }

private:
    std::filesystem::path path_;
    std::ifstream file_;
    std::size_t line_ = 0;
};

template <class Value, class Parse>
void ReadSample(StateReader& reader, const std::string& name, RowSample<Value>& sample, std::size_t valueWords,
                Parse parse) {
    const std::vector<std::string> head = reader.Words("sample", 3);
    if (head[0] != name) reader.Fail(fmt::format("sample '{}' where '{}' belongs", head[0], name));
    const auto seen = reader.Read<std::uint64_t>(head[1]);
    const auto count = reader.Read<std::size_t>(head[2]);
    if (count > sample.Capacity() || count > seen) reader.Fail("more sampled values than the sample holds");
    std::vector<typename RowSample<Value>::Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::istringstream words(reader.Line());
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.size() != 1 + valueWords) reader.Fail("a sampled value of the wrong shape");
        entries.push_back({reader.Read<std::uint64_t>(fields[0]), parse(fields)});
    }
    sample.Restore(seen, entries);
}

}  // namespace

void WriteSweepState(const SweepState& state, OutputFile& file) {
    const SweepTally& t = state.tally;
    file.Write(fmt::format("{}\n", kFirstLine));
    for (const auto& [name, text] : state.identity) file.Write(fmt::format("sweep {} {}\n", name, text));
    file.Write(fmt::format("shard {} {} {} {} {}\n", state.shard.index, state.shard.count, state.runs.begin,
                           state.runs.end, state.rowLines));
    file.Write(fmt::format("counts {} {} {} {} {} {} {}\n", t.rows, t.runsSeen, t.failedRuns, t.gliders, t.onField,
                           t.touchdowns, t.runsBelowSeparation));
    file.Write(fmt::format("extremes {} {} {} {} {}\n", Number(t.closestGlider), Number(t.closestTow),
                           Number(t.aimOnFieldMax), Number(t.aimMax), Number(t.nearestMax)));
    file.Write(fmt::format("classes {} {} {}\n", fmt::join(t.touchdownsOn, " "), fmt::join(t.outcomes, " "),
                           t.oppositeTraffic));
    const auto plain = [](double value) { return fmt::format("{}", value); };
    WriteSample(file, "aim_on_field", t.aimOnField, plain);
    WriteSample(file, "aim", t.aim, plain);
    WriteSample(file, "nearest", t.nearest, plain);
    WriteSample(file, "touchdowns", t.touchdownPoints, PointText);
    for (std::size_t i = 0; i < t.outByValue.size(); ++i) {
        file.Write(fmt::format("out_by_value {} {}\n", i, t.outByValue[i].size()));
        for (const auto& [value, count] : t.outByValue[i]) {
            file.Write(fmt::format("{} {} {}\n", value, count.out, count.gliders));
        }
    }
    file.Write("end\n");
}

SweepState ReadSweepState(const std::filesystem::path& path) {
    StateReader reader(path);
    if (reader.Line() != kFirstLine) reader.Fail("not a sweep's state file");
    SweepState state;
    std::string line = reader.Line();
    while (line.rfind("sweep ", 0) == 0) {
        const std::size_t space = line.find(' ', 6);
        if (space == std::string::npos) reader.Fail("a sweep argument without its value");
        state.identity.emplace_back(line.substr(6, space - 6), line.substr(space + 1));
        line = reader.Line();
    }
    std::istringstream shard(line);
    std::string word;
    shard >> word >> state.shard.index >> state.shard.count >> state.runs.begin >> state.runs.end >> state.rowLines;
    if (word != "shard" || !shard || state.shard.index < 1 || state.shard.index > state.shard.count ||
        state.runs.end < state.runs.begin) {
        reader.Fail("not a shard line");
    }
    std::size_t variedCount = 0;
    for (const auto& [name, text] : state.identity) variedCount += name == "vary" ? 1 : 0;
    state.tally = SweepTally(variedCount);
    SweepTally& t = state.tally;
    const std::vector<std::string> counts = reader.Words("counts", 7);
    std::uint64_t* countFields[] = {&t.rows,    &t.runsSeen,   &t.failedRuns,         &t.gliders,
                                    &t.onField, &t.touchdowns, &t.runsBelowSeparation};
    for (std::size_t i = 0; i < counts.size(); ++i) *countFields[i] = reader.Read<std::uint64_t>(counts[i]);
    const std::vector<std::string> extremes = reader.Words("extremes", 5);
    std::optional<double>* extremeFields[] = {&t.closestGlider, &t.closestTow, &t.aimOnFieldMax, &t.aimMax,
                                              &t.nearestMax};
    for (std::size_t i = 0; i < extremes.size(); ++i) *extremeFields[i] = reader.Optional(extremes[i]);
    // The landing classes (landing_outcome.h) and the opposite-direction
    // traffic: three touchdown places, four outcomes, one count.
    const std::vector<std::string> classes = reader.Words("classes", 8);
    for (std::size_t i = 0; i < t.touchdownsOn.size(); ++i) t.touchdownsOn[i] = reader.Read<std::uint64_t>(classes[i]);
    for (std::size_t i = 0; i < t.outcomes.size(); ++i) t.outcomes[i] = reader.Read<std::uint64_t>(classes[3 + i]);
    t.oppositeTraffic = reader.Read<std::uint64_t>(classes[7]);
    const auto plain = [&reader](const std::vector<std::string>& fields) { return reader.Read<double>(fields[1]); };
    ReadSample(reader, "aim_on_field", t.aimOnField, 1, plain);
    ReadSample(reader, "aim", t.aim, 1, plain);
    ReadSample(reader, "nearest", t.nearest, 1, plain);
    ReadSample(reader, "touchdowns", t.touchdownPoints, 5, [&reader](const std::vector<std::string>& fields) {
        return TouchdownPoint{reader.Read<double>(fields[1]), reader.Read<double>(fields[2]),
                              reader.Optional(fields[3]), reader.Optional(fields[4]), fields[5] == "1"};
    });
    for (std::size_t i = 0; i < variedCount; ++i) {
        const std::vector<std::string> head = reader.Words("out_by_value", 2);
        if (reader.Read<std::size_t>(head[0]) != i) reader.Fail("the varied keys out of order");
        const auto values = reader.Read<std::size_t>(head[1]);
        for (std::size_t v = 0; v < values; ++v) {
            std::istringstream words(reader.Line());
            std::string value, out, gliders;
            words >> value >> out >> gliders;
            t.outByValue[i][reader.Read<double>(value)] = {reader.Read<std::uint64_t>(out),
                                                           reader.Read<std::uint64_t>(gliders)};
        }
    }
    if (reader.Line() != "end") reader.Fail("'end' expected");
    return state;
}

}  // namespace simhost

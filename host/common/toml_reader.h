// Reading the host's TOML documents (scenarios, the airfield database,
// window and model files) with errors that name the file and line.
#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

namespace simhost {

// A document that could not be read: every line says file:line: problem.
class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const std::string& message) : std::runtime_error(message) {}
};

// Collects the problems of one document.
class DocumentProblems {
public:
    explicit DocumentProblems(std::string source) : source_(std::move(source)) {}

    void Add(const toml::node* at, const std::string& message);
    void AddAtLine(std::uint32_t line, const std::string& message);
    bool Empty() const { return messages_.empty(); }

    // Throws a DocumentError listing every problem, if there is any.
    void ThrowIfAny() const;

    const std::string& Source() const { return source_; }

private:
    std::string source_;
    std::vector<std::string> messages_;
};

// Parses a file or a text; a syntax error, a file that is not a regular
// one (a pipe, a device) or an empty file throws DocumentError.
toml::table ParseTomlFile(const std::string& path);
toml::table ParseTomlText(std::string_view text, const std::string& sourceName);

// The values a number may take: from `low` to `high`, both included unless
// `aboveLow` leaves `low` out ("more than"); never nan or infinite.
struct Range {
    double low;
    double high;
    std::string_view unit = {};
    bool aboveLow = false;

    bool Holds(double value) const { return (aboveLow ? value > low : value >= low) && value <= high; }
    // "1 to 1000 frames per second", "more than 0 and at most 10"
    std::string Text() const;
};

// A range whose low end is left out: more than `low`, at most `high`.
constexpr Range Above(double low, double high, std::string_view unit = {}) { return {low, high, unit, true}; }

// The text of a string node, or nothing with a problem recorded at it (`what`
// names it: "[model]: 'type'") when it is no string or holds a control
// character: a text from a file goes into the timeline, the KML document and
// the pictures, where a control character would forge lines, send a terminal
// escape sequences or make the document ill-formed.
std::optional<std::string> TextOf(const toml::node& node, const std::string& what, DocumentProblems& problems);

// Typed access to one table's keys; wrong types and numbers outside their
// range are recorded as problems.
class TableReader {
public:
    TableReader(const toml::table& table, std::string context, DocumentProblems& problems);

    bool Has(std::string_view key) const;
    // A number within `range` (a whole number is taken as well).
    std::optional<double> Number(std::string_view key, const Range& range);
    // A number kept in single precision: `range` holds for the value as
    // narrowed (1e-50 is "more than 0" but is 0 as a float).
    std::optional<float> Float(std::string_view key, const Range& range);
    // A whole number within `range`.
    std::optional<std::int64_t> Integer(std::string_view key, const Range& range);
    std::optional<std::string> String(std::string_view key);
    std::optional<bool> Boolean(std::string_view key);
    const toml::table* Table(std::string_view key);
    const toml::array* Array(std::string_view key);

    // Records a problem for a required key that is missing.
    void Require(std::string_view key);
    // Records a problem for every key not in `allowed`.
    void RejectUnknownKeys(std::initializer_list<std::string_view> allowed);
    // Records a problem at the key (or at the table when it is absent).
    void Problem(std::string_view key, const std::string& message);

    const toml::table& Node() const { return table_; }
    const std::string& Context() const { return context_; }
    DocumentProblems& Problems() { return problems_; }

private:
    const toml::node* At(std::string_view key) const;

    const toml::table& table_;
    std::string context_;
    DocumentProblems& problems_;
};

}  // namespace simhost

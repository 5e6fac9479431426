#include "common/toml_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "common/visible_text.h"
#include "kit/file_kind.h"
#include <fmt/ranges.h>

namespace simhost {

std::string Range::Text() const {
    const std::string numbers = aboveLow ? fmt::format("more than {} and at most {}", low, high)
                                         : fmt::format("{} to {}", low, high);
    return unit.empty() ? numbers : fmt::format("{} {}", numbers, unit);
}

void DocumentProblems::Add(const toml::node* at, const std::string& message) {
    AddAtLine(at != nullptr ? at->source().begin.line : 0, message);
}

void DocumentProblems::AddAtLine(std::uint32_t line, const std::string& message) {
    if (line == 0) {
        messages_.push_back(fmt::format("{}: {}", source_, message));
    } else {
        messages_.push_back(fmt::format("{}:{}: {}", source_, line, message));
    }
}

void DocumentProblems::ThrowIfAny() const {
    if (messages_.empty()) return;
    throw DocumentError(fmt::format("{}", fmt::join(messages_, "\n")));
}

namespace {

// An error toml++ places at line 0, such as a file it could not open, is
// reported without a line number.
DocumentError SyntaxError(const toml::parse_error& error, const std::string& sourceName) {
    const toml::source_index line = error.source().begin.line;
    if (line == 0) return DocumentError(fmt::format("{}: {}", sourceName, error.description()));
    return DocumentError(fmt::format("{}:{}: {}", sourceName, line, error.description()));
}

}  // namespace

std::optional<std::string> TextOf(const toml::node& node, const std::string& what, DocumentProblems& problems) {
    if (!node.is_string()) {
        problems.Add(&node, what + " must be a text in quotes");
        return std::nullopt;
    }
    std::string text = *node.value<std::string>();
    if (const auto control = FirstControlCharacter(text)) {
        problems.Add(&node,
                     fmt::format("{} holds the control character U+{:04X}; a text may hold none", what, *control));
        return std::nullopt;
    }
    return text;
}

toml::table ParseTomlFile(const std::string& path) {
    // A pipe or a device would block or never end, a file of /proc reads
    // as something else each time; an empty file is no document at all.
    if (const auto kind = thermix::kit::NotADataFile(path))
        throw DocumentError(fmt::format("{}: not a regular file: {}", path, *kind));
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, statusError) == 0 &&
        !statusError) {
        throw DocumentError(fmt::format("{}: the file is empty", path));
    }
    try {
        return toml::parse_file(path);
    } catch (const toml::parse_error& error) {
        throw SyntaxError(error, path);
    }
}

toml::table ParseTomlText(std::string_view text, const std::string& sourceName) {
    try {
        return toml::parse(text, sourceName);
    } catch (const toml::parse_error& error) {
        throw SyntaxError(error, sourceName);
    }
}

TableReader::TableReader(const toml::table& table, std::string context, DocumentProblems& problems)
    : table_(table), context_(std::move(context)), problems_(problems) {}

const toml::node* TableReader::At(std::string_view key) const { return table_.get(key); }

bool TableReader::Has(std::string_view key) const { return At(key) != nullptr; }

std::optional<double> TableReader::Number(std::string_view key, const Range& range) {
    const toml::node* node = At(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_number()) {
        Problem(key, "must be a number: " + range.Text());
        return std::nullopt;
    }
    // A whole number is compared as it is written: beyond 2^53 it has no
    // double of its own (and toml++ gives none), but every range lies well
    // within that, so its nearest double is outside the range as well.
    if (const auto whole = node->value_exact<std::int64_t>()) {
        if (!range.Holds(static_cast<double>(*whole))) {
            Problem(key, fmt::format("must be {} (not {})", range.Text(), *whole));
            return std::nullopt;
        }
        return static_cast<double>(*whole);
    }
    const double value = *node->value_exact<double>();
    if (!range.Holds(value)) {
        Problem(key, fmt::format("must be {} (not {})", range.Text(), value));
        return std::nullopt;
    }
    return value;
}

std::optional<float> TableReader::Float(std::string_view key, const Range& range) {
    const auto value = Number(key, range);
    if (!value) return std::nullopt;
    const auto narrowed = static_cast<float>(*value);
    if (!range.Holds(narrowed)) {
        Problem(key,
                fmt::format("must be {} (not {}, which is {} in single precision)", range.Text(), *value, narrowed));
        return std::nullopt;
    }
    return narrowed;
}

std::optional<std::int64_t> TableReader::Integer(std::string_view key, const Range& range) {
    const toml::node* node = At(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_integer()) {
        Problem(key, "must be a whole number: " + range.Text());
        return std::nullopt;
    }
    const std::int64_t value = *node->value_exact<std::int64_t>();
    if (!range.Holds(static_cast<double>(value))) {
        Problem(key, fmt::format("must be {} (not {})", range.Text(), value));
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> TableReader::String(std::string_view key) {
    const toml::node* node = At(key);
    if (node == nullptr) return std::nullopt;
    return TextOf(*node, fmt::format("{}: '{}'", context_, VisibleText(key)), problems_);
}

std::optional<bool> TableReader::Boolean(std::string_view key) {
    const toml::node* node = At(key);
    if (node == nullptr) return std::nullopt;
    if (!node->is_boolean()) {
        Problem(key, "must be true or false");
        return std::nullopt;
    }
    return node->value<bool>();
}

const toml::table* TableReader::Table(std::string_view key) {
    const toml::node* node = At(key);
    if (node == nullptr) return nullptr;
    if (!node->is_table()) {
        Problem(key, "must be a table");
        return nullptr;
    }
    return node->as_table();
}

const toml::array* TableReader::Array(std::string_view key) {
    const toml::node* node = At(key);
    if (node == nullptr) return nullptr;
    if (!node->is_array()) {
        Problem(key, "must be a list");
        return nullptr;
    }
    return node->as_array();
}

void TableReader::Require(std::string_view key) {
    if (!Has(key)) problems_.Add(&table_, fmt::format("{}: missing '{}'", context_, key));
}

void TableReader::RejectUnknownKeys(std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, node] : table_) {
        const std::string_view name = key.str();
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
            problems_.Add(&node, fmt::format("{}: unknown key '{}' (known: {})", context_, VisibleText(name),
                                             fmt::join(allowed, ", ")));
        }
    }
}

void TableReader::Problem(std::string_view key, const std::string& message) {
    const toml::node* node = At(key);
    problems_.Add(node != nullptr ? node : &table_, fmt::format("{}: '{}' {}", context_, key, message));
}

}  // namespace simhost

#include "ui/window_file.h"

#include <map>

#include <fmt/format.h>

#include "common/toml_reader.h"
#include "ui/tag_text.h"

namespace simhost {
namespace {

// The line where each tag of the window was first given: the plug-in and
// the scenario find a popup or button by its tag, so a second one of the
// same tag could never be reached.
using TagLines = std::map<thermix::Tag, std::uint32_t>;

thermix::Tag ReadTag(TableReader& reader, TagLines& seen) {
    reader.Require("tag");
    const std::string text = reader.String("tag").value_or("????");
    const auto tag = TagFromText(text);
    if (!tag) reader.Problem("tag", "must be exactly four characters");
    const toml::node* node = reader.Node().get("tag");
    if (tag && node != nullptr) {
        const auto [first, added] = seen.emplace(*tag, node->source().begin.line);
        if (!added) reader.Problem("tag", fmt::format("\"{}\" is given twice (first on line {})", text, first->second));
    }
    return tag.value_or(0);
}

std::vector<std::string> ReadLines(TableReader& reader) {
    std::vector<std::string> lines;
    if (const toml::array* array = reader.Array("lines")) {
        for (const toml::node& line : *array) {
            if (auto text = TextOf(line, reader.Context() + ": each line", reader.Problems())) {
                lines.push_back(*std::move(text));
            }
        }
    }
    return lines;
}

template <class Visit>
void ForEachTable(TableReader& reader, std::string_view key, Visit visit) {
    const toml::array* array = reader.Array(key);
    if (array == nullptr) return;
    for (const toml::node& node : *array) {
        if (!node.is_table()) {
            reader.Problems().Add(&node, fmt::format("each {} must be a table", key));
            continue;
        }
        TableReader item(*node.as_table(), std::string(key), reader.Problems());
        visit(item);
    }
}

WindowTemplate ReadWindowTemplate(const toml::table& document, const std::string& source) {
    DocumentProblems problems(source);
    TableReader reader(document, "window", problems);
    reader.RejectUnknownKeys({"format", "title", "popup", "button"});
    reader.Require("format");
    reader.Require("title");
    if (reader.String("format").value_or(kWindowFormat) != kWindowFormat) {
        reader.Problem("format", std::string("must be \"") + kWindowFormat + "\"");
    }
    WindowTemplate window;
    window.title = reader.String("title").value_or("");
    TagLines tags;
    ForEachTable(reader, "popup", [&window, &tags](TableReader& popup) {
        popup.RejectUnknownKeys({"tag", "label", "lines"});
        PopupTemplate entry;
        entry.tag = ReadTag(popup, tags);
        entry.label = popup.String("label").value_or("");
        entry.lines = ReadLines(popup);
        window.popups.push_back(std::move(entry));
    });
    ForEachTable(reader, "button", [&window, &tags](TableReader& button) {
        button.RejectUnknownKeys({"tag", "label"});
        ButtonTemplate entry;
        entry.tag = ReadTag(button, tags);
        entry.label = button.String("label").value_or("");
        window.buttons.push_back(std::move(entry));
    });
    problems.ThrowIfAny();
    return window;
}

}  // namespace

WindowTemplate LoadWindowTemplate(const std::string& path) { return ReadWindowTemplate(ParseTomlFile(path), path); }

WindowTemplate ParseWindowTemplateText(std::string_view text, const std::string& sourceName) {
    return ReadWindowTemplate(ParseTomlText(text, sourceName), sourceName);
}

}  // namespace simhost

#include "ui/window_file.h"

#include <fmt/format.h>

#include "common/toml_reader.h"
#include "ui/tag_text.h"

namespace simhost {
namespace {

thermix::Tag ReadTag(TableReader& reader) {
    reader.Require("tag");
    const std::string text = reader.String("tag").value_or("????");
    const auto tag = TagFromText(text);
    if (!tag) reader.Problem("tag", "must be exactly four characters");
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

}  // namespace

WindowTemplate LoadWindowTemplate(const std::string& path) {
    const toml::table document = ParseTomlFile(path);
    DocumentProblems problems(path);
    TableReader reader(document, "window", problems);
    reader.RejectUnknownKeys({"format", "title", "popup", "button"});
    reader.Require("format");
    reader.Require("title");
    if (reader.String("format").value_or(kWindowFormat) != kWindowFormat) {
        reader.Problem("format", std::string("must be \"") + kWindowFormat + "\"");
    }
    WindowTemplate window;
    window.title = reader.String("title").value_or("");
    ForEachTable(reader, "popup", [&window](TableReader& popup) {
        popup.RejectUnknownKeys({"tag", "label", "lines"});
        PopupTemplate entry;
        entry.tag = ReadTag(popup);
        entry.label = popup.String("label").value_or("");
        entry.lines = ReadLines(popup);
        window.popups.push_back(std::move(entry));
    });
    ForEachTable(reader, "button", [&window](TableReader& button) {
        button.RejectUnknownKeys({"tag", "label"});
        ButtonTemplate entry;
        entry.tag = ReadTag(button);
        entry.label = button.String("label").value_or("");
        window.buttons.push_back(std::move(entry));
    });
    problems.ThrowIfAny();
    return window;
}

}  // namespace simhost

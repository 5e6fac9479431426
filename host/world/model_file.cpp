#include "world/model_file.h"

#include <cctype>

#include "common/toml_reader.h"
#include "world/file_ranges.h"

namespace simhost {

bool IsColourText(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
    }
    return true;
}

namespace {

ObjectModel ReadObjectModel(const toml::table& document, const std::string& source) {
    DocumentProblems problems(source);
    TableReader reader(document, "model", problems);
    reader.RejectUnknownKeys({"format", "type", "size_factor", "colour", "description"});
    for (const char* key : {"format", "type", "size_factor", "colour"}) reader.Require(key);
    ObjectModel model;
    const std::string format = reader.String("format").value_or(kModelFormat);
    if (format != kModelFormat) reader.Problem("format", std::string("must be \"") + kModelFormat + "\"");
    model.typeName = reader.String("type").value_or("");
    if (model.typeName.empty() && reader.Has("type")) reader.Problem("type", "must not be empty");
    model.sizeFactor = reader.Float("size_factor", kSizeFactor).value_or(1.0f);
    model.colour = reader.String("colour").value_or("#000000");
    if (!IsColourText(model.colour)) reader.Problem("colour", "must be \"#rrggbb\"");
    problems.ThrowIfAny();
    return model;
}

}  // namespace

ObjectModel LoadObjectModel(const std::string& path) { return ReadObjectModel(ParseTomlFile(path), path); }

ObjectModel ParseObjectModelText(std::string_view text, const std::string& sourceName) {
    return ReadObjectModel(ParseTomlText(text, sourceName), sourceName);
}

}  // namespace simhost

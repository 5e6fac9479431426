#include "pictures/replay_page.h"

#include <string_view>

#include "pictures/flight_plot.h"
#include "pictures/replay_data.h"
#include "pictures/replay_template_bytes.h"

namespace simhost {
namespace {

constexpr std::string_view kPlaceholder = "/*FLIGHT-DATA*/null";

std::string_view Template() { return {reinterpret_cast<const char*>(kReplayTemplateBytes), kReplayTemplateBytesSize}; }

// JSON inside a script element: "</script" would end the element and
// "<!--" would change how it is read, so every "<" (only ever inside a
// string) is written as its escape. The text between them is appended
// whole.
void AppendScriptSafe(std::string& out, std::string_view json) {
    std::size_t from = 0;
    for (std::size_t at = json.find('<'); at != std::string_view::npos; at = json.find('<', from)) {
        out += json.substr(from, at - from);
        out += "\\u003c";
        from = at + 1;
    }
    out += json.substr(from);
}

}  // namespace

std::string ReplayPageText(const FlightRecord& record) {
    const std::string_view page = Template();
    const std::size_t at = page.find(kPlaceholder);
    if (at == std::string_view::npos) throw PictureError("the replay page template has no data placeholder");
    const std::string json = ReplayDataOf(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string text;
    text.reserve(page.size() + json.size());
    text += page.substr(0, at);
    AppendScriptSafe(text, json);
    text += page.substr(at + kPlaceholder.size());
    return text;
}

void WriteReplayPage(const FlightRecord& record, OutputFile& file) { file.Write(ReplayPageText(record)); }

void WriteReplayPage(const FlightRecord& record, const std::filesystem::path& path) {
    OutputFile file(path);
    WriteReplayPage(record, file);
    file.Commit();
}

}  // namespace simhost

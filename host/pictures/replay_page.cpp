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
// string) is written as its escape.
std::string ScriptSafe(const std::string& json) {
    std::string safe;
    safe.reserve(json.size());
    for (const char c : json) {
        if (c == '<') {
            safe += "\\u003c";
        } else {
            safe += c;
        }
    }
    return safe;
}

}  // namespace

std::string ReplayPageText(const FlightRecord& record) {
    const std::string_view page = Template();
    const std::size_t at = page.find(kPlaceholder);
    if (at == std::string_view::npos) throw PictureError("the replay page template has no data placeholder");
    std::string text(page.substr(0, at));
    text += ScriptSafe(ReplayDataOf(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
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

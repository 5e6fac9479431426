// The replay page: the template (replay_template.html, embedded at build
// time) with the flight's data put in place of its placeholder.
#pragma once

#include <filesystem>
#include <string>

#include "pictures/flight_record.h"

namespace simhost {

std::string ReplayPageText(const FlightRecord& record);

// Throws PictureError when the file cannot be written.
void WriteReplayPage(const FlightRecord& record, const std::filesystem::path& path);

}  // namespace simhost

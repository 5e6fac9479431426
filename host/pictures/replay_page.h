// The replay page: the template (replay_template.html, embedded at build
// time) with the flight's data put in place of its placeholder.
#pragma once

#include <filesystem>
#include <string>

#include "common/output_file.h"
#include "record/flight_record.h"

namespace simhost {

std::string ReplayPageText(const FlightRecord& record);

// Writes the page into `file`, which the caller commits. Throws
// OutputError when the file cannot be written.
void WriteReplayPage(const FlightRecord& record, OutputFile& file);
// The same into a file of its own, committed when complete.
void WriteReplayPage(const FlightRecord& record, const std::filesystem::path& path);

}  // namespace simhost

// The picture files a run was asked for: checked before the run, so that
// a long run is not flown for a file that cannot be written, and written
// after it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "record/flight_record.h"

namespace simhost {

struct PictureFiles {
    std::filesystem::path plot;    // empty: none
    std::filesystem::path replay;  // empty: none

    bool Any() const { return !plot.empty() || !replay.empty(); }
};

// Why a plot cannot be written at `path` (its extension, its folder), or
// nothing.
std::optional<std::string> PlotPathProblem(const std::filesystem::path& path);
// The same for a replay page, which must end in .html or .htm.
std::optional<std::string> ReplayPathProblem(const std::filesystem::path& path);

struct PicturesWritten {
    std::vector<std::string> written;  // "plot written to FILE"
    std::vector<std::string> errors;   // one per picture that could not be written
};

// The files opened for the pictures (not owned; null: none).
struct PictureOutputs {
    OutputFile* plot = nullptr;
    OutputFile* replay = nullptr;
};

// Writes and commits every picture asked for, each even when another fails.
PicturesWritten WritePictures(const FlightRecord& record, const PictureOutputs& outputs);

}  // namespace simhost

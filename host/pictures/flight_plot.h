// The flight plot: the map, the height chart and the legend on one page,
// written as PNG or SVG by the file's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/output_file.h"
#include "record/flight_record.h"

namespace simhost {

enum class PlotFormat { kPng, kSvg };

// A picture that could not be made or written; the message says why.
class PictureError : public std::runtime_error {
public:
    explicit PictureError(const std::string& message) : std::runtime_error(message) {}
};

// The format a file name asks for by its extension (".png" or ".svg", in
// any case), or nothing.
std::optional<PlotFormat> PlotFormatOf(const std::filesystem::path& path);

// False in a build without Cairo, whose WriteFlightPlot throws PictureError.
bool PlotsAvailable();

// Draws the plot into `file` in the format its target's extension names.
// Throws PictureError for an unknown extension or a picture that cannot be
// made, OutputError when the file cannot be written; the caller commits.
void WriteFlightPlot(const FlightRecord& record, OutputFile& file);
// The same into a file of its own, committed when complete.
void WriteFlightPlot(const FlightRecord& record, const std::filesystem::path& path);

}  // namespace simhost

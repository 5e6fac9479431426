// The plot's file formats, told by the file name's extension.
#include "common/file_extension.h"
#include "pictures/flight_plot.h"

namespace simhost {

std::optional<PlotFormat> PlotFormatOf(const std::filesystem::path& path) {
    const std::string extension = LowercaseExtension(path);
    if (extension == ".png") return PlotFormat::kPng;
    if (extension == ".svg") return PlotFormat::kSvg;
    return std::nullopt;
}

}  // namespace simhost

// The plot's file formats, told by the file name's extension.
#include <algorithm>
#include <cctype>

#include "pictures/flight_plot.h"

namespace simhost {

std::string LowercaseExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::optional<PlotFormat> PlotFormatOf(const std::filesystem::path& path) {
    const std::string extension = LowercaseExtension(path);
    if (extension == ".png") return PlotFormat::kPng;
    if (extension == ".svg") return PlotFormat::kSvg;
    return std::nullopt;
}

}  // namespace simhost

#include "pictures/picture_files.h"

#include <system_error>

#include <fmt/format.h>

#include "common/file_extension.h"
#include "pictures/flight_plot.h"
#include "pictures/replay_page.h"

namespace simhost {
namespace {

std::optional<std::string> FolderProblem(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return fmt::format("{} is a folder", path.string());
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (!std::filesystem::is_directory(folder, error)) {
        return fmt::format("the folder {} of {} does not exist", folder.string(), path.string());
    }
    return std::nullopt;
}

bool EndsInHtml(const std::filesystem::path& path) {
    const std::string extension = LowercaseExtension(path);
    return extension == ".html" || extension == ".htm";
}

template <class Write>
void WriteOne(const char* what, OutputFile* file, Write write, PicturesWritten& result) {
    if (file == nullptr) return;
    try {
        write(*file);
        file->Commit();
        result.written.push_back(fmt::format("{} written to {}", what, file->Target().string()));
    } catch (const PictureError& error) {
        result.errors.emplace_back(error.what());
    } catch (const OutputError& error) {
        result.errors.emplace_back(error.what());
    }
}

}  // namespace

std::optional<std::string> PlotPathProblem(const std::filesystem::path& path) {
    if (!PlotsAvailable()) {
        return fmt::format("{}: this simhost is built without Cairo and draws no plots (--replay works)",
                           path.string());
    }
    if (!PlotFormatOf(path)) {
        return fmt::format("{}: a plot's file name must end in .png or .svg", path.string());
    }
    return FolderProblem(path);
}

std::optional<std::string> ReplayPathProblem(const std::filesystem::path& path) {
    if (!EndsInHtml(path)) return fmt::format("{}: a replay's file name must end in .html or .htm", path.string());
    return FolderProblem(path);
}

PicturesWritten WritePictures(const FlightRecord& record, const PictureOutputs& outputs) {
    PicturesWritten result;
    WriteOne(
        "plot", outputs.plot, [&](OutputFile& file) { WriteFlightPlot(record, file); }, result);
    WriteOne(
        "replay", outputs.replay, [&](OutputFile& file) { WriteReplayPage(record, file); }, result);
    return result;
}

}  // namespace simhost

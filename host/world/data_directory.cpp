#include "world/data_directory.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "kit/file_kind.h"

namespace simhost {

std::optional<std::string> RefusedFileName(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
        return "contains a path separator";
    }
    if (name.find("..") != std::string_view::npos) return "contains \"..\"";
    return std::nullopt;
}

DataDirectory::DataDirectory(std::filesystem::path root, std::set<std::string> withheld)
    : root_(std::move(root)), withheld_(std::move(withheld)) {}

std::filesystem::path DataDirectory::Resolve(std::string_view name) const {
    if (const auto reason = RefusedFileName(name)) {
        throw std::invalid_argument(fmt::format("file name \"{}\" refused: it {}", name, *reason));
    }
    std::filesystem::path path = root_ / std::string(name);
    if (withheld_.count(std::string(name)) == 0) {
        if (const auto kind = thermix::kit::NotADataFile(path)) {
            throw std::runtime_error(fmt::format("{} is {}, not a data file", path.string(), *kind));
        }
    }
    if (withheld_.count(std::string(name)) != 0 || !std::filesystem::is_regular_file(path)) {
        throw std::runtime_error(fmt::format("{} not found", path.string()));
    }
    // A link may point elsewhere in the folder, but not out of it.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    const std::filesystem::path folder = std::filesystem::canonical(root_, error);
    if (error || target.parent_path() != folder) {
        throw std::invalid_argument(
            fmt::format("file name \"{}\" refused: it leads out of the folder {}", name, root_.string()));
    }
    return path;
}

}  // namespace simhost

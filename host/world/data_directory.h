// The folder of files the plug-in may name (model files, window files).
// Only plain names inside it are looked up.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace simhost {

// The subfolder of simhost's data folder that holds the files the plug-in
// names; the airfields and the scenarios sit beside it.
inline constexpr const char* kPluginFilesFolder = "plugin";

// Why a name the plug-in passed is refused, or nothing when it is a plain
// file name: no path separator, no "..", not empty.
std::optional<std::string> RefusedFileName(std::string_view name);

class DataDirectory {
public:
    explicit DataDirectory(std::filesystem::path root, std::set<std::string> withheld = {});

    // The path of a plain file name inside the folder. Throws
    // std::invalid_argument for a refused name or a link that leads out of
    // the folder, and std::runtime_error for a file that is not there (or
    // is withheld by the scenario).
    std::filesystem::path Resolve(std::string_view name) const;

private:
    std::filesystem::path root_;
    std::set<std::string> withheld_;
};

}  // namespace simhost

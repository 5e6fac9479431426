// The files a run is asked to write, checked before anything starts: an
// output may not overwrite an input of the run (the scenario, the plug-in,
// anything in the data folder) nor another output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

class OutputTargets {
public:
    // `inputs` are files the run reads; nothing may be written inside
    // `dataFolder`.
    OutputTargets(std::vector<std::filesystem::path> inputs, std::filesystem::path dataFolder);

    // Takes `target` for an output (`what`, e.g. "--trace"), or says why
    // it cannot be one.
    std::optional<std::string> Claim(const std::string& what, const std::filesystem::path& target);

private:
    struct Claimed {
        std::string what;
        std::filesystem::path path;
    };

    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path dataFolder_;
    std::vector<Claimed> claimed_;
};

}  // namespace simhost

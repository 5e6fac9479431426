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
    // Takes `file` as written by `what` outside the run's own outputs (a
    // standard stream sent to a file), so that no output is the same file.
    void Hold(const std::string& what, const std::filesystem::path& file);

    // Keeps the names ending in `extension` (".igc", in lower case: names
    // match in any case) directly in
    // `folder` for the outputs of `what` alone: outputs whose names follow
    // from the run (the IGC logs), so that an input or another output named
    // like one is refused before the run rather than after it. Says why
    // not when an input or an output claimed already has such a name.
    std::optional<std::string> Reserve(const std::string& what, const std::filesystem::path& folder,
                                       const std::string& extension);

private:
    struct Claimed {
        std::string what;
        std::filesystem::path path;
    };

    struct Reserved {
        std::string what;
        std::filesystem::path folder;
        std::string extension;
    };

    std::optional<std::string> ReservedProblem(const std::string& what, const std::filesystem::path& target) const;

    std::vector<std::filesystem::path> inputs_;
    std::filesystem::path dataFolder_;
    std::vector<Claimed> claimed_;
    std::vector<Reserved> reserved_;
};

}  // namespace simhost

#include "common/output_targets.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

namespace simhost {
namespace {

// The path with every link and "." or ".." that exists resolved.
std::filesystem::path Resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::absolute(path).lexically_normal() : resolved;
}

// The same file: one path, or two names of one existing file (a hard link).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (Resolved(a) == Resolved(b)) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::filesystem::path resolvedFolder = Resolved(folder);
    const std::filesystem::path resolvedPath = Resolved(path);
    const auto folderEnd =
        std::mismatch(resolvedFolder.begin(), resolvedFolder.end(), resolvedPath.begin(), resolvedPath.end()).first;
    return folderEnd == resolvedFolder.end();
}

}  // namespace

OutputTargets::OutputTargets(std::vector<std::filesystem::path> inputs, std::filesystem::path dataFolder)
    : inputs_(std::move(inputs)), dataFolder_(std::move(dataFolder)) {}

std::optional<std::string> OutputTargets::Claim(const std::string& what, const std::filesystem::path& target) {
    for (const std::filesystem::path& input : inputs_) {
        if (SameFile(target, input)) {
            return fmt::format("{} {} would overwrite the input {}", what, target.string(), input.string());
        }
    }
    if (!dataFolder_.empty() && Inside(target, dataFolder_)) {
        return fmt::format("{} {} lies in the data folder {}; write it elsewhere", what, target.string(),
                           dataFolder_.string());
    }
    for (const Claimed& other : claimed_) {
        if (SameFile(target, other.path)) {
            return fmt::format("{} {} is the same file as {} {}", what, target.string(), other.what,
                               other.path.string());
        }
    }
    claimed_.push_back({what, target});
    return std::nullopt;
}

}  // namespace simhost

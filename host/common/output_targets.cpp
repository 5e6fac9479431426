#include "common/output_targets.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "common/file_extension.h"
#include "common/output_path.h"

namespace simhost {
namespace {

// The path with every link and "." or ".." resolved, as an output is written.
std::filesystem::path Resolved(const std::filesystem::path& path) { return ResolveOutputPath(path).path; }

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

// `path` names a file directly in `folder` whose name ends in `extension`.
bool NamedLike(const std::filesystem::path& path, const std::filesystem::path& folder, const std::string& extension) {
    const std::filesystem::path resolved = Resolved(path);
    return resolved.parent_path() == Resolved(folder) && LowercaseExtension(resolved) == extension;
}

std::string NamedLikeProblem(const std::string& kind, const std::filesystem::path& path, const std::string& owner,
                             const std::filesystem::path& folder, const std::string& extension) {
    return fmt::format("{} {} is named like the files ({}) that {} writes into {}; name it otherwise", kind,
                       path.string(), extension, owner, folder.string());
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
    if (auto problem = ReservedProblem(what, target)) return problem;
    for (const Claimed& other : claimed_) {
        if (SameFile(target, other.path)) {
            return fmt::format("{} {} is the same file as {} {}", what, target.string(), other.what,
                               other.path.string());
        }
    }
    claimed_.push_back({what, target});
    return std::nullopt;
}

void OutputTargets::Hold(const std::string& what, const std::filesystem::path& file) {
    claimed_.push_back({what, file});
}

std::optional<std::string> OutputTargets::Reserve(const std::string& what, const std::filesystem::path& folder,
                                                  const std::string& extension) {
    for (const std::filesystem::path& input : inputs_) {
        if (NamedLike(input, folder, extension)) return NamedLikeProblem("the input", input, what, folder, extension);
    }
    for (const Claimed& other : claimed_) {
        if (NamedLike(other.path, folder, extension)) {
            return NamedLikeProblem(other.what, other.path, what, folder, extension);
        }
    }
    reserved_.push_back({what, folder, extension});
    return std::nullopt;
}

std::optional<std::string> OutputTargets::ReservedProblem(const std::string& what,
                                                          const std::filesystem::path& target) const {
    for (const Reserved& reserved : reserved_) {
        if (reserved.what != what && NamedLike(target, reserved.folder, reserved.extension)) {
            return NamedLikeProblem(what, target, reserved.what, reserved.folder, reserved.extension);
        }
    }
    return std::nullopt;
}

}  // namespace simhost

#include "common/output_path.h"

#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "kit/file_kind.h"

namespace simhost {
namespace {

// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

// The path with its folder's links (and "." and "..") resolved as far as
// the folders exist; the last name is left as it is.
std::filesystem::path WithFolderResolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (!absolute.has_filename()) absolute = absolute.parent_path();  // "logs/" is the folder "logs"
    if (error || !absolute.has_filename()) return absolute;
    const std::filesystem::path folder = std::filesystem::weakly_canonical(absolute.parent_path(), error);
    return error ? absolute : folder / absolute.filename();
}

}  // namespace

OutputPath ResolveOutputPath(const std::filesystem::path& target) {
    OutputPath resolved{WithFolderResolved(target), std::nullopt};
    for (int links = 0;; ++links) {
        if (const auto folder = thermix::kit::SystemFolderOf(resolved.path)) {
            resolved.why = resolved.path == WithFolderResolved(target)
                               ? fmt::format("it lies under {}, which holds no files to write", *folder)
                               : fmt::format("it leads to {}, under {}, which holds no files to write",
                                             resolved.path.string(), *folder);
            return resolved;
        }
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(resolved.path, error))) return resolved;
        if (links == kMostLinks) {
            resolved.why = fmt::format("it is a chain of more than {} symbolic links", kMostLinks);
            return resolved;
        }
        const std::filesystem::path link = std::filesystem::read_symlink(resolved.path, error);
        if (error) {
            resolved.why = fmt::format("its symbolic link cannot be read: {}", error.message());
            return resolved;
        }
        resolved.path = WithFolderResolved(link.is_absolute() ? link : resolved.path.parent_path() / link);
    }
}

}  // namespace simhost

#include "kit/file_kind.h"

#include <array>
#include <system_error>

namespace thermix::kit {

std::optional<std::string_view> SystemFolderOf(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 3> kSystemFolders = {"/dev", "/proc", "/sys"};
    const std::string text = path.generic_string();
    for (const std::string_view folder : kSystemFolders) {
        if (text.compare(0, folder.size(), folder) == 0 &&
            (text.size() == folder.size() || text[folder.size()] == '/')) {
            return folder;
        }
    }
    return std::nullopt;
}

std::optional<std::string> NotADataFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    switch (status.type()) {
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none: return std::nullopt;
        case std::filesystem::file_type::directory: return "a folder";
        case std::filesystem::file_type::fifo: return "a named pipe (FIFO)";
        case std::filesystem::file_type::character:
        case std::filesystem::file_type::block: return "a device";
        case std::filesystem::file_type::socket: return "a socket";
        case std::filesystem::file_type::regular: break;
        default: return "not a regular file";
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (const auto folder = SystemFolderOf(error ? path : resolved)) {
        return "a file of " + std::string(*folder) + ", which the system makes as it is read";
    }
    return std::nullopt;
}

}  // namespace thermix::kit

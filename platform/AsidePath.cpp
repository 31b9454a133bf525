#include "platform/AsidePath.h"

#include <string>
#include <system_error>

namespace Orvel::Platform {

std::filesystem::path AsidePath(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path path = file;
    path += std::string(suffix);
    const std::filesystem::path first = path;
    for (int number = 2;; ++number) {
        std::error_code error;
        // A dangling link counts as taken: it is not followed, nor replaced. A name that cannot
        // be looked at (not ENOENT) counts as taken too.
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return path;
        if (number > kMaxAsideCopies)
            return path;
        path = first;
        path += "." + std::to_string(number);
    }
}

} // namespace Orvel::Platform

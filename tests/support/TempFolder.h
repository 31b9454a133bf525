/*
 * Gives a test its own folder on disk for as long as the object lives, with helpers to write and
 * read files in it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace Orvel::Test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the string must be writable.
        std::string templ = (std::filesystem::temp_directory_path() / "orvel-test-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        mPath = templ;
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code form reports failures without throwing, which a destructor must not do.
        std::filesystem::remove_all(mPath, ec);
    }
    // A copy would delete the same folder a second time, while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Writes a file below the folder, creating its parents.
    std::filesystem::path Write(const std::string& relative, const std::string& content = "x") const {
        const std::filesystem::path path = mPath / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the semicolon, so the content is written out before the
        // path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Read(const std::filesystem::path& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path mPath;
};

} // namespace Orvel::Test

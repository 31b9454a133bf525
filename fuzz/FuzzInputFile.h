#pragma once

// Puts each fuzz input into a real file, for readers that open files by name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Orvel::Fuzz {

class InputFile {
public:
    explicit InputFile(const char* name) {
        // A memory-backed folder when there is one: the input is rewritten on every run.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string templ = (base / "orvel-fuzz-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr)
            mFolder = templ;
        mPath = (mFolder / name).string();
    }
    ~InputFile() {
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }

    // Writes the input; false when it cannot be written.
    bool Write(const std::uint8_t* data, std::size_t size) const {
        std::FILE* file = std::fopen(mPath.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok;
    }
    const std::string& Path() const { return mPath; }

private:
    std::filesystem::path mFolder;
    std::string mPath;
};

} // namespace Orvel::Fuzz

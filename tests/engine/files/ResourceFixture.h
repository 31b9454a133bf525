#pragma once

#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

#include "support/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Orvel::Test {

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A fresh folder with its own pak interface, published for the test's duration so that the
// pak file functions (and every reader on them) see it. Real files resolve inside the folder.
class ResourceFolder : public ::testing::Test {
protected:
    ResourceFolder() {
        mResolver = std::make_unique<Platform::PathResolver>(mRoot);
        mPak.SetResolver(mResolver.get());
        mPrevious = PublishPakInterface(&mPak);
    }
    ~ResourceFolder() override { PublishPakInterface(mPrevious); }

    std::filesystem::path WriteFile(const std::string& relative, std::span<const std::uint8_t> data) {
        const std::filesystem::path path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        mResolver->Invalidate();
        return path;
    }
    std::filesystem::path WriteFile(const std::string& relative, std::string_view text) {
        return WriteFile(relative, Bytes(text));
    }
    std::vector<std::uint8_t> ReadRealFile(const std::string& relative) const {
        std::ifstream in(mRoot / relative, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Writes the archive into the folder and adds it.
    bool AddPak(const PakBuilder& builder, const std::string& name = "main.pak") {
        WriteFile(name, builder.Build());
        return mPak.AddPakFile(name);
    }
    // Everything a handle yields through PakRead.
    static std::vector<std::uint8_t> ReadAll(const std::string& name) {
        std::vector<std::uint8_t> out;
        PakFileHandle* file = PakOpenFile(name, "rb");
        if (file == nullptr)
            return out;
        std::uint8_t block[4096];
        for (std::size_t n; (n = PakRead(block, 1, sizeof block, file)) > 0;)
            out.insert(out.end(), block, block + n);
        PakCloseFile(file);
        return out;
    }

    Orvel::Test::TempFolder mFolder; // removed with everything in it after the pak lets go
    const std::filesystem::path mRoot = mFolder.Path();
    std::unique_ptr<Platform::PathResolver> mResolver;
    PakInterface mPak;
    PakInterfaceBase* mPrevious = nullptr;
};

} // namespace Orvel::Test

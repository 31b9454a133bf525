#pragma once

#include "engine/files/PakBuilder.h"
#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace OrvelBench {

// A fresh temporary folder that the engine's file layer reads through a published pak
// interface, as the game's data folder: files written there are found by name, and Mount adds
// an archive built in memory. The folder goes with the object.
class PakFolder {
public:
    PakFolder() : mFolder(MakeFolder()) {
        mResolver = std::make_unique<Orvel::Platform::PathResolver>(mFolder);
        mPak = std::make_unique<Orvel::PakInterface>();
        mPak->SetResolver(mResolver.get());
        mPrevious = Orvel::PublishPakInterface(mPak.get());
    }
    ~PakFolder() {
        Orvel::PublishPakInterface(mPrevious);
        std::error_code error;
        std::filesystem::remove_all(mFolder, error);
    }
    PakFolder(const PakFolder&) = delete;
    PakFolder& operator=(const PakFolder&) = delete;

    const std::filesystem::path& Folder() const { return mFolder; }

    // Writes the archive into the folder as main.pak and opens it.
    void Mount(const Orvel::PakBuilder& builder) {
        if (!builder.Write(mFolder / "main.pak") || !mPak->AddPakFile("main.pak"))
            throw std::runtime_error("cannot write or open the benchmark's main.pak");
    }

private:
    // Its own folder or none: a shared one would be removed whole at the end.
    static std::filesystem::path MakeFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder for the benchmark");
        return name;
    }

    std::filesystem::path mFolder;
    std::unique_ptr<Orvel::Platform::PathResolver> mResolver;
    std::unique_ptr<Orvel::PakInterface> mPak;
    Orvel::PakInterfaceBase* mPrevious = nullptr;
};

} // namespace OrvelBench

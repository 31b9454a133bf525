#pragma once

#include "engine/files/PakInterface.h"
#include "platform/PathResolver.h"
#include "support/TempFolder.h"

#include <string>

namespace Orvel::Test {

// A temporary data folder that the game's plain file reads resolve against: relative paths
// such as "data\\data.dtm" are found in it, case-insensitively, with either separator.
class GameDataFolder {
public:
    // maxSpellings: the resolver's bound on the folders spelled like one path it follows.
    explicit GameDataFolder(std::size_t maxSpellings = Platform::PathResolver::kMaxSpellings)
        : mResolver(mFolder.Path(), maxSpellings) {
        mPak.SetResolver(&mResolver);
        mPrevious = PublishPakInterface(&mPak);
        if (mPrevious == &mPak)
            mPrevious = nullptr;
    }
    ~GameDataFolder() { PublishPakInterface(mPrevious); }
    GameDataFolder(const GameDataFolder&) = delete;
    GameDataFolder& operator=(const GameDataFolder&) = delete;

    std::filesystem::path Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path path = mFolder.Write(relative, content);
        mResolver.Invalidate();
        return path;
    }
    const std::filesystem::path& Path() const { return mFolder.Path(); }

private:
    TempFolder mFolder;
    Platform::PathResolver mResolver;
    PakInterface mPak;
    PakInterfaceBase* mPrevious = nullptr;
};

} // namespace Orvel::Test

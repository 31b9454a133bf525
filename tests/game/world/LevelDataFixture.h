#pragma once

#include "game/objects/IniReader.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <string>

namespace Orvel::Test {

// A data folder made current for the test, so the game's relative paths ("DATA\MAPS\...") land
// in it. Files are written with "/" in place of "\".
class DataFolderTest : public testing::Test {
protected:
    DataFolderTest() : mPrevious(std::filesystem::current_path()) { std::filesystem::current_path(mFolder.Path()); }
    ~DataFolderTest() override {
        std::filesystem::current_path(mPrevious);
        IniFileFreeCache();
    }

    void Write(std::string path, const std::string& content) {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        mFolder.Write(path, content);
        IniFileFreeCache();
    }

    TempFolder mFolder;
    std::filesystem::path mPrevious;
};

} // namespace Orvel::Test

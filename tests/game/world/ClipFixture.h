#pragma once

#include "game/services/cImageCache.h"
#include "support/RecordingImage.h"

#include "LevelDataFixture.h"

#include <memory>
#include <string>

namespace Orvel::Test {

// A data folder with gImageCache set to a cache whose images are 40 x 400 recording images
// (a path starting with "missing" loads nothing).
class ClipDataTest : public DataFolderTest {
protected:
    ClipDataTest() { gImageCache = &mCache; }
    ~ClipDataTest() override { gImageCache = nullptr; }

    cImageCache mCache{[](const std::string& path) -> std::unique_ptr<Image> {
        if (path.starts_with("missing"))
            return nullptr;
        auto image = std::make_unique<RecordingImage>(40, 400);
        image->mName = path;
        return image;
    }};
};

} // namespace Orvel::Test

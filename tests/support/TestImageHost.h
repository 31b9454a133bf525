#pragma once

#include "engine/graphics/ImageHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/NativeDisplay.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Orvel::Test {

// An application stand-in for image tests: a switchable 3D mode and display format, and
// shared images "loaded" as 1 x 1 images whose name says which file was asked for.
class TestImageHost : public ImageHost {
public:
    bool m3DMode = false;
    const NativeDisplay* mFormat = nullptr; // null: the software format
    std::set<std::string> mMissingFiles;    // names whose load fails
    std::vector<std::string> mLoadedFiles;  // names asked from the "file system"
    std::vector<const MemoryImage*> mTexturesRemoved;
    // Also told when an image drops its textures (a display whose renderer holds them).
    std::function<void(MemoryImage*)> mOnRemoveTextures;

    bool Is3DModeOn() const override { return m3DMode; }
    const NativeDisplay& GetDisplayFormat() const override {
        return mFormat != nullptr ? *mFormat : GetSoftwareFormat();
    }
    void RemoveImageTextures(MemoryImage* image) override {
        mTexturesRemoved.push_back(image);
        if (mOnRemoveTextures) {
            mOnRemoveTextures(image);
        }
    }

    // A 16-bit R5G6B5 display format.
    static NativeDisplay Rgb565();

protected:
    std::unique_ptr<MemoryImage> CreateSharedImage(const std::string& name) override;
};

} // namespace Orvel::Test

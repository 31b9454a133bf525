#pragma once

#include <cstdint>
#include <string>

namespace Orvel {
class MemoryImage;
}

// One use of a resource image of the description data: taken by key, given back when
// released or destroyed, so a widget holding several images gives each back exactly once.
class ObjectImage {
public:
    ObjectImage() = default;
    ObjectImage(const ObjectImage&) = delete;
    ObjectImage& operator=(const ObjectImage&) = delete;
    ~ObjectImage() { Release(); }

    // Gives back what was held, then takes the image of the key (none when it has none).
    void Acquire(const std::string& key);
    void Release();

    Orvel::MemoryImage* Get() const { return mImage; }
    explicit operator bool() const { return mImage != nullptr; }
    // The cel grid of the image, at least 1 x 1; 0 columns without an image.
    std::int32_t Columns() const;
    std::int32_t Rows() const;
    std::int32_t Width() const;
    std::int32_t Height() const;

private:
    Orvel::MemoryImage* mImage = nullptr; // owned by the resource table
    std::string mKey;
};

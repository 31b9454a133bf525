/*
 * Pairs an image taken from the resource table with one release under the same key; mKey is filled
 * only while an image is held.
 */
#include "game/objects/ObjectImage.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ResourceTable.h"

#include <algorithm>

void ObjectImage::Acquire(const std::string& key) {
    Release();
    mImage = GetResource(key);
    if (mImage != nullptr)
        mKey = key;
}

void ObjectImage::Release() {
    // A second call ends here, so the destructor may follow an explicit Release without giving the
    // image back twice.
    if (mImage == nullptr)
        return;
    mImage = nullptr;
    ReleaseResource(mKey);
    mKey.clear();
}

std::int32_t ObjectImage::Columns() const {
    return mImage != nullptr ? std::max(mImage->mCelColumns, 1) : 0;
}

std::int32_t ObjectImage::Rows() const {
    return mImage != nullptr ? std::max(mImage->mCelRows, 1) : 0;
}

std::int32_t ObjectImage::Width() const {
    return mImage != nullptr ? mImage->GetWidth() : 0;
}

std::int32_t ObjectImage::Height() const {
    return mImage != nullptr ? mImage->GetHeight() : 0;
}

/*
 * Turns stored error texts into bare messages and makes the pictures that tests registered by
 * name.
 */
#include "FontTestHost.h"

namespace Orvel::Test {

// Text without a line part, such as "File Too Large", is kept to its end.
std::vector<std::string> FontTestHost::Messages() const {
    std::vector<std::string> out;
    for (std::string text : mErrors) {
        if (const auto start = text.find("\r\n"); start != std::string::npos)
            text = text.substr(start + 2);
        if (const auto end = text.find(" on Line "); end != std::string::npos)
            text = text.substr(0, end);
        out.push_back(text);
    }
    return out;
}

std::unique_ptr<MemoryImage> FontTestHost::CreateSharedImage(const std::string& name) {
    // Noted before the lookup, so a request for an unknown name, which returns null, is recorded
    // too.
    mRequests.push_back(name);
    const auto it = mPictures.find(name);
    if (it == mPictures.end())
        return nullptr;
    auto image = std::make_unique<MemoryImage>(this);
    image->mName = name;
    image->InitEmpty(it->second.width, it->second.height);
    if (!it->second.pixels.empty())
        image->SetPixels(it->second.pixels.data(), it->second.width, it->second.height, true);
    return image;
}

} // namespace Orvel::Test

/*
 * Clipboard access through SDL, for which the object holds its own SdlVideo.
 */
#pragma once

#include "platform/Clipboard.h"
#include "platform/sdl/SdlVideo.h"

namespace Orvel::Platform {

class SdlClipboard final : public Clipboard {
public:
    std::u16string GetText() const override;
    bool SetText(const std::u16string& text) override;

private:
    // Both methods ask it for Ok() before they call SDL.
    SdlVideo mVideo;
};

} // namespace Orvel::Platform

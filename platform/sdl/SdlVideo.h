#pragma once

namespace Orvel::Platform {

// Holds SDL's video part started for as long as it lives (SDL counts the holders).
class SdlVideo {
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    bool Ok() const { return mOk; }

private:
    bool mOk = false;
};

} // namespace Orvel::Platform

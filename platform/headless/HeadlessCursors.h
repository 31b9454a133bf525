#pragma once

#include <map>
#include <vector>

#include "platform/Cursors.h"

namespace Orvel::Platform {

// Cursors without a display: keeps the colour cursors' pictures and hot spots and the
// current choice, for tests to look at.
class HeadlessCursors final : public Cursors {
public:
    struct ColorCursor {
        std::vector<std::uint32_t> pixels; // packed, width x height
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t hotX = 0;
        std::int32_t hotY = 0;
    };

    std::uint32_t CreateColorCursor(const FrameView& picture, std::int32_t hotX, std::int32_t hotY) override;
    void DestroyCursor(std::uint32_t id) override;
    bool SetCursor(std::uint32_t id) override;
    std::uint32_t Current() const override { return mCurrent; }

    const ColorCursor* Find(std::uint32_t id) const;

private:
    std::map<std::uint32_t, ColorCursor> mCursors;
    std::uint32_t mNextId = 0x100;
    std::uint32_t mCurrent = IdOf(SystemCursor::Arrow);
};

} // namespace Orvel::Platform

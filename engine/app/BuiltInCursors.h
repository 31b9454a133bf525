#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvel {

namespace Platform {
class Cursors;
}

// The two cursors the application draws itself, 32 x 32 with a black outline and a white fill:
// the pointing hand (cursor kind 1, over what can be clicked, hot spot at the finger's tip) and
// the open hand (kind 2, while a dialog is dragged). Made on the platform's cursors at start-up,
// given back when the application ends.
class BuiltInCursors {
public:
    static constexpr std::int32_t kSize = 32;

    // One picture: a row of text per pixel row, '#' outline, 'o' fill, '.' transparent.
    struct Art {
        std::array<std::string_view, kSize> rows;
        std::int32_t hotX = 0;
        std::int32_t hotY = 0;
    };
    static const Art kPointingHand;
    static const Art kOpenHand;

    explicit BuiltInCursors(Platform::Cursors& cursors);
    ~BuiltInCursors();
    BuiltInCursors(const BuiltInCursors&) = delete;
    BuiltInCursors& operator=(const BuiltInCursors&) = delete;

    // The cursor of kind 1 or 2; the system's hand where the picture could not be made.
    [[nodiscard]] std::uint32_t PointingHand() const;
    [[nodiscard]] std::uint32_t OpenHand() const;

    // The picture's ARGB pixels, row by row.
    [[nodiscard]] static std::vector<std::uint32_t> Pixels(const Art& art);

private:
    std::uint32_t Make(const Art& art);

    Platform::Cursors& mCursors;
    std::uint32_t mPointingHand = 0;
    std::uint32_t mOpenHand = 0;
};

} // namespace Orvel

#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Graphics;
class Image;
class cGameData;

// One goal of a level: what to reach, read from a "task%d" section of the level's task file, and
// the sentence the goals dialogs show for it.
class cTaskGoal {
public:
    enum Type : std::int32_t {
        kNone = 0,
        kScore,
        kSimCustomer,
        kCombo,
        kFood,
        kOrder,
        kNotLoose,
        kDance,
        kCustomer,
        kGroup,
    };
    // The guests a goal counts ("group" key, names in this order).
    enum Group : std::int32_t { kAnyGuests = 0, kSingle, kPair };
    // The mood a goal asks of them ("emotion" key): no bad grade, a good grade, or a happy guest.
    enum Emotion : std::int32_t { kAnyMood = 0, kNoBad, kGood, kHappy };

    std::int32_t type = kNone;
    std::int32_t index = 0; // customer kind, food or order kind
    std::int32_t count = 0;
    std::int32_t time = 0;  // ms
    std::int32_t combo = 0; // 0 or less: no combo condition
    std::int32_t group = kAnyGuests;
    std::int32_t emotion = kAnyMood;
    std::string order;
    std::u16string text;
    std::int32_t number = 0; // its place 0..2 in the task

    // Reads the section's keys, then builds the sentence (the text table must be loaded).
    void Read(const std::string& file, const std::string& section, std::int32_t goalNumber,
              const std::u16string& timeSeparator);

    // The plural rule: true for numbers the list "goalPostfixNumber" starts, else for 2, 3 and 4.
    static bool IsPostfixNumber(std::int32_t n);
    void ReplaceFirst(std::u16string_view placeholder, std::u16string_view replacement);
    void BuildText(const std::u16string& timeSeparator);
    void BuildCountText(std::string_view word);

    // Drawing with the database's images and the goal font. State: > 0 reached, < 0 failed, 0 open.
    // The kinds are the level's customer-kind names; a sim_customer index past them is set to 0.
    void DrawIcon(Graphics& graphics, const cGameData& data, FloatPoint position, std::int32_t width,
                  std::int32_t state, std::int32_t alpha, std::span<const std::string> kinds);
    void DrawIconBox(Graphics& graphics, const cGameData& data, FloatPoint centre, Image* board, Image* icon,
                     float iconScale, std::int32_t alpha) const;
    void DrawHud(Graphics& graphics, const cGameData& data, FloatPoint position, std::int32_t progress,
                 std::int32_t timeMs, std::int32_t alpha, std::int32_t state, std::span<const std::string> kinds);
    void DrawHudIcon(Graphics& graphics, const cGameData& data, FloatPoint position, Image* icon, float iconScale,
                     std::int32_t progress, std::int32_t timeMs, std::int32_t alpha, std::int32_t state) const;

    // The icon of the goal's type and its scale; null for a goal without one.
    Image* PickIcon(const cGameData& data, std::span<const std::string> kinds, float& scale);
};

// "%d%s%02d": minutes, the separator, seconds.
std::u16string FormatGoalTime(std::int32_t timeMs, const std::u16string& separator);

} // namespace Orvel

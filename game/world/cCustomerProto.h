#pragma once

#include "engine/graphics/FloatPoint.h"
#include "game/world/ServiceGrade.h"
#include "game/world/cAnimClip.h"
#include "game/world/cGenericProto.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvel {

class Graphics;
class Image;

// One animal kind of customer, shared by every customer of the kind: walking speed and
// temperament, sounds, its clips (standing and walking in five directions, 25 seated actions for
// the body and the same for the legs), five mood portraits, an icon and how much it likes each
// food of each episode. Read from "<base>_stay.ini", "<base>_body.ini" and "<base>_foot.ini".
class cCustomerProto : public cGenericProto {
public:
    static constexpr std::size_t kRowCount = 5;   // back, left_back, left, left_front, front
    static constexpr std::size_t kStandCount = 3; // stay_idle, stay_move, stay_dance
    static constexpr std::size_t kActionCount = 25;
    static constexpr std::size_t kMoodCount = 5; // very_bad .. very_good
    static constexpr std::size_t kFoodCount = 6;
    static constexpr std::size_t kEpisodeCount = 4;
    static constexpr std::int32_t kMaxIdleCount = 6;
    static constexpr std::int32_t kActivityMilliseconds = 5000;

    // Seated actions in clip order; a customer's animation number is the action + 3.
    enum Action : std::int32_t {
        kIdle0,
        kIdle1,
        kIdle2,
        kIdle3,
        kIdle4,
        kIdle5,
        kIdle1In,
        kGoodIn,
        kGood,
        kEvilIn,
        kEvil,
        kVeryGoodIn,
        kVeryGood,
        kVeryEvilIn,
        kVeryEvil,
        kEat,
        kDrink,
        kCall,
        kMenu,
        kIceCreamIn,
        kIceCream,
        kPhoneIn,
        kPhone,
        kNotebook,
        kBook,
    };
    static std::span<const std::string_view> ActionNames();
    static std::span<const std::string_view> RowNames();
    static std::span<const std::string_view> StandNames();

    cCustomerProto() = default;
    ~cCustomerProto() override;

    // The base path's three files; the name stays empty, as the kind's base path is not its name.
    void Load(const std::string& path, float progressFrom, float progressSpan) override;
    void ReleaseImages() override;
    void DrawAllImages(Graphics& graphics) override;
    Image* GetIconImage() const override { return mIcon; }

    // The kind's liking of a food of an episode; 2 for a food above 5 (or an episode or food
    // outside the table).
    std::int32_t GetFoodReaction(std::int32_t episode, std::int32_t food) const;
    // The same for the episode of the game database.
    std::int32_t GetFoodReaction(std::int32_t food) const;
    // A minigame grade made more extreme: 1 becomes 0, 3 becomes 4.
    static std::int32_t StrengthenReaction(std::int32_t grade);
    // Some food of the episode pleases both kinds (a reaction above 1).
    bool SharesLikedFood(std::int32_t episode, const cCustomerProto& other) const;
    // The mood's portrait standing on the box's bottom edge, centred, never larger than the box
    // nor than itself.
    void DrawPortrait(Graphics& graphics, std::int32_t alpha, FloatPoint topLeft, FloatPoint bottomRight,
                      std::int32_t mood) const;
    // The scale DrawPortrait uses for a picture of w x h in a box of W x H.
    static float PortraitScale(float boxWidth, float boxHeight, float width, float height);

    const cAnimClip& GetStayClip(std::size_t row, std::size_t stand) const { return mStayClips[row][stand]; }
    const cAnimClip& GetBodyClip(std::size_t action) const { return mBodyClips[action]; }
    const cAnimClip& GetFootClip(std::size_t action) const { return mFootClips[action]; }
    bool HasBodyClip(std::int32_t action) const;
    float GetSpeed() const { return mSpeed; }
    std::int32_t GetIdleCount() const { return mIdleCount; }
    Image* GetPortrait(std::size_t mood) const { return mPortraits[mood]; }
    std::int32_t GetWantMax() const { return mWantMax; }
    std::int32_t GetLevel() const { return mLevel; }
    // The time of one eating, drinking or reading activity.
    std::int32_t GetActivityTime() const;
    const std::string& GetSoundHappy() const { return mSoundHappy; }
    const std::string& GetSoundAngry() const { return mSoundAngry; }

private:
    void ReadParameters(const std::string& stayFile);
    void ReadStayClips(const std::string& stayFile, float from, float span);
    void ReadPictures(const std::string& stayFile);
    static void ReadActionClips(std::span<cAnimClip> clips, const std::string& file, float from, float span);

    std::array<std::array<cAnimClip, kStandCount>, kRowCount> mStayClips{};
    std::array<cAnimClip, kActionCount> mBodyClips{};
    std::array<cAnimClip, kActionCount> mFootClips{};
    float mSpeed = 0.0f;
    std::int32_t mIdleCount = 0;
    std::array<Image*, kMoodCount> mPortraits{};
    Image* mIcon = nullptr;
    std::array<std::array<std::int32_t, kFoodCount>, kEpisodeCount> mReactions{};
    std::int32_t mWantMax = 0;
    std::int32_t mLevel = 0;
    float mTimeScale = 1.0f;
    std::string mSoundHappy;
    std::string mSoundAngry;
};

} // namespace Orvel

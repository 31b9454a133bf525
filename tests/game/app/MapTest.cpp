#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/CMapMenu.h"
#include "game/app/DialogIds.h"
#include "game/app/cMapLevelCard.h"
#include "game/objects/GameRandom.h"
#include "game/objects/ParticleTemplates.h"
#include "game/objects/sObjSprite.h"
#include "game/services/GameScreen.h"
#include "game/services/ResourceId.h"
#include "game/world/Profiles.h"
#include "game/world/cGameData.h"
#include "support/WideFont.h"

namespace Orvel {
namespace {

using Test::WideFont;

bool Overlap(const Rect& a, const Rect& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

// Wherever the flag stands, the card is whole on the screen and leaves the flag free; a goal too
// long for one line wraps instead of widening the card past its limit.
TEST(MapLevelCard, StaysWholeOnTheScreenAndBesideItsFlag) {
    WideFont font;
    const std::u16string longGoal(90, u'w');
    const Rect flags[] = {{0, 0, 32, 48},     {992, 0, 32, 48},   {0, 720, 32, 48},  {992, 720, 32, 48},
                          {496, 360, 32, 48}, {300, 120, 32, 48}, {700, 600, 32, 48}};
    for (const Rect& flag : flags) {
        cMapLevelCard card;
        card.Set(u"Level 1-2: by the sea", u"Not played yet", {u"Goal: Serve guests: 3", longGoal});
        card.Place(flag, &font, &font);
        const Rect box = card.Box();
        const std::string where = std::to_string(flag.mX) + "," + std::to_string(flag.mY);
        EXPECT_GE(box.mX, cMapLevelCard::kScreenMargin) << where;
        EXPECT_GE(box.mY, cMapLevelCard::kScreenMargin) << where;
        EXPECT_LE(box.mX + box.mWidth, kGameScreenWidth - cMapLevelCard::kScreenMargin) << where;
        EXPECT_LE(box.mY + box.mHeight, kGameScreenHeight - cMapLevelCard::kScreenMargin) << where;
        EXPECT_FALSE(Overlap(box, flag)) << where;
        EXPECT_LE(box.mWidth, cMapLevelCard::kMaxTextWidth + 2 * cMapLevelCard::kPadding) << where;
        // Title, status, the short goal, and the long one over two lines (90 x 7 pixels).
        EXPECT_EQ(box.mHeight, 5 * 20 + 2 * cMapLevelCard::kPadding) << where;
    }
    cMapLevelCard narrow;
    narrow.Set(u"Level 1-1", u"Not played yet", {u"Goal: Earn 300 coins"});
    narrow.Place({496, 360, 32, 48}, &font, &font);
    EXPECT_EQ(narrow.Box().mWidth, 20 * 7 + 2 * cMapLevelCard::kPadding) << "as wide as its widest line";
    EXPECT_EQ(narrow.Box().mY + narrow.Box().mHeight, 360 - cMapLevelCard::kFlagGap) << "above the flag";
}

// The sample map's flags: the map draws each centred on its level's point and finds it in the
// box at the point less the flag's offset. The offset must be half the flag's picture, or the
// pointer finds levels beside their flags and nothing on them.
TEST(MapSampleData, FlagsAreFoundWhereTheyAreDrawn) {
    const auto misc = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/files/data/objects/misc/misc.ini";
    std::ifstream ini(misc);
    ASSERT_TRUE(ini) << misc;
    std::string line;
    std::string section;
    std::map<std::string, std::pair<int, int>> offsets;
    while (std::getline(ini, line)) {
        if (line.size() > 2 && line.front() == '[')
            section = line.substr(1, line.find(']') - 1);
        else if (section.starts_with("map_") && line.starts_with("x="))
            offsets[section].first = std::stoi(line.substr(2));
        else if (section.starts_with("map_") && line.starts_with("y="))
            offsets[section].second = std::stoi(line.substr(2));
    }
    ASSERT_EQ(offsets.size(), 5u);
    for (const auto& [name, offset] : offsets) {
        // The picture's size from its TGA header.
        std::ifstream tga(std::filesystem::path(ORVEL_BUILD_DATA_ROOT) / "data/objects/misc" / (name + ".tga"),
                          std::ios::binary);
        ASSERT_TRUE(tga) << name;
        std::array<unsigned char, 18> header{};
        tga.read(reinterpret_cast<char*>(header.data()), header.size());
        const int width = header[12] | (header[13] << 8);
        const int height = header[14] | (header[15] << 8);
        EXPECT_EQ(offset.first * 2, width) << name;
        EXPECT_EQ(offset.second * 2, height) << name;
    }
}

TEST(MapRank, RatingsGiveRanks) {
    const std::pair<int, int> cases[] = {{0, 0},  {8, 0},  {9, 1},   {34, 1}, {35, 2},
                                         {71, 2}, {72, 3}, {119, 3}, {120, 4}};
    for (const auto& [rating, rank] : cases)
        EXPECT_EQ(CMapMenu::RatingRank(rating), rank) << rating;
}

// A map of two episodes of three levels each, flags 32x48 with their foot at (16, 40), and four
// medals; points stand 100 pixels apart.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRandomSeed = 99;
        PublishParticleTemplates(BuildParticleTemplates());
        gProfiles.Clear();
        ASSERT_TRUE(gProfiles.Create(u"Ann", 1, 1));
        flagImage.InitEmpty(32, 48);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            icons[i] = {&flagImage, 16.0f, 40.0f};
            resources.flags[i] = &icons[i];
        }
    }
    void TearDown() override {
        gProfiles.Clear();
        FreeParticleTemplates();
    }
    sProfile& Profile() { return *CurrentProfile(); }

    std::unique_ptr<CMapMenu> Open() {
        auto map = std::make_unique<CMapMenu>("no such layout", resources);
        for (int e = 0; e < 2; ++e) {
            for (int l = 0; l < 3; ++l)
                AddObject(*map, "sprPoint" + std::to_string(e) + "-" + std::to_string(l), 100.0f + 100.0f * l,
                          100.0f + 200.0f * e);
        }
        for (int i = 0; i < 4; ++i) {
            AddObject(*map, "sprRatingVal" + std::to_string(i), 10.0f + 50.0f * i, 700.0f);
            AddObject(*map, "sprRatingGr" + std::to_string(i), 10.0f + 50.0f * i, 700.0f);
            AddObject(*map, "sprGrayStar" + std::to_string(i), 300.0f + 150.0f * i, 10.0f);
            AddObject(*map, "txtGrayStar" + std::to_string(i), 332.0f + 150.0f * i, 10.0f);
        }
        AddObject(*map, "txtGrayStars", 100.0f, 10.0f);
        map->Build(resources);
        return map;
    }
    static void AddObject(CMapMenu& map, const std::string& name, float x, float y) {
        auto object = std::make_unique<sObjSprite>();
        object->mName = name;
        object->mQuad.corners = {FloatPoint{x, y}, {x + 32.0f, y}, {x + 32.0f, y + 32.0f}, {x, y + 32.0f}};
        map.mObjects.push_back(std::move(object));
    }
    // The middle of a point's flag.
    static void Point(CMapMenu& map, int episode, int level, std::int32_t& x, std::int32_t& y) {
        const sMapPoint* point = map.FindPoint(episode, level);
        x = point->x;
        y = point->y - 16;
    }

    MemoryImage flagImage;
    std::array<cMiscIcon, 5> icons{};
    cMapResources resources;
};

TEST_F(MapTest, WithoutAShowEverythingIsFilledAndTheCurrentLevelSelected) {
    Profile().mRating = 60;
    Profile().mRankPoints = 80;
    Profile().mRank = 2;
    Profile().mEpisode = 1;
    Profile().mLevel = 1;
    Profile().mFurthestEpisode = 1;
    Profile().mFurthestLevel = 1;
    auto map = Open();
    ASSERT_EQ(map->Points().size(), 6u);
    EXPECT_EQ(map->Points()[4].x, 100 + 100 + 16);
    EXPECT_EQ(map->Points()[4].y, 300 + 40);
    EXPECT_EQ(map->State(), CMapMenu::kInteractive);
    EXPECT_EQ(map->Selected(), map->FindPoint(1, 1));
    EXPECT_EQ(map->Column().Sparkles().size(), 200u); // rows 0..19 at once
    EXPECT_EQ(map->BarGrow(), 500);
    EXPECT_TRUE(map->Flyers().empty());
    EXPECT_EQ(map->TotalTooltip(), u"90/180");
    EXPECT_EQ(map->LocalTooltip(), u"80/80");
    // Medals of rank 2 shown, the other two gray.
    EXPECT_TRUE(map->Find("sprRatingVal1")->mVisible);
    EXPECT_FALSE(map->Find("sprRatingVal2")->mVisible);
    EXPECT_TRUE(map->Find("sprRatingGr2")->mVisible);
    EXPECT_EQ(map->Find("sprRatingGr0")->mAlpha, 128);
    Profile().mRating = 119;
    EXPECT_EQ(Open()->TotalTooltip(), u"178/180");
}

TEST_F(MapTest, OnlyOpenPointsAreChosenAndOnlyByAPressAndReleaseOnThem) {
    Profile().mRank = 1;
    Profile().mFurthestEpisode = 0;
    Profile().mFurthestLevel = 1;
    auto map = Open();
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Level 0-2 is beyond the furthest level and episode 1 beyond the rank.
    Point(*map, 0, 2, x, y);
    map->OnMouseMove(x, y);
    EXPECT_EQ(map->Hovered(), nullptr);
    Point(*map, 1, 0, x, y);
    map->OnMouseMove(x, y);
    EXPECT_EQ(map->Hovered(), nullptr);
    // Press on 0-1, release on 0-0: nothing is selected.
    Point(*map, 0, 1, x, y);
    map->OnMouseMove(x, y);
    ASSERT_EQ(map->Hovered(), map->FindPoint(0, 1));
    map->OnMouseDownCode(x, y, 1);
    Point(*map, 0, 0, x, y);
    map->OnMouseMove(x, y);
    map->OnMouseUpCode(x, y, 1);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 0));
    EXPECT_EQ(Profile().mLevel, 0);
    // Press and release on 0-1 selects it and makes it the current level.
    Point(*map, 0, 1, x, y);
    map->OnMouseMove(x, y);
    map->OnMouseDownCode(x, y, 1);
    map->OnMouseUpCode(x, y, 1);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 1));
    EXPECT_EQ(Profile().mLevel, 1);
    EXPECT_FALSE(map->FindPoint(0, 0)->Has(sMapPoint::kSelected));
    // The tooltips follow the pointer over the column and the bar.
    map->OnMouseMove(940, 500);
    EXPECT_TRUE(map->TotalTooltipHovered());
    map->OnMouseMove(960, 200);
    EXPECT_TRUE(map->LocalTooltipHovered());
    EXPECT_FALSE(map->TotalTooltipHovered());
}

// The level under the pointer gets its card, beside its flag; off the flags there is none.
TEST_F(MapTest, AnOpenLevelUnderThePointerShowsItsCard) {
    Profile().mRank = 1;
    Profile().mFurthestLevel = 1;
    auto map = Open();
    std::int32_t x = 0;
    std::int32_t y = 0;
    Point(*map, 0, 1, x, y);
    map->OnMouseMove(x, y);
    ASSERT_EQ(map->Hovered(), map->FindPoint(0, 1));
    EXPECT_FALSE(map->Card().Empty());
    EXPECT_FALSE(Overlap(map->Card().Box(), map->FindPoint(0, 1)->FlagBox(resources.flags)));
    map->OnMouseMove(x, y + 150);
    EXPECT_TRUE(map->Card().Empty());
    Point(*map, 0, 2, x, y); // beyond the furthest level
    map->OnMouseMove(x, y);
    EXPECT_TRUE(map->Card().Empty());
}

TEST_F(MapTest, TheRewardShowFliesCoinsFillsTheColumnAndGrowsTheBar) {
    Profile().mPreviousRating = 57;
    Profile().mRating = 60;
    Profile().mLastPlayStars = 3;
    Profile().mLastPlayEpisode = 0;
    Profile().mLastPlayLevel = 1;
    Profile().mLevel = 2;
    Profile().mFurthestLevel = 2;
    Profile().mRank = 2;
    auto map = Open();
    EXPECT_EQ(map->State(), CMapMenu::kCaption);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 1));
    EXPECT_EQ(map->Column().Sparkles().size(), 190u); // rows 0..18
    map->Update();
    EXPECT_EQ(map->State(), CMapMenu::kCoins);
    ASSERT_EQ(map->Flyers().size(), 9u);
    EXPECT_EQ(map->Flyers()[8].mTimer, -400 + 10);
    EXPECT_EQ(Profile().mLastPlayStars, 0);
    // Input is ignored during the show.
    std::int32_t x = 0;
    std::int32_t y = 0;
    Point(*map, 0, 0, x, y);
    map->OnMouseMove(x, y);
    EXPECT_EQ(map->Hovered(), nullptr);
    int updates = 1;
    while (map->State() == CMapMenu::kCoins && updates < 1000) {
        map->Update();
        ++updates;
    }
    // The deadline is 3 * 150 + 1000 ms after the coins start; no rank was gained.
    EXPECT_EQ(updates, 147);
    EXPECT_TRUE(map->Flyers().empty());
    EXPECT_EQ(map->State(), CMapMenu::kBar);
    while (map->State() == CMapMenu::kBar && updates < 1000) {
        map->Update();
        ++updates;
    }
    EXPECT_EQ(updates, 147 + 50);
    EXPECT_EQ(map->State(), CMapMenu::kInteractive);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 2));
    EXPECT_EQ(map->Column().Sparkles().size(), 210u); // filled through the target row 20
}

// Play during the reward show: the show ends at once, so the level is chosen in the profile before
// the shop is built from it on the loading thread (and nothing changes it after); a held-back
// player reads the low-rating notice first, and nothing loads.
TEST_F(MapTest, PlayDuringTheRewardShowChoosesTheLevelBeforeAnythingLoads) {
    struct Case {
        int updates; // into the show: caption, coins, bar
        std::int32_t rank;
        std::int32_t opened;
    };
    const Case cases[] = {
        {0, 2, kDialogLoadLevel}, {20, 2, kDialogLoadLevel}, {170, 2, kDialogLoadLevel}, {20, 0, kDialogLowRating}};
    for (const Case& c : cases) {
        Profile().mPreviousRating = 57;
        Profile().mRating = 60;
        Profile().mLastPlayStars = 3;
        Profile().mLastPlayEpisode = 0;
        Profile().mLastPlayLevel = 1;
        Profile().mEpisode = 0;
        Profile().mLevel = 2;
        Profile().mFurthestLevel = 2;
        Profile().mFurthestEpisode = 1;
        Profile().mRank = c.rank;
        auto map = Open();
        for (int i = 0; i < c.updates; ++i)
            map->Update();
        ASSERT_NE(map->State(), CMapMenu::kInteractive) << c.updates;
        map->OnButtonClick("btnPlay");
        EXPECT_EQ(map->State(), CMapMenu::kInteractive) << c.updates;
        EXPECT_EQ(map->Selected(), map->FindPoint(0, 2)) << c.updates;
        EXPECT_EQ(Profile().mLastPlayStars, 0) << c.updates;
        EXPECT_EQ(map->OpenedDialog(), c.opened) << c.updates << " rank " << c.rank;
        // The running map leaves the chosen level alone.
        Profile().mLevel = 1;
        for (int i = 0; i < 300; ++i)
            map->Update();
        EXPECT_EQ(Profile().mLevel, 1) << c.updates;
    }
}

TEST_F(MapTest, ALevelWithoutAPointOnTheMapFallsBackToTheFirstPoint) {
    // A damaged or outdated profile names levels the layout has no flag for.
    struct Case {
        std::int32_t episode;
        std::int32_t level;
        std::int32_t lastPlayStars;
    };
    for (const Case c : {Case{0, 7, 0}, Case{5, 0, 0}, Case{9, 9, 2}}) {
        Profile().mEpisode = c.episode;
        Profile().mLevel = c.level;
        Profile().mLastPlayEpisode = c.episode;
        Profile().mLastPlayLevel = c.level;
        Profile().mLastPlayStars = c.lastPlayStars;
        Profile().mRank = 1;
        auto map = Open();
        ASSERT_EQ(map->Points().size(), 6u);
        EXPECT_EQ(map->FindPoint(c.episode, c.level), nullptr);
        EXPECT_EQ(map->Selected(), &map->Points().front()) << c.episode << "-" << c.level;
        if (c.lastPlayStars > 0) {
            map->Update();
            EXPECT_EQ(map->Flyers().size(), 6u) << "the coins fly from the first point";
            for (int i = 0; i < 1000 && map->State() != CMapMenu::kInteractive; ++i)
                map->Update();
            EXPECT_EQ(map->State(), CMapMenu::kInteractive);
            EXPECT_EQ(map->Selected(), &map->Points().front());
        }
        EXPECT_EQ(Profile().mEpisode, 0);
        EXPECT_EQ(Profile().mLevel, 0);
        // The typed word walks on from there.
        for (const char16_t ch : std::u16string_view(u"quibbet"))
            map->OnChar(ch);
        EXPECT_EQ(map->Selected(), map->FindPoint(0, 1));
    }
}

TEST_F(MapTest, ARankGainedRevealsItsMedal) {
    Profile().mPreviousRating = 34;
    Profile().mRating = 35;
    Profile().mLastPlayStars = 1;
    Profile().mRank = 2;
    auto map = Open();
    EXPECT_FALSE(map->Find("sprRatingVal1")->mVisible); // shown at the old rank first
    int updates = 0;
    while (map->State() != CMapMenu::kMedal && updates < 1000) {
        map->Update();
        ++updates;
    }
    ASSERT_EQ(map->State(), CMapMenu::kMedal);
    while (map->State() == CMapMenu::kMedal && updates < 2000) {
        map->Update();
        ++updates;
    }
    EXPECT_EQ(map->State(), CMapMenu::kBar);
    EXPECT_TRUE(map->Find("sprRatingVal1")->mVisible);
    EXPECT_FALSE(map->Find("sprRatingGr1")->mVisible);
}

// A grey star stands for each episode the rank does not open (rank >= episode + 1 opens it); its
// label goes with it, and the row's heading stays while any star does.
TEST_F(MapTest, GreyStarsAndTheirLabelsShowTheEpisodesTheRankKeepsShut) {
    struct Case {
        std::int32_t rank;
        const char* shown; // stars 0..3
        bool heading;
    };
    const Case cases[] = {{1, "0111", true}, {2, "0011", true}, {3, "0001", true}, {4, "0000", false}};
    for (const Case& c : cases) {
        Profile().mRank = c.rank;
        auto map = Open();
        for (std::int32_t i = 0; i < 4; ++i) {
            const bool shown = c.shown[i] == '1';
            EXPECT_EQ(map->Find("sprGrayStar" + std::to_string(i))->mVisible, shown) << c.rank << " star " << i;
            EXPECT_EQ(map->Find("txtGrayStar" + std::to_string(i))->mVisible, shown) << c.rank << " label " << i;
        }
        EXPECT_EQ(map->Find("txtGrayStars")->mVisible, c.heading) << c.rank;
    }
}

// The sample map's star labels name the rank points at which the game opens their episode: one
// point fewer leaves it shut.
TEST(MapSampleData, GreyStarLabelsNameTheRankPointsThatOpenTheirEpisode) {
    const auto texts = std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/texts/frontend.txt";
    std::ifstream file(texts);
    ASSERT_TRUE(file) << texts;
    std::map<std::int32_t, std::int32_t> points;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with("txtMapLock") || line.starts_with("txtMapLockHead"))
            continue;
        const std::int32_t episode = line[10] - '0';
        const std::size_t digits = line.find_last_not_of("0123456789");
        ASSERT_NE(digits + 1, line.size()) << "no number in " << line;
        points[episode] = std::stoi(line.substr(digits + 1));
    }
    ASSERT_EQ(points.size(), 3u);
    for (const auto& [episode, needed] : points) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        for (const std::int32_t after : {needed - 1, needed}) {
            sProfile p = sProfile::MakeNew(u"Ann", 1, 1);
            p.mRankPoints = after - 1;
            p.CommitLevelResult(1, 0);
            ASSERT_EQ(p.mRankPoints, after);
            EXPECT_EQ(p.mRank >= episode + 1, after == needed) << after << " rank points give rank " << p.mRank;
        }
    }
}

// A player whose rank is below the next episode gets the notice, on the map's first update: a
// dialog opened while the screen is made would stand under it.
TEST_F(MapTest, AHeldBackPlayerGetsTheLowRatingNoticeOnceTheMapRuns) {
    struct Case {
        std::int32_t rank;
        std::uint32_t furthestEpisode;
        std::int32_t notice;
    };
    const Case cases[] = {{1, 1, kDialogLowRating}, {2, 1, 0}, {1, 0, 0}, {3, 3, kDialogLowRating}};
    for (const Case& c : cases) {
        Profile().mRank = c.rank;
        Profile().mFurthestEpisode = c.furthestEpisode;
        auto map = Open();
        EXPECT_EQ(map->OpenedDialog(), 0) << c.rank << " " << c.furthestEpisode;
        map->Update();
        EXPECT_EQ(map->OpenedDialog(), c.notice) << c.rank << " " << c.furthestEpisode;
    }
}

// The best-score caption, in the game's font, stands on the cloud's plate (the sample pictures'
// sizes) for any best score up to the largest a profile keeps: drawn alone, its pixels lie
// inside the plate's picture.
TEST_F(MapTest, TheBestScoreCaptionStaysOnItsPlate) {
    StandaloneFontHost host;
    ImageFont font(&host, ORVEL_BUILD_DATA_ROOT "/data/fonts/blue_bold.txt");
    ASSERT_TRUE(font.IsLoaded()) << "the build's fonts in " << ORVEL_BUILD_DATA_ROOT;
    struct FontInPlace {
        Font* saved = FONT_BLUE_BOLD;
        ~FontInPlace() { FONT_BLUE_BOLD = saved; }
    } restore;
    FONT_BLUE_BOLD = &font;
    MemoryImage cloud;
    cloud.InitEmpty(144, 64);
    MemoryImage cup;
    cup.InitEmpty(32, 32);
    std::fill_n(cup.GetPixels(), 32 * 32, 0xFFFFC000u);
    resources.moneyCloud = &cloud;
    resources.totalSymbol = &cup;
    for (const std::int32_t best : {1, 12'345, 123'456, sProfile::kMaxMoney}) {
        Profile().SetBestScore(0, 0, best);
        auto map = Open();
        map->ShowScoreCaption(map->FindPoint(0, 0));
        for (int step = 0; step < 200 && !map->ScoreCaption().IsShown(); ++step)
            map->ScoreCaption().Update();
        ASSERT_TRUE(map->ScoreCaption().IsShown()) << best;
        MemoryImage canvas;
        canvas.InitEmpty(kGameScreenWidth, kGameScreenHeight);
        {
            Graphics g(&canvas);
            map->ScoreCaption().Draw(g);
        }
        std::int32_t left = kGameScreenWidth;
        std::int32_t right = -1;
        const std::uint32_t* pixels = canvas.GetPixels();
        for (std::int32_t y = 0; y < kGameScreenHeight; ++y) {
            for (std::int32_t x = 0; x < kGameScreenWidth; ++x) {
                if ((pixels[y * kGameScreenWidth + x] >> 24) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const Rect plate = map->ScorePlate();
        ASSERT_LE(left, right) << best << ": nothing drawn";
        EXPECT_GE(left, plate.mX) << best;
        EXPECT_LT(right, plate.mX + plate.mWidth) << best;
        if (best == 12'345) {
            EXPECT_EQ(map->ScoreCaption().mScale, 1.0f) << "a caption that fits keeps its size";
        }
    }
}

TEST_F(MapTest, TheTypedWordWalksTheSelection) {
    auto map = Open();
    for (char16_t c : std::u16string(u"quibbet"))
        map->OnChar(c);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 1));
    EXPECT_EQ(Profile().mFurthestLevel, 1u);
    for (char16_t c : std::u16string(u"quibbet"))
        map->OnChar(c);
    EXPECT_EQ(map->Selected(), map->FindPoint(0, 2));
}

} // namespace
} // namespace Orvel

// The sample data's kitchen-plan tips on the level-start dialog, laid out with the pictures and
// fonts the build makes, against what the dialog shows on every level.

#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/app/CDialogStartLevel.h"
#include "game/app/CustomerPortrait.h"
#include "game/level/cTutorial.h"
#include "game/objects/IniReader.h"
#include "game/objects/TextTable.h"
#include "game/services/ResourceId.h"
#include "game/world/cTask.h"
#include "platform/TextConversion.h"
#include "support/SampleTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Orvel::Test {
namespace {

namespace fs = std::filesystem;

bool Overlap(const Rect& a, const Rect& b) {
    return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
}

std::string BoxText(const Rect& r) {
    return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
           std::to_string(r.mHeight);
}

// A blank picture of the size of the build's picture (its TGA header), cut into rows.
std::unique_ptr<MemoryImage> PictureOfSize(const std::string& name, std::int32_t rows) {
    std::ifstream tga(fs::path(ORVEL_BUILD_DATA_ROOT) / "data/images/tutorial" / (name + ".tga"), std::ios::binary);
    std::array<unsigned char, 18> header{};
    if (!tga.read(reinterpret_cast<char*>(header.data()), header.size()))
        return nullptr;
    auto image = std::make_unique<MemoryImage>();
    image->InitEmpty(header[12] | (header[13] << 8), header[14] | (header[15] << 8));
    image->mCelRows = rows;
    return image;
}

// A layout object's "rect" in the sample layout's source.
Rect LayoutRect(const std::string& layout, const std::string& object) {
    std::ifstream file(fs::path(ORVEL_SOURCE_DIR) / "sampledata/layouts" / (layout + ".xml"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    std::smatch match;
    const std::regex rect("name=\"" + object + "\"[^>]*rect=\"(-?\\d+) (-?\\d+) (\\d+) (\\d+)\"");
    if (!std::regex_search(source, match, rect))
        return {};
    return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
}

// The sample texts, the build's fonts and tip pictures, and the sample data's tutorial steps.
class StartLevelTips : public testing::Test {
protected:
    void SetUp() override {
        mPrevious = fs::current_path();
        fs::current_path(fs::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
        mSavedGeneral = FONT_GENERAL;
        mSavedText = FONT_TEXT;
        mGeneral = std::make_unique<ImageFont>(&mHost, ORVEL_BUILD_DATA_ROOT "/data/fonts/general.txt");
        mText = std::make_unique<ImageFont>(&mHost, ORVEL_BUILD_DATA_ROOT "/data/fonts/text.txt");
        ASSERT_TRUE(mGeneral->IsLoaded() && mText->IsLoaded()) << "the build's fonts in " << ORVEL_BUILD_DATA_ROOT;
        FONT_GENERAL = mGeneral.get();
        FONT_TEXT = mText.get();
        ReadSampleTexts();
        const std::array<std::pair<const char*, std::int32_t>, 10> pictures{{{"corner_up_left", 1},
                                                                             {"corner_down_left", 1},
                                                                             {"button", 3},
                                                                             {"skip_box", 2},
                                                                             {"arrow", 1},
                                                                             {"arr_base", 1},
                                                                             {"arr_right", 1},
                                                                             {"arr_up", 1},
                                                                             {"arr_left", 1},
                                                                             {"arr_down", 1}}};
        for (const auto& [name, rows] : pictures) {
            mPictures.push_back(PictureOfSize(name, rows));
            ASSERT_NE(mPictures.back(), nullptr) << name;
        }
        cTutorialImages images;
        images.cornerUpLeft = images.cornerUpRight = mPictures[0].get();
        images.cornerDownLeft = images.cornerDownRight = mPictures[1].get();
        images.button = mPictures[2].get();
        images.skipBox = mPictures[3].get();
        images.arrow = mPictures[4].get();
        images.arrowBase = mPictures[5].get();
        for (std::size_t i = 0; i < 4; ++i)
            images.arrows[i] = mPictures[6 + i].get();
        mImages = images;
        mTutorial.LoadSteps(cTutorial::kFolder, images);
    }
    void TearDown() override {
        mTutorial.Clear();
        FONT_GENERAL = mSavedGeneral;
        FONT_TEXT = mSavedText;
        gTextTable.clear();
        IniFileFreeCache();
        fs::current_path(mPrevious);
    }
    // The box a tip covers, with its Next button.
    static Rect TipBox(const cTutorialMessage& m) {
        const std::int32_t bottom =
            m.mButtonShown ? std::max(m.mY + m.mHeight, m.mButtonY + m.mButtonHeight) : m.mY + m.mHeight;
        return {m.mX, m.mY, m.mWidth, bottom - m.mY};
    }

    // The "read the tip first" line of a tip with a Next button stays in the box's blank band
    // over the text, so it covers neither the tip's text nor what the dialog shows.
    template <typename Areas>
    void ExpectNextFirstLineInside(const cTutorialStep& step, const Areas& areas) const {
        const cTutorialMessage& m = step.mMessage;
        const Rect line = m.NextFirstBox(*mText);
        ASSERT_GT(line.mWidth, 0) << step.mName;
        const Rect text{m.mX, m.mY + 60, m.mWidth, m.mTextHeight};
        EXPECT_TRUE(line.mX >= m.mX && line.mY >= m.mY && line.mX + line.mWidth <= m.mX + m.mWidth &&
                    line.mY + line.mHeight <= m.mY + m.mHeight && !Overlap(line, text))
            << step.mName << "'s Next line " << BoxText(line) << " leaves the blank band of " << BoxText(TipBox(m));
        for (const auto& area : areas)
            EXPECT_FALSE(Overlap(line, area.box)) << step.mName << "'s Next line " << BoxText(line) << " covers "
                                                  << area.what << " " << BoxText(area.box);
    }

    fs::path mPrevious;
    Font* mSavedGeneral = nullptr;
    Font* mSavedText = nullptr;
    StandaloneFontHost mHost;
    std::unique_ptr<ImageFont> mGeneral;
    std::unique_ptr<ImageFont> mText;
    std::vector<std::unique_ptr<MemoryImage>> mPictures;
    cTutorialImages mImages;
    cTutorial mTutorial;
};

// The kitchen-plan tips start on the first level-start dialog a player meets with tips on; tips
// can be switched on before any level, so each tip and its arrows must leave in view the goal rows
// of the level with the most goals, the guests' portraits of the level with the most kinds, and
// the goals' hint; the tip's box also the kitchen plan's label. The line that asks to read a tip
// first stays in the tip's own box.
TEST_F(StartLevelTips, KitchenPlanTipsLeaveTheGoalsPortraitsAndHintInView) {
    std::int32_t mostGoals = 0;
    std::size_t mostKinds = 0;
    for (std::int32_t episode = 0; episode < 4; ++episode)
        for (std::int32_t level = 0; level < 10; ++level) {
            cTask task;
            ASSERT_TRUE(task.Read(TaskFilePath(episode, level), u":")) << episode << "-" << level;
            mostGoals = std::max(mostGoals, static_cast<std::int32_t>(task.goals.size()));
            std::size_t kinds = 0;
            for (const std::string* kind : {&task.c0, &task.c1, &task.c2, &task.c3})
                kinds += kind->empty() ? 0 : 1;
            mostKinds = std::max(mostKinds, kinds);
        }
    ASSERT_EQ(mostGoals, 3);
    ASSERT_GE(mostKinds, 3u);
    struct Area {
        std::string what;
        Rect box;
        bool arrowsToo;
    };
    std::vector<Area> areas{{"the goals", CDialogStartLevel::GoalsAreaFor(mostGoals), true},
                            {"the hint", LayoutRect("dlgLevelGoal", "txtGoalsHint"), true},
                            {"the kitchen plan's label", LayoutRect("dlgLevelGoal", "txtKitchen"), false}};
    for (std::size_t kinds = 1; kinds <= mostKinds; ++kinds)
        for (const FloatPoint& at : CDialogStartLevel::PortraitPlaces(kinds))
            areas.push_back(
                {"a portrait of " + std::to_string(kinds) + " kinds",
                 Rect(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y - CustomerPortrait::kHeight),
                      static_cast<std::int32_t>(CustomerPortrait::kWidth),
                      static_cast<std::int32_t>(CustomerPortrait::kHeight)),
                 true});
    for (const Area& area : areas)
        ASSERT_GT(area.box.mHeight, 0) << area.what;
    std::int32_t tips = 0;
    for (const auto& step : mTutorial.Steps()) {
        if (!step->mName.starts_with("pre_"))
            continue;
        ++tips;
        const Rect box = TipBox(step->mMessage);
        ASSERT_GT(step->mMessage.mTextHeight, 0) << step->mName;
        EXPECT_TRUE(box.mX >= 0 && box.mY >= 0 && box.mX + box.mWidth <= 1024 && box.mY + box.mHeight <= 768)
            << step->mName << " " << BoxText(box) << " leaves the screen";
        for (const Area& area : areas)
            EXPECT_FALSE(Overlap(box, area.box))
                << step->mName << " " << BoxText(box) << " covers " << area.what << " " << BoxText(area.box);
        for (const cTutorialArrow& arrow : step->mArrows) {
            const Rect bounds = arrow.Bounds(mImages);
            ASSERT_GT(bounds.mWidth, 0) << step->mName;
            for (const Area& area : areas)
                EXPECT_FALSE(area.arrowsToo && Overlap(bounds, area.box))
                    << step->mName << "'s arrow " << BoxText(bounds) << " covers " << area.what << " "
                    << BoxText(area.box);
        }
        if (step->mMessage.mButtonShown)
            ExpectNextFirstLineInside(*step, areas);
    }
    EXPECT_EQ(tips, 9);
}

// Only a wish's bubble takes the click that serves it, not the guest or the table under it, so
// the level's tips that ask for that click say to click the bubble; the longer text still leaves
// the tip's box on the screen and above the level's goal board (its top at y 674).
TEST_F(StartLevelTips, TheWishTipsSayToClickTheBubble) {
    constexpr std::int32_t kGoalBoardTop = 674;
    for (const char* name : {"game_start_table", "game_start_food", "game_bill", "game_clear"}) {
        const cTutorialStep* step = nullptr;
        for (const auto& candidate : mTutorial.Steps())
            step = candidate->mName == name ? candidate.get() : step;
        ASSERT_NE(step, nullptr) << name;
        const cTutorialMessage& m = step->mMessage;
        EXPECT_NE(m.mText.find(u"Click the bubble"), std::u16string::npos)
            << name << ": " << Platform::TextConversion::Utf16ToUtf8(m.mText);
        const Rect box = TipBox(m);
        EXPECT_TRUE(box.mX >= 0 && box.mY >= 0 && box.mX + box.mWidth <= 1024 && box.mY + box.mHeight <= kGoalBoardTop)
            << name << " at " << BoxText(box);
    }
}

} // namespace
} // namespace Orvel::Test

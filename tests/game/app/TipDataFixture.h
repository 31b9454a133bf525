/*
 * Loads the sample data's tutorial steps with real fonts, real picture sizes and the sample texts,
 * so that tests can do arithmetic on the laid-out boxes. SetUp swaps the process-wide state
 * (working folder, font globals, text table) before it loads the steps, and TearDown puts that
 * state back or empties it, so nothing carries over into the next test. The helpers reduce tips
 * and layout objects to plain rectangles, which the checks then compare.
 */
#pragma once

// The sample data's tutorial steps laid out with the fonts, pictures and texts the build makes,
// for tests that hold the tips against what the screens show.

#include "engine/fonts/ImageFont.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/Rect.h"
#include "game/level/cTutorial.h"
#include "game/objects/IniReader.h"
#include "game/objects/TextTable.h"
#include "game/services/ResourceId.h"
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

namespace tipfs = std::filesystem;

// The sample texts, the build's fonts and tip pictures, and the sample data's tutorial steps.
class TipData : public testing::Test {
protected:
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
    // ending at x 10 and one starting there give 10 < 10, false.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
    }

    static std::string BoxText(const Rect& r) {
        return std::to_string(r.mX) + "," + std::to_string(r.mY) + " " + std::to_string(r.mWidth) + "x" +
               std::to_string(r.mHeight);
    }

    // A blank picture of the size of the build's picture (its TGA header), cut into rows.
    static std::unique_ptr<MemoryImage> PictureOfSize(const std::string& name, std::int32_t rows) {
        std::ifstream tga(tipfs::path(ORVEL_BUILD_DATA_ROOT) / "data/images/tutorial" / (name + ".tga"),
                          std::ios::binary);
        // A TGA header is 18 bytes, with the width in bytes 12 and 13 and the height in 14 and 15,
        // low byte first: 44 and 1 give 44 + 256 = 300.
        std::array<unsigned char, 18> header{};
        // A file that cannot be opened fails here just as a short one does; SetUp turns the null
        // into a failure naming the picture.
        if (!tga.read(reinterpret_cast<char*>(header.data()), header.size()))
            return nullptr;
        auto image = std::make_unique<MemoryImage>();
        image->InitEmpty(header[12] | (header[13] << 8), header[14] | (header[15] << 8));
        image->mCelRows = rows;
        return image;
    }

    // A layout object's "rect" in the sample layout's source.
    static Rect LayoutRect(const std::string& layout, const std::string& object) {
        // An unreadable file leaves the text empty and ends in the same empty rectangle as an
        // object that is not found, so a caller has to check the width before comparing.
        std::ifstream file(tipfs::path(ORVEL_SOURCE_DIR) / "sampledata/layouts" / (layout + ".xml"));
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        std::smatch match;
        // The [^>]* keeps the search inside the tag that carries the name, and rect has to follow
        // name there. The position may be negative, the size may not.
        const std::regex rect("name=\"" + object + "\"[^>]*rect=\"(-?\\d+) (-?\\d+) (\\d+) (\\d+)\"");
        if (!std::regex_search(source, match, rect))
            return {};
        return {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])};
    }

    void SetUp() override {
        mPrevious = tipfs::current_path();
        tipfs::current_path(tipfs::path(ORVEL_SOURCE_DIR) / "sampledata" / "files");
        // Saved before the first assertion: a fatal failure ends SetUp early, but TearDown still
        // runs and writes these two values back.
        mSavedGeneral = FONT_GENERAL;
        mSavedText = FONT_TEXT;
        mGeneral = std::make_unique<ImageFont>(&mHost, ORVEL_BUILD_DATA_ROOT "/data/fonts/general.txt");
        mText = std::make_unique<ImageFont>(&mHost, ORVEL_BUILD_DATA_ROOT "/data/fonts/text.txt");
        ASSERT_TRUE(mGeneral->IsLoaded() && mText->IsLoaded()) << "the build's fonts in " << ORVEL_BUILD_DATA_ROOT;
        FONT_GENERAL = mGeneral.get();
        FONT_TEXT = mText.get();
        ReadSampleTexts();
        // The order is tied to the indices 0 to 9 used below; the number is the picture's count of
        // rows.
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
        // One picture stands in for both upper corners and one for both lower ones. These are bare
        // pointers; mPictures owns the images.
        images.cornerUpLeft = images.cornerUpRight = mPictures[0].get();
        images.cornerDownLeft = images.cornerDownRight = mPictures[1].get();
        images.button = mPictures[2].get();
        images.skipBox = mPictures[3].get();
        images.arrow = mPictures[4].get();
        images.arrowBase = mPictures[5].get();
        // Entries 6 to 9 become arrows 0 to 3: right, up, left, down.
        for (std::size_t i = 0; i < 4; ++i)
            images.arrows[i] = mPictures[6 + i].get();
        mImages = images;
        mTutorial.LoadSteps(cTutorial::kFolder, images);
    }
    // The steps go first, while the fonts they were laid out with are still the current ones. The
    // font globals must be restored here because mGeneral and mText are destroyed right after,
    // which would leave the globals dangling.
    void TearDown() override {
        mTutorial.Clear();
        FONT_GENERAL = mSavedGeneral;
        FONT_TEXT = mSavedText;
        gTextTable.clear();
        IniFileFreeCache();
        tipfs::current_path(mPrevious);
    }
    // The box a tip covers, with its Next button.
    static Rect TipBox(const cTutorialMessage& m) {
        // The button may hang below the tip: a tip at y 100, 80 high, with a button at y 170, 30
        // high, ends at max(180, 200) = 200, so the box is 100 high.
        const std::int32_t bottom =
            m.mButtonShown ? std::max(m.mY + m.mHeight, m.mButtonY + m.mButtonHeight) : m.mY + m.mHeight;
        return {m.mX, m.mY, m.mWidth, bottom - m.mY};
    }

    // The "read the tip first" line of a tip with a Next button stays in the box's blank band
    // over the text, so it covers neither the tip's text nor what the dialog shows.
    template <typename Areas>
    void ExpectNextFirstLineInside(const cTutorialStep& step, const Areas& areas) const {
        const cTutorialMessage& m = step.mMessage;
        const Rect line = m.NextFirstBox();
        // An empty line would pass the checks below without proving anything.
        ASSERT_GT(line.mWidth, 0) << step.mName;
        const Rect text{m.mX, m.mY + m.mTextTop, m.mWidth, m.mTextHeight};
        EXPECT_TRUE(line.mX >= m.mX && line.mY >= m.mY && line.mX + line.mWidth <= m.mX + m.mWidth &&
                    line.mY + line.mHeight <= m.mY + m.mHeight && !Overlap(line, text))
            << step.mName << "'s Next line " << BoxText(line) << " leaves the blank band of " << BoxText(TipBox(m));
        for (const auto& area : areas)
            EXPECT_FALSE(Overlap(line, area.box)) << step.mName << "'s Next line " << BoxText(line) << " covers "
                                                  << area.what << " " << BoxText(area.box);
    }

    tipfs::path mPrevious;
    Font* mSavedGeneral = nullptr;
    Font* mSavedText = nullptr;
    // Declared before the fonts, which are given its address, so that it is destroyed after them.
    StandaloneFontHost mHost;
    std::unique_ptr<ImageFont> mGeneral;
    std::unique_ptr<ImageFont> mText;
    // Owns the pictures that mImages points at; declared before mImages and mTutorial so that it
    // outlives both.
    std::vector<std::unique_ptr<MemoryImage>> mPictures;
    cTutorialImages mImages;
    cTutorial mTutorial;
};

} // namespace Orvel::Test

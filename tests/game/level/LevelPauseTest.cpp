#include "RunningLevelFixture.h"

#include "engine/graphics/Font.h"
#include "game/objects/TextTable.h"
#include "game/services/GameGlobals.h"
#include "game/services/ResourceId.h"

namespace Orvel::Test {
namespace {

// A font that keeps what is written with it: the text, where, and its colour's alpha.
class NotingFont : public Font {
public:
    struct Written {
        std::u16string text;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t alpha = 0;
    };
    NotingFont() {
        mAscent = 16;
        mHeight = 20;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        return 10 * static_cast<std::int32_t>(text.size());
    }
    std::int32_t GetCharWidth(char16_t) override { return 10; }
    std::int32_t GetCharWidthAfter(char16_t, char16_t) override { return 10; }
    void DrawString(Graphics&, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect&) override {
        written.push_back({text, x, y, color.mAlpha});
    }
    std::unique_ptr<Font> Clone() const override { return std::make_unique<NotingFont>(); }
    std::vector<Written> written;
};

// The running level shows the pause sign while the focus is away, fading in and out with the
// pause counter, centred on the screen (as the minigame dialogs show it).
class LevelPauseTest : public RunningLevelTest {
protected:
    LevelPauseTest() : mPreviousFont(FONT_STAGE), mPreviousTexts(gTextTable) {
        FONT_STAGE = &mFont;
        gTextTable = {{"txtPause", u"Paused"}};
        gFocusLost = 0;
        gPauseDim = 0;
    }
    ~LevelPauseTest() override {
        FONT_STAGE = mPreviousFont;
        gTextTable = mPreviousTexts;
        gFocusLost = 0;
        gPauseDim = 0;
    }
    // The pause signs the next frame draws.
    std::vector<NotingFont::Written> SignsOfAFrame() {
        mFont.written.clear();
        Frame();
        std::vector<NotingFont::Written> signs;
        for (const NotingFont::Written& w : mFont.written)
            if (w.text == u"Paused")
                signs.push_back(w);
        return signs;
    }

    NotingFont mFont;
    Font* mPreviousFont;
    std::vector<sTextEntry> mPreviousTexts;
};

TEST_F(LevelPauseTest, TheSignFadesInWhileTheFocusIsAwayAndOutWhenItComesBack) {
    ASSERT_TRUE(Build(0, 0)) << mGame->GetSetupError();
    Tick(5);
    EXPECT_TRUE(SignsOfAFrame().empty());

    gFocusLost = 1;
    Tick(75); // half of the fade: the counter rises 10 a tick to 1500
    std::vector<NotingFont::Written> signs = SignsOfAFrame();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0].alpha, 750 * 255 / 1500);
    Tick(100);
    signs = SignsOfAFrame();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0].alpha, 255);
    // Centred on (512, 384): 60 wide ("Paused" at 10 a letter).
    EXPECT_EQ(signs[0].x, 512 + (-1 - 60) / 2);
    EXPECT_EQ(signs[0].y, 384);

    gFocusLost = 0;
    Tick(150);
    EXPECT_TRUE(SignsOfAFrame().empty());
}

} // namespace
} // namespace Orvel::Test

/*
 * Checks the trophy album from its INI file to the mouse clicks on it. The fixture writes an album
 * file and blank pictures, registers the prototype loaded from them, and then opens the dialog and
 * drives it with pointer events and ticks. The prototype has to be registered before the dialog
 * opens, since the album's buttons come from its records. The tests at the end need no dialog:
 * they check the presentation's pose and the label's position as plain arithmetic, the last one
 * against the sample layout and the built pictures.
 */
#include <fstream>
#include <regex>
#include <sstream>

#include "FrontFixture.h"
#include "engine/graphics/MemoryImage.h"
#include "game/app/CDialogTrophy.h"
#include "game/app/DialogIds.h"
#include "game/app/cTrophyProto.h"
#include "game/objects/IniReader.h"
#include "game/objects/TextTable.h"
#include "game/objects/sObjText.h"
#include "support/SampleLayouts.h"

namespace Orvel {
namespace {

// An unreadable file gives an empty string, which shows up later as a wrong number of records.
std::string SampleTrophyIni() {
    std::ifstream in(std::filesystem::path(ORVEL_SOURCE_DIR) / "sampledata/files/data/objects/trophy/trophy.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TrophyAlbum : public Test::FrontFixture {
protected:
    TrophyAlbum() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(CreateProfile(u"Ann"));
        // The photos are all 64 x 64, which is where the record sizes in the tests come from.
        for (int i = 0; i < 12; ++i)
            mData.Write("data/images/trophy/foto" + std::to_string(i) + "_sm.tga", Tga(64, 64));
        mData.Write("data/images/trophy/hint.tga", Tga(200, 40));
    }
    // The sample album, or the given INI text.
    cTrophyProto* LoadTrophies(const std::string& ini = SampleTrophyIni()) {
        mData.Write("data/objects/trophy/trophy.ini", ini);
        // The cache is emptied after the write and before the load, so that a file parsed earlier
        // under this name cannot stand in for the new text.
        IniFileFreeCache();
        auto proto = std::make_unique<cTrophyProto>();
        proto->Load("DATA\\OBJECTS\\TROPHY\\trophy.ini", 0.0f, 0.0f);
        // Taken before the move. The prototype map owns the object, so the pointer holds until the
        // entry is replaced or the map is cleared.
        cTrophyProto* kept = proto.get();
        UseGameData().GetCommonProtos()[cTrophyProto::kTypeName] = std::move(proto);
        return kept;
    }
    // The number is the trophy to award and present, or kAlbumOnly to just look at the album.
    CDialogTrophy* Album(std::int32_t trophy) { return Open(new CDialogTrophy("dlgTrophy", kDialogTrophy, trophy)); }
    // The middle of a trophy's small photo.
    std::pair<std::int32_t, std::int32_t> At(const CDialogTrophy& album, std::int32_t trophy) const {
        // Takes the button's position in the list as the trophy's number, so the trophy must have
        // a place in the album. A 64 x 64 photo at x 100 gives 100 + 32 = 132.
        const TrophyRecord& r = *album.Buttons()[static_cast<std::size_t>(trophy)].record;
        return {static_cast<std::int32_t>(r.x + r.width / 2), static_cast<std::int32_t>(r.y + r.height / 2)};
    }
    void MoveTo(std::pair<std::int32_t, std::int32_t> p) { app->GetWidgetManager().HandleMouseMove(p.first, p.second); }
    void Down(std::pair<std::int32_t, std::int32_t> p) {
        (void)app->GetWidgetManager().HandleMouseDown(p.first, p.second, 1);
    }
    void Up(std::pair<std::int32_t, std::int32_t> p) {
        (void)app->GetWidgetManager().HandleMouseUp(p.first, p.second, 1);
    }
};

TEST_F(TrophyAlbum, TheIniGivesTwelvePlacesUpToTheFirstSectionWithoutX) {
    // Section 12 has no x and ends the reading, so the complete section 13 after it must not be
    // picked up either.
    const cTrophyProto* proto = LoadTrophies(SampleTrophyIni() + "\n[12]\ny=5\n[13]\nx=1\ny=1\n");
    ASSERT_EQ(proto->Records().size(), 12u);
    EXPECT_NE(proto->GetHint(), nullptr);
    for (const TrophyRecord& record : proto->Records()) {
        // The size comes from the photo written by the fixture.
        EXPECT_FLOAT_EQ(record.width, 64.0f);
        EXPECT_FLOAT_EQ(record.height, 64.0f);
    }
    EXPECT_EQ(proto->Records()[3].name, u"Blender master");
    EXPECT_EQ(proto->Find(12), nullptr);
}

TEST_F(TrophyAlbum, TheAlbumAloneChangesNothingAndShowsWhatWasEarned) {
    LoadTrophies();
    // Earned before the album opens, so the button for it starts unlocked.
    CurrentProfile()->SetTrophy(2, 1);
    const CDialogTrophy* album = Album(CDialogTrophy::kAlbumOnly);
    ASSERT_EQ(album->Buttons().size(), 12u);
    for (const TrophyButton& button : album->Buttons())
        EXPECT_EQ(button.locked, button.index == 2 ? 0 : 1) << button.index;
    EXPECT_EQ(album->Zoom(), nullptr);
    // The initializer fills the other nine entries with zeros, so this compares the whole album
    // and not just the first three.
    EXPECT_EQ(CurrentProfile()->mTrophies, (std::array<std::uint8_t, 12>{0, 0, 1}));
}

TEST_F(TrophyAlbum, ANewTrophyIsRecordedAndPresentedUntilAClick) {
    const cTrophyProto* proto = LoadTrophies();
    const CDialogTrophy* album = Open(new CDialogTrophy("dlgTrophy", kDialogTrophy, 5));
    EXPECT_EQ(CurrentProfile()->HasTrophy(5), 1);
    EXPECT_EQ(album->Buttons()[5].locked, 0);
    // The presentation started on the first update and grew while the album appeared.
    ASSERT_NE(album->Zoom(), nullptr);
    EXPECT_EQ(album->Zoom()->index, 5);
    EXPECT_EQ(album->Zoom()->state, TrophyZoom::kGrow);
    EXPECT_EQ(album->Zoom()->timer, 500);
    // The end is the place in the album that the picture shrinks back to.
    EXPECT_FLOAT_EQ(album->Zoom()->end.x, proto->Find(5)->x);
    EXPECT_FLOAT_EQ(album->Zoom()->end.y, proto->Find(5)->y);
    // Far more than needed: one tick leaves the growing state and eleven bring the texts in.
    Tick(200);
    EXPECT_EQ(album->Zoom()->state, TrophyZoom::kWait) << "waits for a click";
    // Hovering and the album's button do nothing meanwhile.
    MoveTo(At(*album, 0));
    EXPECT_EQ(album->Hovered(), nullptr);
    Down(At(*album, 0));
    EXPECT_EQ(album->Pressed(), nullptr);
    Up(At(*album, 0));
    EXPECT_EQ(album->Zoom()->state, TrophyZoom::kHideTexts);
    // A step is 10 ms. Ten of them fade the texts out over 100 ms and the eleventh changes the
    // state.
    Tick(11);
    EXPECT_EQ(album->Zoom()->state, TrophyZoom::kShrink);
    // Fifty steps cover the 500 ms of shrinking and one more ends the presentation.
    Tick(51);
    EXPECT_EQ(album->Zoom(), nullptr);
    // With the pending trophy reset, the same award is not presented a second time.
    EXPECT_EQ(album->PendingTrophy(), CDialogTrophy::kAlbumOnly);
}

TEST_F(TrophyAlbum, ClicksPresentEarnedTrophiesFromTheirPlace) {
    LoadTrophies();
    CurrentProfile()->SetTrophy(1, 1);
    CurrentProfile()->SetTrophy(7, 1);
    CDialogTrophy* album = Album(CDialogTrophy::kAlbumOnly);
    struct Case {
        const char* what;
        std::vector<std::pair<char, std::int32_t>> moves; // 'd' down, 'm' move, 'u' up at a trophy (-1: nowhere)
        std::int32_t presented;                           // -1: none
    };
    // The cases run one after another on the same album, so each has to end with nothing pressed
    // and no presentation open. Leaving a pressed trophy for empty space keeps the press, while
    // passing over another trophy drops it, even if the pointer returns.
    const Case cases[] = {
        {"a locked trophy", {{'m', 0}, {'d', 0}, {'u', 0}}, -1},
        {"an earned one", {{'m', 7}, {'d', 7}, {'u', 7}}, 7},
        {"off and back before the release", {{'m', 1}, {'d', 1}, {'m', -1}, {'m', 1}, {'u', 1}}, 1},
        {"onto another trophy in between", {{'m', 1}, {'d', 1}, {'m', 7}, {'m', 1}, {'u', 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [what, trophy] : c.moves) {
            // The point 20,20 lies on no photo.
            const auto p = trophy < 0 ? std::make_pair(20, 20) : At(*album, trophy);
            if (what == 'm')
                MoveTo(p);
            else if (what == 'd')
                Down(p);
            else
                Up(p);
        }
        EXPECT_EQ(album->Pressed(), nullptr);
        if (c.presented < 0) {
            EXPECT_EQ(album->Zoom(), nullptr);
            continue;
        }
        ASSERT_NE(album->Zoom(), nullptr);
        const TrophyRecord& record = *album->Buttons()[static_cast<std::size_t>(c.presented)].record;
        EXPECT_EQ(album->Zoom()->index, c.presented);
        EXPECT_FLOAT_EQ(album->Zoom()->start.x, record.x);
        EXPECT_FLOAT_EQ(album->Zoom()->end.y, record.y);
        // Growing takes 51 ticks and the texts 11, so after 62 the presentation waits for a click
        // and 70 is enough. The way back, 11 for the texts and 51 for shrinking, fits into the
        // second 70 in the same way.
        Tick(70);
        Down(At(*album, c.presented));
        Up(At(*album, c.presented));
        Tick(70);
        EXPECT_EQ(album->Zoom(), nullptr);
    }
    // None of the clicks on photos or presentations so far counted as a button click with a sound.
    EXPECT_EQ(app->ClickSounds(), 0u);
    Click("btnOK");
    EXPECT_EQ(Dialog(kDialogTrophy), nullptr) << "the album closes through its button";
}

// Under the trophies the album tells how the one under the pointer is won, locked or not.
TEST_F(TrophyAlbum, ThePointedTrophySaysHowItIsWon) {
    LoadTrophies();
    CurrentProfile()->SetTrophy(7, 1);
    CDialogTrophy* album = Album(CDialogTrophy::kAlbumOnly);
    const auto* how = dynamic_cast<const sObjText*>(Object(kDialogTrophy, "txtHow"));
    ASSERT_NE(how, nullptr);
    // A copy, because the label's text is replaced in place as the pointer moves.
    const std::u16string idle = how->mText;
    EXPECT_FALSE(idle.empty());
    // Trophy 8 is still locked and 7 is earned; both must show their text.
    for (const std::int32_t trophy : {8, 7}) {
        MoveTo(At(*album, trophy));
        EXPECT_EQ(how->mText, GetText("txtTrophyHow" + std::to_string(trophy))) << trophy;
    }
    // Were the two texts equal, the loop above could not tell whether the label followed the
    // pointer from one trophy to the other.
    EXPECT_NE(GetText("txtTrophyHow8"), GetText("txtTrophyHow7"));
    MoveTo({20, 20});
    EXPECT_EQ(how->mText, idle);
}

// The label fades in over a pointed trophy and out when the pointer leaves: every tick of a fade
// marks the album to be drawn again (the screen redraws only what is marked, and a label drawn in
// parts showed half faded), and a still album marks nothing.
TEST_F(TrophyAlbum, AFadingLabelIsDrawnWithEveryTick) {
    LoadTrophies();
    CDialogTrophy* album = Album(CDialogTrophy::kAlbumOnly);
    // The first point starts the fade in, the second, on no photo, the fade out.
    for (const auto& pointer : {At(*album, 5), std::pair<std::int32_t, std::int32_t>{20, 20}}) {
        MoveTo(pointer);
        // One tick is 10 ms, so this many ticks make up the whole fade.
        for (std::uint32_t tick = 0; tick < TrophyButton::kHoverFull / 10; ++tick) {
            // Cleared before each tick, so that the check sees what this tick marked and not the
            // pointer move or an earlier tick.
            album->mDirty = false;
            Tick();
            EXPECT_TRUE(album->mDirty) << "tick " << tick << " of the fade at " << pointer.first;
        }
        album->mDirty = false;
        Tick();
        EXPECT_FALSE(album->mDirty) << "the fade is over";
    }
}

// An award opened under the pointer: the trophy under it before the presentation must not keep
// its label and its how-to text through the presentation, nor after the pointer went elsewhere.
TEST_F(TrophyAlbum, AnAwardOpenedUnderThePointerKeepsNoOtherTrophysCaption) {
    LoadTrophies();
    auto* album = new CDialogTrophy("dlgTrophy", kDialogTrophy, 8);
    // Shown directly instead of through Open, which would run the updates that start the
    // presentation before the pointer could be placed.
    album->Show(nullptr);
    MoveTo(At(*album, 3)); // before the first update starts the presentation
    Tick(kFade);
    const auto* how = dynamic_cast<const sObjText*>(Object(kDialogTrophy, "txtHow"));
    ASSERT_NE(how, nullptr);
    ASSERT_NE(album->Zoom(), nullptr);
    const std::u16string other = GetText("txtTrophyHow3");
    // Any timer above zero counts, so a label that is still fading out is caught as well.
    const auto labelShown = [&] {
        for (const TrophyButton& button : album->Buttons())
            if (button.hoverTimer != 0)
                return true;
        return false;
    };
    // Enough for the 62 ticks of growing and showing the texts, whatever part of them the fade has
    // already covered.
    Tick(70);
    ASSERT_EQ(album->Zoom()->state, TrophyZoom::kWait);
    EXPECT_EQ(album->Hovered(), nullptr);
    EXPECT_FALSE(labelShown()) << "a label under the presented trophy";
    EXPECT_NE(how->mText, other);
    MoveTo({20, 20}); // away during the presentation, then still
    // The click that ends the wait does not have to hit a trophy.
    Down({20, 20});
    Up({20, 20});
    Tick(70);
    ASSERT_EQ(album->Zoom(), nullptr);
    EXPECT_EQ(album->Hovered(), nullptr);
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(how->mText, GetText("txtTrophyHowIdle"));
}

// Still over a trophy when the presentation ends, the album shows that trophy's caption.
TEST_F(TrophyAlbum, AfterAPresentationTheTrophyUnderThePointerIsHovered) {
    LoadTrophies();
    CurrentProfile()->SetTrophy(7, 1);
    CDialogTrophy* album = Album(CDialogTrophy::kAlbumOnly);
    const auto* how = dynamic_cast<const sObjText*>(Object(kDialogTrophy, "txtHow"));
    ASSERT_NE(how, nullptr);
    MoveTo(At(*album, 7));
    Down(At(*album, 7));
    Up(At(*album, 7));
    ASSERT_NE(album->Zoom(), nullptr);
    MoveTo(At(*album, 2)); // moves during the presentation are not followed, only remembered
    Tick(70);
    // This click ends the presentation. It does not press trophy 2, though the pointer is over it.
    Down(At(*album, 2));
    Up(At(*album, 2));
    Tick(70);
    ASSERT_EQ(album->Zoom(), nullptr);
    ASSERT_NE(album->Hovered(), nullptr);
    // Trophy 2 is not earned, yet it is hovered: being locked only rules out a presentation.
    EXPECT_EQ(album->Hovered()->index, 2);
    EXPECT_EQ(how->mText, GetText("txtTrophyHow2"));
}

TEST_F(TrophyAlbum, WithoutItsRecordOrPrototypeATrophyIsRecordedButNotPresented) {
    // Only the first eleven places.
    std::string ini = SampleTrophyIni();
    // Keeps sections 0 to 10. If the marker were not found, the whole text would stay and the
    // count of eleven below would fail.
    ini = ini.substr(0, ini.find("[11]"));
    LoadTrophies(ini);
    const CDialogTrophy* album = Album(11);
    // The profile is updated even though the album has no place for the trophy.
    EXPECT_EQ(CurrentProfile()->HasTrophy(11), 1);
    EXPECT_EQ(album->Zoom(), nullptr);
    EXPECT_EQ(album->Buttons().size(), 11u);
    // The dialog is closed before the prototypes are cleared, because its buttons point at trophy
    // records.
    app->CloseDialogById(kDialogTrophy);

    UseGameData().GetCommonProtos().clear();
    const CDialogTrophy* empty = Album(4);
    EXPECT_EQ(CurrentProfile()->HasTrophy(4), 1);
    EXPECT_TRUE(empty->Buttons().empty());
    EXPECT_EQ(empty->Zoom(), nullptr);
}

TEST(TrophyZoomPose, GrowsTurnsAndShrinks) {
    TrophyZoom zoom;
    // The points are the middle of the screen pose, the start and the place in the album to return
    // to.
    zoom.Init(FloatPoint{512, 300}, FloatPoint{112, 100}, FloatPoint{912, 500}, 3, u"Cup");
    // 25 steps of 10 ms are half of the 500 ms growth: x is halfway from 112 to 512, that is 312,
    // y halfway from 100 to 300, and the full turn stands at 180 degrees.
    for (int i = 0; i < 25; ++i)
        zoom.Step();
    TrophyZoom::Pose pose = zoom.GetPose();
    EXPECT_FLOAT_EQ(pose.position.x, 312.0f);
    EXPECT_FLOAT_EQ(pose.position.y, 200.0f);
    EXPECT_FLOAT_EQ(pose.scale, 0.5f);
    EXPECT_FLOAT_EQ(pose.angle, 180.0f);
    EXPECT_EQ(pose.pictureAlpha, 128);
    EXPECT_EQ(pose.dim, 64);
    EXPECT_EQ(pose.textAlpha, 0);
    // 25 steps finish the growth and one switches to the texts; the other 6 put them 60 ms into
    // their 100 ms fade, an alpha of 60 * 255 / 100 = 153.
    for (int i = 0; i < 26 + 6; ++i)
        zoom.Step();
    EXPECT_EQ(zoom.state, TrophyZoom::kShowTexts);
    EXPECT_EQ(zoom.GetPose().textAlpha, 60 * 255 / 100);
    zoom.Release();
    EXPECT_EQ(zoom.state, TrophyZoom::kShowTexts) << "only the wait takes a click";
    // Four steps complete the 100 ms and the fifth enters the wait.
    for (int i = 0; i < 5; ++i)
        zoom.Step();
    EXPECT_EQ(zoom.state, TrophyZoom::kWait);
    zoom.Release();
    // Eleven steps hide the texts and switch to shrinking, ten more run 100 of its 500 ms.
    for (int i = 0; i < 11 + 10; ++i)
        zoom.Step();
    EXPECT_EQ(zoom.state, TrophyZoom::kShrink);
    pose = zoom.GetPose();
    // 100 ms into the shrink: f = 0.8, a fifth of the way to the album place.
    EXPECT_FLOAT_EQ(pose.position.x, 512.0f + 400.0f * 0.2f);
    EXPECT_FLOAT_EQ(pose.scale, 0.8f);
    // The dimming follows the same factor: 64 at one half means 128 at full size, and 0.8 of that
    // is 102.
    EXPECT_EQ(pose.dim, 102);
}

TEST(TrophyLabel, StaysOnTheScreen) {
    // The first pair is the photo's position, the second the expected label point, whose x is the
    // label's middle and not its left edge. At x 50 a 200 wide label would start at -50, so its
    // middle moves to 24 + 100 = 124; at 950 it would end at 1050, so the middle moves to 1000 -
    // 100 = 900.
    struct Case {
        float x, y;
        float gx, gy;
    };
    // A 200 x 40 label over a photo without a picture (width 0).
    const Case cases[] = {
        {400, 300, 400, 260}, // centred over the photo, its height above it
        {50, 300, 124, 260},  // pushed right: starts 24 from the edge
        {950, 300, 900, 260}, // pushed left: ends at 1000
        {400, 30, 400, 44},   // pushed down under the top margin
        {400, 800, 400, 724}, // kept above 744
    };
    for (const Case& c : cases) {
        TrophyRecord record;
        record.x = c.x;
        record.y = c.y;
        const FloatPoint at = TrophyButton::LabelPoint(record, 200, 40);
        EXPECT_FLOAT_EQ(at.x, c.gx) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(at.y, c.gy) << c.x << "," << c.y;
    }
}

// In the sample album, the label that fades in over a pointed trophy (the build's label picture,
// right above the photo) covers no other trophy's photo, the title or the line saying how the
// trophy is won.
TEST(SampleTrophyAlbum, ALabelCoversNoOtherTrophyNorTheTitle) {
    using Orvel::Test::BuiltPictureSize;
    using Orvel::Test::SampleLayoutRect;
    const auto [labelWidth, labelHeight] = BuiltPictureSize("data/images/trophy/hint.tga");
    // Guards against a missing size: a label without height would hardly cover anything and the
    // test would prove little.
    ASSERT_GT(labelHeight, 0);
    std::vector<Rect> photos;
    const std::string ini = SampleTrophyIni();
    // Matches only sections that open with x and then y; a section laid out otherwise would be
    // skipped, which the count of twelve below notices.
    const std::regex place("\\[(\\d+)\\]\\s*x=(\\d+)\\s*y=(\\d+)");
    for (auto it = std::sregex_iterator(ini.begin(), ini.end(), place); it != std::sregex_iterator(); ++it) {
        const auto [w, h] = BuiltPictureSize("data/images/trophy/foto" + (*it)[1].str() + "_sm.tga");
        ASSERT_GT(w, 0) << (*it)[1].str();
        photos.emplace_back(std::stoi((*it)[2]), std::stoi((*it)[3]), w, h);
    }
    ASSERT_EQ(photos.size(), 12u);
    // Touching edges do not count, so a label may end exactly where a photo begins.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.mX < b.mX + b.mWidth && b.mX < a.mX + a.mWidth && a.mY < b.mY + b.mHeight && b.mY < a.mY + a.mHeight;
    };
    const Rect title = SampleLayoutRect("dlgTrophy", "sprRibbon");
    const Rect how = SampleLayoutRect("dlgTrophy", "txtHow");
    // An empty rectangle from the layout would let the overlap checks pass for nothing.
    ASSERT_GT(title.mWidth, 0);
    ASSERT_GT(how.mWidth, 0);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        // The label is centred by the width of the record's picture, so a blank one of the built
        // photo's size is enough. It lives as long as the record that points at it.
        MemoryImage photo;
        photo.InitEmpty(photos[i].mWidth, photos[i].mHeight);
        TrophyRecord record;
        record.x = static_cast<float>(photos[i].mX);
        record.y = static_cast<float>(photos[i].mY);
        record.small = &photo;
        const FloatPoint at = TrophyButton::LabelPoint(record, labelWidth, labelHeight);
        // The label point gives the middle in x and the top in y, hence half the width is taken
        // off: a middle of 400 and a width of 200 start at 300.
        const Rect label(static_cast<std::int32_t>(at.x) - labelWidth / 2, static_cast<std::int32_t>(at.y), labelWidth,
                         labelHeight);
        // The trophy's own photo is left out, since a label pushed back onto the screen may cover
        // it.
        for (std::size_t j = 0; j < photos.size(); ++j)
            EXPECT_FALSE(j != i && overlap(label, photos[j])) << "trophy " << i << "'s label covers trophy " << j;
        EXPECT_FALSE(overlap(label, title)) << "trophy " << i << "'s label covers the title";
        EXPECT_FALSE(overlap(label, how)) << "trophy " << i << "'s label covers the line under the album";
        EXPECT_FALSE(overlap(photos[i], how)) << "trophy " << i << " covers the line under the album";
    }
}

} // namespace
} // namespace Orvel

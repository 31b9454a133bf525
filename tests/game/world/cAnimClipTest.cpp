/*
 * Checks how ReadAnimClip fills a clip from an ini section and how clips share pictures through an
 * image cache. A read takes a hold on the named picture and ReleaseImage gives it back. The first
 * holder sets the picture's row grid, and later readers use that grid as it is. The remaining
 * tests cover clips without a picture, the conversion of milliseconds to ticks, and the message
 * shown when a picture cannot be loaded.
 */
#include "game/world/cAnimClip.h"

#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"

#include "ClipFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Orvel::Test {
namespace {

using AnimClipTest = ClipDataTest;

// Section walk has its own frames, spry and bbxs and takes time, sprx, reverse and bbx from the
// default section. The default bx0=9 must not reach the outline, because its points are read as
// floats.
TEST_F(AnimClipTest, IntegerKeysFallBackToTheDefaultSectionFloatsDoNot) {
    Write("clips.ini", "[default]\nframes=8\ntime=800\nsprx=-20\nreverse=1\nbbx=3\nbx0=9\n"
                       "[walk]\nname=walk.tga\nframes=4\nspry=-90\nbbxs=30\nby1=2.5\n"
                       "[bare]\nname=walk.tga\n");
    cAnimClip clip;
    ReadAnimClip(clip, "clips.ini", "walk");
    ASSERT_NE(clip.image, nullptr);
    EXPECT_EQ(clip.frames, 4);
    EXPECT_EQ(clip.time, 80) << "800 ms of the default section: 80 ticks";
    EXPECT_EQ(clip.sprx, -20);
    EXPECT_EQ(clip.spry, -90);
    EXPECT_EQ(clip.reverse, 1) << "reverse comes from the default section";
    EXPECT_EQ(clip.bbx, 3);
    EXPECT_EQ(clip.bbxs, 30);
    EXPECT_EQ(clip.bbys, 100) << "no box height anywhere: the cel height (400 / 4 frames)";
    EXPECT_EQ(clip.image->mCelRows, 4);
    EXPECT_FLOAT_EQ(clip.polygon[0].x, 0.0f) << "floats do not fall back";
    EXPECT_FLOAT_EQ(clip.polygon[1].y, 2.5f);

    cAnimClip empty;
    ReadAnimClip(empty, "clips.ini", "bare");
    // The 8 frames come from the default section, yet the box below is 400 / 4 = 100 high and not
    // 400 / 8 = 50, because clip still holds the picture with its 4 rows.
    EXPECT_EQ(empty.frames, 8);
    EXPECT_EQ(empty.bbxs, 40) << "the cel width";
    EXPECT_EQ(empty.bbys, 100) << "the picture is held with 4 rows: another clip leaves its grid";
    EXPECT_EQ(mCache.GetHolderCount("walk.tga"), 2);
    clip.ReleaseImage();
    empty.ReleaseImage();
    EXPECT_EQ(clip.image, nullptr);
    // The count is -1 and not 0: with the last hold gone the cache no longer knows the name.
    EXPECT_EQ(mCache.GetHolderCount("walk.tga"), -1);
}

TEST_F(AnimClipTest, NoImageNoCelSizeAndNoRowCount) {
    Write("clips.ini", "[a]\nframes=6\ntime=600\n[b]\nname=missing.tga\nframes=6\n");
    // Section a names no picture and b names one that is not there. Both end without an image, so
    // there is no cel size to fill in the box width from, while the frame count is still read.
    for (const char* section : {"a", "b"}) {
        cAnimClip clip;
        ReadAnimClip(clip, "clips.ini", section);
        EXPECT_EQ(clip.image, nullptr);
        EXPECT_EQ(clip.frames, 6);
        EXPECT_EQ(clip.bbxs, 0);
        EXPECT_TRUE(clip.HasNothingToShow());
    }
}

using AnimClipThreads = ClipDataTest;

// The loading thread reads a level's clips while the main thread draws a scene holding the same
// cached pictures: reading a clip again never writes the grid of a held picture.
TEST_F(AnimClipThreads, ReadingAClipAgainWhileItsPictureIsDrawnLeavesThePictureAlone) {
    Write("clips.ini", "[walk]\nname=walk.tga\nframes=4\ntime=400\n");
    // Held until after the thread has ended, so the picture has a holder during all 200 reads.
    cAnimClip shown;
    ReadAnimClip(shown, "clips.ini", "walk");
    ASSERT_NE(shown.image, nullptr);
    std::atomic<bool> done{false};
    // An ASSERT must not be placed between here and the join: its early return would destroy a
    // running thread object, which ends the program.
    std::thread loading([&done] {
        for (int i = 0; i < 200; ++i) {
            cAnimClip again;
            ReadAnimClip(again, "clips.ini", "walk");
            again.ReleaseImage();
        }
        done = true;
    });
    std::int32_t drawnHeights = 0;
    bool heightsHeld = true;
    while (!done) {
        heightsHeld = heightsHeld && shown.image->GetCelHeight() == 100;
        ++drawnHeights;
    }
    // Joined before the cache is looked at again, so the holder count below is read with no other
    // thread at work.
    loading.join();
    EXPECT_TRUE(heightsHeld) << "400 pixels in 4 frames, read " << drawnHeights << " times";
    EXPECT_EQ(mCache.GetHolderCount("walk.tga"), 1);

    // The same section now asks for 8 rows, first while shown holds the picture and then after the
    // last release.
    Write("clips.ini", "[walk]\nname=walk.tga\nframes=8\n");
    cAnimClip other;
    ReadAnimClip(other, "clips.ini", "walk");
    EXPECT_EQ(shown.image->mCelRows, 4) << "a clip of another frame count leaves a held picture alone";
    other.ReleaseImage();
    shown.ReleaseImage();
    cAnimClip fresh;
    ReadAnimClip(fresh, "clips.ini", "walk");
    EXPECT_EQ(fresh.image->mCelRows, 8) << "a picture nobody holds takes the grid of the clip that reads it";
    fresh.ReleaseImage();
}

// A tick is 10 ms and the division rounds down, so 5 ms gives 0. 655359 ms is the last value that
// fits, at 65535. 700000 ms would be 70000 ticks, which 16 bits would turn into 4464 without the
// clamp.
TEST(AnimClipTime, MillisecondsBecomeTicksClampedTo16Bits) {
    struct Case {
        std::int32_t ms;
        std::uint16_t ticks;
    };
    const Case cases[] = {
        {1999, 199}, {5, 0}, {0, 0}, {40000, 4000}, {655359, 65535}, {700000, 65535}, {-300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipTicksFromMilliseconds(c.ms), c.ticks) << c.ms << " ms";
}

// A file cut short in the middle of a picture's name ("name=d"): the game's box names the file
// and the section that named the picture, once, and the clip goes on without it.
TEST_F(AnimClipTest, APictureThatDoesNotLoadIsReportedWithTheFileThatNamesIt) {
    Write("clips.ini", "[walk]\nframes=4\n[idle]\nframes=2\nname=d");
    // The services are global. They are put back before the checks, because showMessage refers to
    // the local boxes.
    const ObjectServices saved = GetObjectServices();
    std::vector<std::string> boxes;
    GetObjectServices().loadImage = [](const std::string&) { return std::unique_ptr<MemoryImage>(); };
    GetObjectServices().showMessage = [&boxes](const std::string& text, const std::string& title) {
        boxes.push_back(title + "|" + text);
    };
    cImageCache cache;
    cAnimClip walk;
    cAnimClip idle;
    ReadAnimClip(walk, cache, "clips.ini", "walk");
    ReadAnimClip(idle, cache, "clips.ini", "idle");
    // The second read of the same section must not add another box. Section walk names no picture
    // and adds none.
    ReadAnimClip(idle, cache, "clips.ini", "idle");
    GetObjectServices() = saved;
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|image\nd\nnot found!\nnamed in clips.ini, section [idle]"});
    EXPECT_EQ(idle.image, nullptr);
    EXPECT_EQ(idle.frames, 2);
}

} // namespace
} // namespace Orvel::Test

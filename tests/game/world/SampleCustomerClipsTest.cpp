// The customer kinds' clips in the sample data: the box that the bubble, the hearts, the coins and
// the pick outline are placed by stands around the guest drawn on its foot point.

#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/world/cAnimClip.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace Orvel::Test {
namespace {

constexpr std::array<const char*, 9> kClipKinds{"beaver", "panda", "cat",      "fox",  "dog",
                                                "turtle", "bunny", "squirrel", "sheep"};

// Box and picture offsets count from the foot point, as the mirrored draw offset does; a box
// counted from the picture's corner put the hearts of a seated guest half a body beside it.
TEST(SampleCustomerClips, TheBoxStandsAroundTheGuestOnItsFoot) {
    for (const char* kind : kClipKinds) {
        for (const char* part : {"_body.ini", "_stay.ini"}) {
            const std::string file =
                std::string(ORVEL_SOURCE_DIR) + "/sampledata/files/data/objects/" + kind + "/" + kind + part;
            const auto sections = ListIniSectionNames(file);
            ASSERT_TRUE(sections) << file;
            std::int32_t clips = 0;
            for (const std::string& section : *sections) {
                if (ReadIniString(file, section, "name").empty())
                    continue;
                ++clips;
                cAnimClip clip;
                ReadAnimClip(clip, file, section);
                const std::string where = file + " [" + section + "]";
                EXPECT_GE(clip.bbx, clip.sprx) << where << ": the box starts left of the picture";
                EXPECT_GE(clip.bby, clip.spry) << where << ": the box starts above the picture";
                EXPECT_LE(std::abs(2 * clip.bbx + clip.bbxs), clip.bbxs / 2)
                    << where << ": the box's middle is not over the foot";
                EXPECT_LT(clip.bby, 0) << where << ": the box lies below the foot";
                EXPECT_GE(clip.bby + clip.bbys, 0) << where << ": the box ends above the foot";
            }
            EXPECT_GT(clips, 0) << file;
        }
    }
    IniFileFreeCache();
}

} // namespace
} // namespace Orvel::Test

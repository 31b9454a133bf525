/*
 * Loads arbitrary bytes as an upgrade list, resets it against a player's profile, checks the star
 * rating of each place and then binds, applies and previews the list on a scene into which nothing
 * was loaded. The list finds its file through a pak interface published for the run, and the
 * profile is global and outlives it.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInputFile.h"
#include "engine/files/PakInterface.h"
#include "game/objects/IniReader.h"
#include "game/world/Profiles.h"
#include "game/world/cScene.h"
#include "game/world/cUpgradeImages.h"
#include "game/world/cUpgradeList.h"
#include "platform/PathResolver.h"

// An upgrade list of any content loads, rates and applies to a scene without a crash, and its
// ratings stay within their bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Orvel::Fuzz::InputFile file("episode.upd");
    if (!file.Write(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    Orvel::Platform::PathResolver resolver(std::filesystem::path(file.Path()).parent_path());
    Orvel::PakInterface pak;
    pak.SetResolver(&resolver);
    Orvel::PakInterfaceBase* previous = Orvel::PublishPakInterface(&pak);
    if (Orvel::gProfiles.Current() == nullptr)
        (void)Orvel::gProfiles.Create(u"Fuzz", 1, 1);
    Orvel::sProfile& profile = *Orvel::gProfiles.Current();
    // The profile carries over between runs, so the money is set anew to give each input the same
    // start.
    profile.mMoney = 1000;
    Orvel::cUpgradeList list;
    list.Load("episode.upd");
    list.ResetToDefaults(0, profile);
    list.ReadLevelsFromProfile();
    for (Orvel::cUpgradePlace& place : list.Places()) {
        (void)place.GetBuyStatus(static_cast<std::int32_t>(place.mCurrentLevel) + 1);
        const float stars = list.GetRatingStars(&place);
        // Writing the range test as a negation also catches NaN, which fails every comparison.
        // Places with a negative maximum rating are exempt.
        if (!(stars >= 0.0f && stars <= 5.0f) && place.GetMaxRating() >= 0)
            __builtin_trap();
    }
    Orvel::cScene scene;
    list.BindObjects(scene);
    list.ApplyToScene(scene);
    list.PreviewUnbought(scene);
    (void)list.GetStarProgress();
    (void)list.PlaceAt({512.0f, 384.0f}, true, Orvel::cUpgradeImages{});
    // Null is published if the previous pointer equals this local pak, which dies when the
    // function returns.
    Orvel::PublishPakInterface(previous == &pak ? nullptr : previous);
    Orvel::IniFileFreeCache();
    return 0;
}

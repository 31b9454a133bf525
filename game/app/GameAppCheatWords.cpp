/*
 * Compares the typed characters with a few fixed words and, at the first match, changes the
 * current player's profile in place or switches the music. True tells the caller that a word was
 * taken.
 */
#include "game/app/GameApp.h"
#include "game/objects/TypedWords.h"
#include "game/services/GameGlobals.h"
#include "game/world/Profiles.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Orvel {

bool GameApp::CheckCheatWords() {
    sProfile* profile = CurrentProfile();
    // Without a current profile the music words are not tried either.
    if (profile == nullptr)
        return false;
    if (MatchTypedWord(u"zipdurk")) {
        for (auto& episode : profile->mLevelGrades)
            episode.fill(3);
        profile->mFurthestEpisode = 3;
        profile->mFurthestLevel = 9;
        // Kept before mRating is overwritten below, or the old rating would be lost.
        profile->mPreviousRating = profile->mRating;
        profile->mRankPoints = 80;
        profile->mRating = 120;
        profile->mRank = 4;
        return true;
    }
    if (MatchTypedWord(u"plaxe")) {
        // Typed again and again, the word stops at the largest amount.
        profile->mTotalScore = sProfile::AddMoney(profile->mTotalScore, 100000);
        profile->mMoney = sProfile::AddMoney(profile->mMoney, 100000);
        return true;
    }
    for (std::int32_t track = 0; track < 4; ++track) {
        // The digit is the track plus one: track 2 answers to "sworl3".
        if (MatchTypedWord(u"sworl" + std::u16string(1, static_cast<char16_t>(u'1' + track)))) {
            gMusicOverride = track;
            PlayEpisodeMusic();
            return true;
        }
    }
    return false;
}

} // namespace Orvel

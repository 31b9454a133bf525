#pragma once

namespace Orvel {

// The volume of one loaded piece of music and the fade that moves it, one step per update.
struct MusicFade {
    double volume = 0.0;
    double fadeStep = 0.0; // change per update; 0 when no fade runs
    double volumeCap = 1.0;
    bool stopWhenSilent = false;

    bool Fading() const { return fadeStep != 0.0; }

    void StartFadeOut(double step, bool stopWhenSilentToo) {
        fadeStep = -step;
        stopWhenSilent = stopWhenSilentToo;
    }

    // One update's step; a fade ends at the cap or at silence. True when it ended silent and the
    // piece is to stop.
    bool StepFade() {
        volume += fadeStep;
        if (volume > volumeCap) {
            volume = volumeCap;
            fadeStep = 0.0;
        } else if (volume < 0.0) {
            volume = 0.0;
            fadeStep = 0.0;
            return stopWhenSilent;
        }
        return false;
    }
};

// Whether an entry of an id -> entry map (each a MusicFade) fades.
template <class Entries>
bool AnyMusicFading(const Entries& entries) {
    for (const auto& [id, entry] : entries) {
        if (entry.Fading()) {
            return true;
        }
    }
    return false;
}

// Steps the running fade of every entry of an id -> entry map (each a MusicFade with a `channel`),
// stops those that ended silent and hands each stepped one to `apply` for its new volume.
template <class Entries, class Apply>
void StepMusicFades(Entries& entries, Apply apply) {
    for (auto& [id, entry] : entries) {
        if (!entry.Fading()) {
            continue;
        }
        if (entry.StepFade()) {
            entry.channel->Stop();
        }
        apply(entry);
    }
}

} // namespace Orvel

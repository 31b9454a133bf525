// Plays sound effects and music through the engine's sound manager and BASS music interface
// on the process's audio device, the way the application drives them: a music piece fading in,
// and a sound effect every half second. Prints what it did.
//
//   soundplay --sound data/sound/click --music data/sound/menu.wav [--seconds 3]
//
// The sound is named without extension (cached WAV, .wav, .ogg, .au); the music with one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/SoundInstance.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/HeadlessWindow.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

namespace {

// The switch covers the named kinds; the return after it answers for a value outside them.
const char* KindName(const Orvel::Platform::AudioDevice::Kind kind) {
    switch (kind) {
        case Orvel::Platform::AudioDevice::Kind::System:
            return "audio device";
        case Orvel::Platform::AudioDevice::Kind::Silent:
            return "silent device";
        case Orvel::Platform::AudioDevice::Kind::Offline:
            return "offline render";
    }
    return "?";
}

} // namespace

constexpr std::string_view kHelp =
    "soundplay: plays a sound effect every half second and a music piece fading in and out\n"
    "through the engine's sound manager and music interface, and prints what it did.\n"
    "\n"
    "usage: soundplay --sound NAME --music FILE [--seconds 1..600]\n"
    "\n"
    "  --sound NAME    the effect, named without extension (data/sound/click)\n"
    "  --music FILE    the music file (data/sound/menu.wav)\n"
    "  --seconds N     how long to play (default 3)\n"
    "  --help          this text\n";

int main(int argc, char** argv) {
    // Handled before the parse loop, which has no case for --help and would answer it with a usage
    // error.
    if (Orvel::Tools::HelpAsked(argc, argv))
        return Orvel::Tools::PrintHelp(kHelp);
    std::string sound;
    std::string music;
    int seconds = 3;
    Orvel::Tools::ArgumentReader args(argc, argv);
    while (args.Next()) {
        // The three calls are tried in turn, each storing into its variable when its option
        // matches; an argument that none of them takes ends the run.
        if (!args.Value("--sound", sound) && !args.Value("--music", music) && !args.Value("--seconds", seconds))
            return Orvel::Tools::UsageError(kHelp);
    }
    // The sound and music have no defaults, so both must be given. The upper bound also limits the
    // main loop to 60000 updates.
    if (sound.empty() || music.empty() || seconds < 1 || seconds > 600)
        return Orvel::Tools::UsageError(kHelp);

    // A window means sound is on; the device is the process's shared one.
    Orvel::Platform::HeadlessWindow window;
    Orvel::DSoundManager sounds(&window, false);
    Orvel::BassMusicInterface musicPlayer(&window);
    const auto device = Orvel::Platform::AudioDevice::AcquireShared();
    // The reason follows the kind after a dash only when there is one.
    std::printf("output: %s%s%s\n", KindName(device->GetKind()), device->FailureReason().empty() ? "" : " - ",
                device->FailureReason().c_str());

    const std::int32_t soundId = sounds.FindFreeSoundId();
    if (!sounds.LoadSoundIntoSlot(soundId, sound)) {
        std::fprintf(stderr, "soundplay: cannot load the sound %s\n", sound.c_str());
        return 1;
    }
    // This id ties the calls together: load, fade in, both IsPlaying queries and fade out must use
    // the same one.
    constexpr std::int32_t kMusicId = 4;
    if (!musicPlayer.LoadMusic(kMusicId, music)) {
        std::fprintf(stderr, "soundplay: cannot load the music %s\n", music.c_str());
        return 1;
    }
    musicPlayer.SetMasterVolume(0.85);
    sounds.SetSfxVolume(0.85);
    musicPlayer.FadeIn(kMusicId, -1, 0.02, false);

    int played = 0;
    // A steady clock is used because adjustments of the system time do not move it.
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    // One update stands for 10 ms, so the default 3 seconds make 300 updates.
    for (int update = 0; update < seconds * 100; ++update) {
        musicPlayer.Update();
        // True at updates 0, 50, 100 and so on: 3 seconds trigger six effects. When no instance is
        // available that turn is skipped and the music carries on.
        if (update % 50 == 0) {
            if (Orvel::SoundInstance* instance = sounds.CreateInstance(soundId)) {
                // Alternates the pan: -2000 at updates 0, 100 and 200, and 2000 at 50, 150 and
                // 250.
                instance->SetPan(update % 100 == 0 ? -2000 : 2000);
                // Only a successful Play is counted, so the printed total can be lower than the
                // number of attempts.
                if (instance->Play(false, true)) {
                    ++played;
                }
            }
        }
        // The deadline advances by a fixed step from the start time instead of from now, so the
        // time spent in each pass does not add up to a drift.
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    std::printf("sound effects played: %d\n", played);
    // Asked before the fade-out and again after it, so the two printed lines show whether the fade
    // really ended the music.
    std::printf("music playing: %s\n", musicPlayer.IsPlaying(kMusicId) ? "yes" : "no");
    musicPlayer.FadeOut(kMusicId, true, 0.05);
    // The music player still needs its updates here: 25 passes give the fade at least 250 ms
    // before the last query. The exit code is 0 whatever that query says.
    for (int update = 0; update < 25; ++update) {
        musicPlayer.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("music after fade-out: %s\n", musicPlayer.IsPlaying(kMusicId) ? "playing" : "stopped");
    return 0;
}

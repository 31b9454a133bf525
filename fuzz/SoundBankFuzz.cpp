// "data\sound\sound.ini", the game's named sounds: any bytes load into a bank whose links point
// only at sections read before them, whose names find their first section, and whose every
// sound plays through a real sound manager with the volume and pan the file gave.
#include "engine/sound/DSoundManager.h"
#include "fuzz/FuzzInputFile.h"
#include "game/objects/IniReader.h"
#include "game/services/ResourceId.h"
#include "game/services/SoundBank.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/HeadlessWindow.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// A 16-bit mono WAV of eight silent samples.
bool WriteTinyWav(const std::string& path) {
    const std::array<std::uint8_t, 60> wav = {
        'R', 'I', 'F', 'F', 52,   0,    0, 0, 'W',  'A',  'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,   0,
        1,   0,   1,   0,   0x44, 0xAC, 0, 0, 0x88, 0x58, 1,   0,   2,   0,   16,  0,   'd', 'a', 't', 'a',
        16,  0,   0,   0,   0,    0,    0, 0, 0,    0,    0,   0,   0,   0,   0,   0,   0,   0,   0,   0};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Orvel::Fuzz::InputFile input("sound.ini");
    static const Orvel::Fuzz::InputFile wav("click.wav");
    static Orvel::Platform::HeadlessWindow window;
    static Orvel::DSoundManager manager(&window, true, Orvel::Platform::AudioDevice::CreateOffline());
    static const bool loaded = [] {
        // Two sections of the id table name a loaded sound, so their values reach an instance.
        Orvel::SOUND_BTN_CLK = 0;
        Orvel::SOUND_WISH_START = 0;
        return WriteTinyWav(wav.Path()) && manager.LoadWavFile(0, wav.Path());
    }();
    if (!loaded || !input.Write(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    Orvel::SoundBank bank;
    bank.LoadFromIni(input.Path(), Orvel::PublishedGameSounds());
    const auto& definitions = bank.Definitions();
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const Orvel::sSoundDef& definition = *definitions[i];
        for (const Orvel::sSoundDef* alternative : definition.mAlternatives) {
            const auto earlier = std::find_if(definitions.begin(), definitions.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](const auto& d) { return d.get() == alternative; });
            if (alternative != nullptr && earlier == definitions.begin() + static_cast<std::ptrdiff_t>(i))
                __builtin_trap();
        }
        const Orvel::sSoundDef* found = bank.FindSoundDef(definition.mName);
        if (found == nullptr || std::find_if(definitions.begin(), definitions.end(), [&](const auto& d) {
                                    return d->mName == definition.mName;
                                })->get() != found)
            __builtin_trap();
        bank.PlayByName(definition.mName, &manager);
    }
    manager.ReleaseAllInstances();
    Orvel::IniFileFreeCache();
    return 0;
}

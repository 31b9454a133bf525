#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/sound/FModMusicEntry.h"
#include "engine/sound/MusicInterface.h"

namespace Orvel {

namespace Platform {
class AudioDevice;
}

// Music as songs (tracker modules) and samples: Ogg Vorbis pieces decoded once, kept as plain
// WAV files in the cache folder, and optionally joined from an intro and a looping part.
class FModMusicInterface final : public MusicInterface {
public:
    // A decoded sample: 16-bit stereo frames at a rate.
    struct Sample {
        std::shared_ptr<std::vector<std::int16_t>> frames;
        std::uint32_t rate = 0;
    };

    FModMusicInterface();
    // On the given device (an offline one in tests).
    explicit FModMusicInterface(std::shared_ptr<Platform::AudioDevice> device);
    ~FModMusicInterface() override;

    [[nodiscard]] OpenedMusic OpenMusic(const std::string& fileName) const override;
    [[nodiscard]] bool AdoptMusic(std::int32_t id, OpenedMusic music) override;
    [[nodiscard]] bool HasOutput() const override;
    void PlayMusic(std::int32_t id, std::int32_t startOffset, bool noLoop) override;
    void StopMusic(std::int32_t id) override;
    void PauseMusic(std::int32_t id) override;
    void ResumeMusic(std::int32_t id) override;
    void StopAllMusic() override;
    void FadeIn(std::int32_t id, std::int32_t startOffset, double step, bool noLoop) override;
    void FadeOut(std::int32_t id, bool stopWhenSilent, double step) override;
    void FadeOutAll(bool stopWhenSilent, double step) override;
    void SetSongVolume(std::int32_t id, double volume) override;
    bool IsPlaying(std::int32_t id) override;
    void SetMasterVolume(double volume) override;
    void Update() override;
    bool IsFading() const override;

    // Joins the intro and the looping part (both named without extension) into one sample that
    // loops over the second part; false when either is missing or their rates differ.
    [[nodiscard]] virtual bool LoadIntroLoopMusic(std::int32_t id, const std::string& introName,
                                                  const std::string& loopName, bool loop);
    // An Ogg Vorbis piece named without extension, as a sample.
    [[nodiscard]] virtual bool LoadSampleMusic(std::int32_t id, const std::string& fileName, bool loop);
    // The cached WAV of the piece when there is one, else the decoded ".ogg", then cached.
    [[nodiscard]] std::optional<Sample> LoadOggAsSample(const std::string& name);

    [[nodiscard]] const FModMusicEntry* Entry(std::int32_t id) const;

private:
    FModMusicEntry* Find(std::int32_t id);
    void ApplyVolume(FModMusicEntry& entry) const;
    bool StoreSample(std::int32_t id, const Sample& sample, std::uint64_t loopStartFrame, bool loop);
    static void PlaySample(FModMusicEntry& entry);

    std::map<std::int32_t, FModMusicEntry> mEntries;
    double mMasterVolume = 1.0;
    std::int32_t mSongVolumeScale = 100;
    std::int32_t mSampleVolumeScale = 100;
    std::shared_ptr<Platform::AudioDevice> mDevice;
};

} // namespace Orvel

#pragma once

#include <map>
#include <memory>

#include "engine/sound/BassMusicEntry.h"
#include "engine/sound/MusicInterface.h"

namespace Orvel {

namespace Platform {
class AudioDevice;
class Window;
} // namespace Platform

// Music as streams (WAV, Ogg Vorbis, MP3) and tracker modules on the process's audio device,
// with per-piece volume caps and fades advanced by Update.
class BassMusicInterface final : public MusicInterface {
public:
    explicit BassMusicInterface(Platform::Window* window);
    // On the given device (an offline one in tests).
    BassMusicInterface(Platform::Window* window, std::shared_ptr<Platform::AudioDevice> device);
    ~BassMusicInterface() override;

    [[nodiscard]] OpenedMusic OpenMusic(const std::string& fileName) const override;
    [[nodiscard]] bool AdoptMusic(std::int32_t id, OpenedMusic music) override;
    [[nodiscard]] bool HasOutput() const override;
    void PlayMusic(std::int32_t id, std::int32_t startOffset, bool noLoop) override;
    void StopMusic(std::int32_t id) override;
    void PauseMusic(std::int32_t id) override;
    void ResumeMusic(std::int32_t id) override;
    void StopAllMusic() override;
    void UnloadMusic(std::int32_t id) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override;
    void ResumeAllMusic() override;
    void FadeIn(std::int32_t id, std::int32_t startOffset, double step, bool noLoop) override;
    void FadeOut(std::int32_t id, bool stopWhenSilent, double step) override;
    void FadeOutAll(bool stopWhenSilent, double step) override;
    void SetSongVolume(std::int32_t id, double volume) override;
    void SetSongVolumeLimit(std::int32_t id, double volume) override;
    bool IsPlaying(std::int32_t id) override;
    void SetMasterVolume(double volume) override;
    void SetModuleAmplification(std::int32_t id, double value) override;
    void Update() override;
    bool IsFading() const override;

    // For tests: the piece's entry, or null.
    [[nodiscard]] const BassMusicEntry* Entry(std::int32_t id) const;

private:
    BassMusicEntry* Find(std::int32_t id);
    static void ApplyVolume(BassMusicEntry& entry);
    void PlayEntry(BassMusicEntry& entry, std::int32_t startOffset, bool noLoop, bool restartModule);
    static void StopEntry(BassMusicEntry& entry);

    std::map<std::int32_t, BassMusicEntry> mEntries;
    std::shared_ptr<Platform::AudioDevice> mDevice;
};

} // namespace Orvel

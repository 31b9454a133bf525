#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Orvel {

namespace Platform {
class StreamDecoder;
}

// Plays music pieces known by ids the caller chooses. This base does nothing (the form used
// when sound is off); BassMusicInterface and FModMusicInterface play for real. Volumes and
// fade steps are factors 0..1; a start offset of -1 means no position is given. Update runs
// once per 10 ms update and advances the fades.
class MusicInterface {
public:
    MusicInterface() = default;
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;
    virtual ~MusicInterface() = default;

    // A piece opened but not yet known by an id: only its decoder, which no other thread sees.
    struct OpenedMusic {
        OpenedMusic();
        OpenedMusic(OpenedMusic&&) noexcept;
        OpenedMusic& operator=(OpenedMusic&&) noexcept;
        ~OpenedMusic();
        std::string fileName;
        std::unique_ptr<Platform::StreamDecoder> decoder; // null when the file could not be opened
        bool isModule = false;
    };

    // Opening reads and checks the file's headers, which can take long: a loading thread opens
    // (touching nothing the playing side uses) and the main thread adopts the piece under its id.
    [[nodiscard]] virtual OpenedMusic OpenMusic(const std::string& fileName) const;
    [[nodiscard]] virtual bool AdoptMusic(std::int32_t id, OpenedMusic music);
    // False when nothing is heard whatever is loaded (sound off, no audio device): a piece that
    // is not adopted then is no fault of its file.
    [[nodiscard]] virtual bool HasOutput() const;
    // Both at once, on the thread that plays.
    [[nodiscard]] bool LoadMusic(std::int32_t id, const std::string& fileName);
    virtual void PlayMusic(std::int32_t id, std::int32_t startOffset, bool noLoop);
    virtual void StopMusic(std::int32_t id);
    virtual void PauseMusic(std::int32_t id);
    virtual void ResumeMusic(std::int32_t id);
    virtual void StopAllMusic();
    virtual void UnloadMusic(std::int32_t id);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(std::int32_t id, std::int32_t startOffset, double step, bool noLoop);
    virtual void FadeOut(std::int32_t id, bool stopWhenSilent, double step);
    virtual void FadeOutAll(bool stopWhenSilent, double step);
    virtual void SetSongVolume(std::int32_t id, double volume);
    virtual void SetSongVolumeLimit(std::int32_t id, double volume);
    [[nodiscard]] virtual bool IsPlaying(std::int32_t id);
    virtual void SetMasterVolume(double volume);
    virtual void SetModuleAmplification(std::int32_t id, double value);
    virtual void Update();
    // A fade runs (Update steps it).
    virtual bool IsFading() const { return false; }
};

} // namespace Orvel

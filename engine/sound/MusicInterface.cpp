/*
 * Gives the music player's virtual methods bodies that do nothing or answer false, so callers can
 * hold this base class and make the same calls whether or not sound is on. LoadMusic chains the
 * virtual OpenMusic and AdoptMusic, so a derived player overrides the two halves and inherits the
 * combination.
 */
#include "engine/sound/MusicInterface.h"

#include "platform/audio/StreamDecoder.h"

namespace Orvel {

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// StreamDecoder, which the header only forward-declares.
MusicInterface::OpenedMusic::OpenedMusic() = default;
MusicInterface::OpenedMusic::OpenedMusic(OpenedMusic&&) noexcept = default;
MusicInterface::OpenedMusic& MusicInterface::OpenedMusic::operator=(OpenedMusic&&) noexcept = default;
MusicInterface::OpenedMusic::~OpenedMusic() = default;

bool MusicInterface::LoadMusic(const std::int32_t id, const std::string& fileName) {
    return AdoptMusic(id, OpenMusic(fileName));
}

// The do-nothing music of a program without sound.
MusicInterface::OpenedMusic MusicInterface::OpenMusic(const std::string& fileName) const {
    // The decoder stays null, which is also how a failed open looks; HasOutput lets a caller tell
    // the two apart.
    OpenedMusic music;
    music.fileName = fileName;
    return music;
}
bool MusicInterface::HasOutput() const {
    return false;
}
// The piece comes by value, so it and any decoder it holds are destroyed although the call refuses
// it.
bool MusicInterface::AdoptMusic(std::int32_t, OpenedMusic) {
    return false;
}
void MusicInterface::PlayMusic(std::int32_t, std::int32_t, bool) {}
void MusicInterface::StopMusic(std::int32_t) {}
void MusicInterface::PauseMusic(std::int32_t) {}
void MusicInterface::ResumeMusic(std::int32_t) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UnloadMusic(std::int32_t) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(std::int32_t, std::int32_t, double, bool) {}
void MusicInterface::FadeOut(std::int32_t, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(std::int32_t, double) {}
void MusicInterface::SetSongVolumeLimit(std::int32_t, double) {}
bool MusicInterface::IsPlaying(std::int32_t) {
    return false;
}
void MusicInterface::SetMasterVolume(double) {}
void MusicInterface::SetModuleAmplification(std::int32_t, double) {}
void MusicInterface::Update() {}

} // namespace Orvel

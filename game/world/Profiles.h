#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "game/services/ProfileList.h"

namespace Orvel {

class HighScoreTable;

// The game's player profiles; its current profile is gProfiles.Current() (null while there
// is none).
extern ProfileList gProfiles;

// The current profile, or null.
sProfile* CurrentProfile();

// The list operations on gProfiles. SaveProfiles tells the player when the file could not
// be written.
bool LoadProfiles(const std::filesystem::path& path, DemoSync* demo = nullptr);
bool SaveProfiles();
bool CreateProfile(std::u16string_view name);
void SelectProfile(std::u16string_view name);
void DeleteProfile(std::u16string_view name);
bool FindProfileByName(std::u16string_view name, std::size_t& position);
void DestroyProfilesSaving();

// Shown to the player when a player file could not be written, with the reason.
void ReportPlayerFileNotSaved(const PlayerFile& file);
// The text of that message.
std::string PlayerFileNotSavedText(const PlayerFile& file);
// One message at the start when saved players or high scores could not be read: which file,
// and where its bytes are kept. Nothing when both were read.
std::string DamagedPlayerFilesText(const ProfileList& profiles, const HighScoreTable& scores);

} // namespace Orvel

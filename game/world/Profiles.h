#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "game/services/ProfileList.h"

namespace Orvel {

// The game's player profiles; its current profile is gProfiles.Current() (null while there
// is none).
extern ProfileList gProfiles;

// The current profile, or null.
sProfile* CurrentProfile();

// The list operations on gProfiles. SaveProfiles tells the player when the file could not
// be written.
bool LoadProfiles(const std::filesystem::path& path);
bool SaveProfiles();
bool CreateProfile(std::u16string_view name);
void SelectProfile(std::u16string_view name);
void DeleteProfile(std::u16string_view name);
bool FindProfileByName(std::u16string_view name, std::size_t& position);
void DestroyProfilesSaving();

// Shown to the player when a player file could not be written (the log says why).
void ReportPlayerFileNotSaved(const std::filesystem::path& path);

} // namespace Orvel

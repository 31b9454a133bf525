/*
 * Wraps the one global profile list in free functions and adds what the player sees when a player
 * file fails. Most calls go straight to the list; the saving ones also check the result and put up
 * a warning box. The message texts are built by separate functions that show nothing themselves,
 * so wording and display stay apart.
 */
#include "game/world/Profiles.h"

#include "engine/app/OrvelAppBase.h"
#include "game/services/GameGlobals.h"
#include "game/services/HighScoreTable.h"
#include "game/world/cUpgradeList.h"
#include "platform/MessageBoxes.h"

namespace Orvel {

ProfileList gProfiles;

sProfile* CurrentProfile() {
    return gProfiles.Current();
}

bool LoadProfiles(const std::filesystem::path& path, DemoSync* demo) {
    return gProfiles.Load(path, demo);
}

bool SaveProfiles() {
    if (gProfiles.Save())
        return true;
    ReportPlayerFileNotSaved(gProfiles.File());
    return false;
}

bool CreateProfile(std::u16string_view name) {
    // The new profile is given the full-screen and cursor settings in force now, and the callback
    // resets the upgrade levels of the profile handed to it.
    return gProfiles.Create(name, gFullScreen, gCustomCursors,
                            [](sProfile& profile) { ResetAllUpgradeLevels(profile); });
}

void SelectProfile(std::u16string_view name) {
    gProfiles.Select(name);
}

void DeleteProfile(std::u16string_view name) {
    gProfiles.Delete(name);
}

bool FindProfileByName(std::u16string_view name, std::size_t& position) {
    // The caller's position is written only on a match; otherwise it keeps its old value, so the
    // result must be tested before it is used.
    const std::optional<std::size_t> found = gProfiles.Find(name);
    if (found)
        position = *found;
    return found.has_value();
}

void DestroyProfilesSaving() {
    if (!gProfiles.DestroySaving())
        ReportPlayerFileNotSaved(gProfiles.File());
}

std::string PlayerFileNotSavedText(const PlayerFile& file) {
    const std::filesystem::path& path = file.Path();
    // A known error gets its closing full stop here; an empty one is replaced by a pointer to the
    // log.
    const std::string reason =
        file.LastError().empty() ? "The developers' log (diagnostics.log) says why." : file.LastError() + ".";
    return "The game could not save \"" + path.filename().string() + "\" in " + path.parent_path().string() + ":\n" +
           reason;
}

void ReportPlayerFileNotSaved(const PlayerFile& file) {
    // Without an application there is nothing to show the box with, and without a path there is no
    // file to name. The report is then dropped, but SaveProfiles still returns false.
    if (gAppBase == nullptr || file.Path().empty())
        return;
    (void)gAppBase->ShowMessageBox(PlayerFileNotSavedText(file), "Saving failed",
                                   Platform::MB_OK | Platform::MB_ICONWARNING);
}

namespace {

std::string DamagedFileText(const char* what, const PlayerFile& file,
                            const std::optional<std::filesystem::path>& keptAs) {
    std::string text = std::string("The saved ") + what + " could not be read: \"" + file.Path().filename().string() +
                       "\" is damaged.\n";
    // With a kept copy the player learns where it is; without one, LastError supplies the reason
    // it could not be made.
    if (keptAs)
        return text + "The file is kept as " + keptAs->string() + ".\n";
    return text + "It could not be kept aside (" + file.LastError() + "); it is left as it is.\n";
}

} // namespace

std::string DamagedPlayerFilesText(const ProfileList& profiles, const HighScoreTable& scores) {
    // Each damaged file adds its own lines ending in a newline, so both can follow one another,
    // and an empty result means there is nothing to show.
    std::string text;
    if (profiles.IsFileDamaged())
        text += DamagedFileText("players", profiles.File(), profiles.KeptAs());
    if (scores.IsFileDamaged())
        text += DamagedFileText("high scores", scores.File(), scores.KeptAs());
    return text;
}

} // namespace Orvel

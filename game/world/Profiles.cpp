#include "game/world/Profiles.h"

#include "engine/app/OrvelAppBase.h"
#include "game/services/GameGlobals.h"
#include "game/world/cUpgradeList.h"
#include "platform/MessageBoxes.h"

namespace Orvel {

ProfileList gProfiles;

sProfile* CurrentProfile() {
    return gProfiles.Current();
}

bool LoadProfiles(const std::filesystem::path& path) {
    return gProfiles.Load(path);
}

bool SaveProfiles() {
    if (gProfiles.Save())
        return true;
    ReportPlayerFileNotSaved(gProfiles.File().Path());
    return false;
}

bool CreateProfile(std::u16string_view name) {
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
    const std::optional<std::size_t> found = gProfiles.Find(name);
    if (found)
        position = *found;
    return found.has_value();
}

void DestroyProfilesSaving() {
    if (!gProfiles.DestroySaving())
        ReportPlayerFileNotSaved(gProfiles.File().Path());
}

void ReportPlayerFileNotSaved(const std::filesystem::path& path) {
    if (gAppBase == nullptr || path.empty())
        return;
    (void)gAppBase->ShowMessageBox("The game could not save \"" + path.filename().string() + "\" in " +
                                       path.parent_path().string() +
                                       ".\nThe developers' log (diagnostics.log) says why.",
                                   "Saving failed", Platform::MB_OK | Platform::MB_ICONWARNING);
}

} // namespace Orvel

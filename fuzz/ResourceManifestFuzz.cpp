// The resource manifest through the resource manager with the real sound manager: every
// section it declares is then loaded as the game loads it. Names resolve in the input's own
// folder, which also holds the application-data folder (and so the sound cache).
#include "engine/common/AppDataFolder.h"
#include "engine/files/PakInterface.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DSoundManager.h"
#include "fuzz/FuzzInputFile.h"
#include "platform/PathResolver.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/HeadlessWindow.h"

#include <filesystem>
#include <set>
#include <string>

namespace {

struct Setting {
    Orvel::Fuzz::InputFile input{"resources.xml"};
    std::filesystem::path folder = std::filesystem::path(input.Path()).parent_path();
    Orvel::Platform::PathResolver resolver{folder};
    Orvel::PakInterface pak;
    Orvel::StandaloneFontHost host;
    Orvel::Platform::HeadlessWindow window;
    Orvel::DSoundManager sounds{&window, false, Orvel::Platform::AudioDevice::CreateOffline()};

    Setting() {
        pak.SetResolver(&resolver);
        Orvel::PublishPakInterface(&pak);
        Orvel::StoreAppDataFolder((folder / "appdata").string());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setting setting;
    if (!setting.input.Write(data, size))
        return 0;
    setting.resolver.Invalidate();
    Orvel::ResourceManager manager(setting.host, setting.host, &setting.sounds);
    if (!manager.LoadManifestFile(setting.input.Path()))
        return 0;
    std::set<std::string> groups;
    for (Orvel::ResourceManager::ResMap* map : {&manager.GetImageMap(), &manager.GetSoundMap(), &manager.GetFontMap()})
        for (const auto& [id, record] : *map)
            groups.insert(record->mGroup);
    for (const std::string& group : groups)
        (void)manager.LoadGroup(group);
    return 0;
}

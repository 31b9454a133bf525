/*
 * Loads arbitrary bytes as the only tutorial step, then offers it event codes 0 to 33 with several
 * parameters, each code followed by mouse input and an update. The file is found through a pak
 * interface published for this run, while the tutorial and the profiles are globals that outlive
 * it.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInputFile.h"
#include "engine/files/PakInterface.h"
#include "game/level/cTutorial.h"
#include "game/objects/IniReader.h"
#include "game/world/Profiles.h"
#include "platform/PathResolver.h"

// A tutorial step file of any content loads as a step that every event can be offered to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Orvel::Fuzz::InputFile file("step.ini");
    if (!file.Write(data, size))
        return 0;
    Orvel::IniFileFreeCache();
    Orvel::Platform::PathResolver resolver(std::filesystem::path(file.Path()).parent_path());
    Orvel::PakInterface pak;
    pak.SetResolver(&resolver);
    Orvel::PakInterfaceBase* previous = Orvel::PublishPakInterface(&pak);
    // CurrentProfile() is dereferenced in the loop below, so a profile must exist; one made here
    // also serves later runs.
    if (Orvel::gProfiles.Current() == nullptr)
        (void)Orvel::gProfiles.Create(u"Fuzz", 1, 1);
    Orvel::gTutorial.LoadSteps("", Orvel::cTutorialImages{});
    if (Orvel::gTutorial.StepCount() != 1)
        __builtin_trap();
    for (std::int32_t code = 0; code <= 33; ++code) {
        // Clearing the shown marks keeps an earlier code from suppressing the step for this one.
        Orvel::CurrentProfile()->mTutorialShown = {};
        for (std::int32_t p1 : {-2, 0, 1, 2, 9, 17})
            Orvel::TriggerTutorial(code, p1, 100, 100);
        (void)Orvel::gTutorial.MouseMove(100, 100);
        (void)Orvel::gTutorial.MouseDown();
        (void)Orvel::gTutorial.MouseUp();
        (void)Orvel::gTutorial.Update();
    }
    Orvel::gTutorial.CloseStep();
    Orvel::gTutorial.Clear();
    // The local pak is about to be destroyed, so its address must not be published again.
    Orvel::PublishPakInterface(previous == &pak ? nullptr : previous);
    Orvel::IniFileFreeCache();
    return 0;
}

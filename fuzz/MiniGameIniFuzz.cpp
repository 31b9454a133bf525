/*
 * Loads arbitrary bytes as the data file of one of ten minigame prototypes and traps if a
 * prototype that reports itself valid breaks a rule its game relies on. The input's first byte
 * chooses the class, the other bytes become the ini file, and pictures come from an image cache
 * whose loader makes small images or none. The current directory, the ini cache and the global
 * image cache pointer are shared by the process, so each run sets them up before the load and puts
 * them back afterwards.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "FuzzInputFile.h"
#include "engine/graphics/MemoryImage.h"
#include "game/minigames/cBentoProto.h"
#include "game/minigames/cBlenderProto.h"
#include "game/minigames/cCookiesProto.h"
#include "game/minigames/cFishtankProto.h"
#include "game/minigames/cFlowersProto.h"
#include "game/minigames/cIcecreemProto.h"
#include "game/minigames/cKaraokeProto.h"
#include "game/minigames/cMenuProto.h"
#include "game/minigames/cMoneyProto.h"
#include "game/minigames/cTeaProto.h"
#include "game/objects/IniReader.h"
#include "game/services/cImageCache.h"

namespace {

// Every picture a small one, so the names in the file are taken and given back.
std::unique_ptr<Orvel::Image> SmallPicture(const std::string& path) {
    // The outcome depends on the path's length alone, so a given input repeats exactly. A path of
    // 45 characters gives no picture; one of 44 gives a picture 45 wide and 5 high (1 + 44 % 50
    // and 1 + 44 % 40).
    if (path.size() % 3 == 0)
        return nullptr; // some pictures are missing
    auto image = std::make_unique<Orvel::MemoryImage>();
    image->InitEmpty(static_cast<std::int32_t>(1 + path.size() % 50), static_cast<std::int32_t>(1 + path.size() % 40));
    return image;
}

std::unique_ptr<Orvel::cMiniGameProto> MakeProto(std::uint8_t kind) {
    // Every byte value maps to a class: 13 gives case 3, and only a remainder of 9 reaches the
    // default.
    switch (kind % 10) {
        case 0:
            return std::make_unique<Orvel::cMenuProto>();
        case 1:
            return std::make_unique<Orvel::cMoneyProto>();
        case 2:
            return std::make_unique<Orvel::cBentoProto>();
        case 3:
            return std::make_unique<Orvel::cBlenderProto>();
        case 4:
            return std::make_unique<Orvel::cCookiesProto>();
        case 5:
            return std::make_unique<Orvel::cFishtankProto>();
        case 6:
            return std::make_unique<Orvel::cFlowersProto>();
        case 7:
            return std::make_unique<Orvel::cIcecreemProto>();
        case 8:
            return std::make_unique<Orvel::cKaraokeProto>();
        default:
            return std::make_unique<Orvel::cTeaProto>();
    }
}

// Every step has its right variant, with a picture to click.
bool TeaStepsCanEnd(const Orvel::cTeaProto& tea) {
    for (std::size_t step = 0; step < Orvel::cTeaProto::kSteps; ++step) {
        const std::int32_t right = tea.formula[step];
        const auto& list = tea.variants[step];
        // The formula's entry is an index from the file, so both bounds are tested before it is
        // used on the list; a step with no variants fails here too.
        if (right < 0 || right >= static_cast<std::int32_t>(list.size()) ||
            list[static_cast<std::size_t>(right)].image == nullptr)
            return false;
    }
    return true;
}

// What a prototype that calls itself valid promises the game it makes.
bool KeepsItsPromises(const Orvel::cMiniGameProto& proto) {
    // An invalid prototype makes no game, so its fields may hold anything.
    if (!proto.IsValid())
        return true;
    if (const auto* cookies = dynamic_cast<const Orvel::cCookiesProto*>(&proto))
        return cookies->taskCount >= 1 && cookies->taskCount <= 5;
    if (const auto* tank = dynamic_cast<const Orvel::cFishtankProto*>(&proto))
        return tank->periodMin >= 10 && tank->periodMax >= 10;
    if (const auto* blender = dynamic_cast<const Orvel::cBlenderProto*>(&proto))
        return !blender->formula.empty() &&
               blender->elementCount >= static_cast<std::int32_t>(blender->formula.size()) &&
               blender->elementCount <= Orvel::cBlenderProto::kMaxElements;
    if (const auto* bento = dynamic_cast<const Orvel::cBentoProto*>(&proto))
        return !bento->fields.empty();
    if (const auto* flowers = dynamic_cast<const Orvel::cFlowersProto*>(&proto))
        return !flowers->kinds.empty();
    if (const auto* icecreem = dynamic_cast<const Orvel::cIcecreemProto*>(&proto))
        return icecreem->period > 0;
    if (const auto* karaoke = dynamic_cast<const Orvel::cKaraokeProto*>(&proto))
        return karaoke->period >= Orvel::cKaraokeProto::kMinPeriodMs;
    if (const auto* tea = dynamic_cast<const Orvel::cTeaProto*>(&proto))
        return TeaStepsCanEnd(*tea);
    // A kind without a case above has nothing to check beyond IsValid.
    return true;
}

} // namespace

// Minigame data files are read when the game database loads: the first byte picks the kind,
// the rest is the file. Any content gives a prototype that says whether it can make a game.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte must exist before data + 1 and size - 1 are used; a single byte is enough and
    // gives an empty file.
    if (size == 0)
        return 0;
    const Orvel::Fuzz::InputFile file("mini.ini");
    if (!file.Write(data + 1, size - 1))
        return 0;
    Orvel::IniFileFreeCache();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(file.Path()).parent_path());
    Orvel::cImageCache cache(SmallPicture);
    Orvel::gImageCache = &cache;
    {
        // The enclosing block destroys the prototype while gImageCache still points to a live
        // cache, so pictures released by its destructor can still be given back.
        std::unique_ptr<Orvel::cMiniGameProto> proto = MakeProto(data[0]);
        proto->Load("mini.ini", 0.0f, 1.0f);
        if (!KeepsItsPromises(*proto))
            __builtin_trap();
    }
    // The cache is a local object, so the global pointer must be cleared before the function
    // returns.
    Orvel::gImageCache = nullptr;
    Orvel::IniFileFreeCache();
    std::filesystem::current_path(previous);
    return 0;
}

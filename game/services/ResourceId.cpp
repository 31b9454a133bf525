/*
 * Keeps one process-wide variable per fixed resource id and ties each id to its name and variable
 * through a single table in id order. Lookups by id index that table, while lookups by name search
 * a second array that holds the ids sorted by name. Fonts are bound straight into their variables.
 * Sounds take two steps: ReadGameSounds fills a separate array, which PublishGameSounds later
 * copies into the variables, so a load on another thread leaves the shared values alone.
 * UnbindResourceIds puts every variable back to its starting value. The variables have no lock, so
 * the order of these calls is the caller's duty.
 */
#include "game/services/ResourceId.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceManagerException.h"
#include "platform/Diagnostics.h"

namespace Orvel {

// These pointers do not own their fonts. They are null until BindLoadingFonts succeeds for their
// name and again after UnbindResourceIds, so readers must expect null.
Font* FONT_GENERAL = nullptr;
Font* FONT_MENU_ACTIVE = nullptr;
Font* FONT_MENU_PRESSED = nullptr;
Font* FONT_TEXT = nullptr;
Font* FONT_STAGE = nullptr;
Font* FONT_BLUE_BOLD = nullptr;
Font* FONT_NUMBERS = nullptr;
Font* FONT_GOLD_BOLD = nullptr;
// The sound variables hold 0 before PublishGameSounds and after UnbindResourceIds.
std::int32_t SOUND_BTN_CLK = 0;
std::int32_t SOUND_BEAVER_HAPPY = 0;
std::int32_t SOUND_BEAVER_ANGRY = 0;
std::int32_t SOUND_BUNNY_HAPPY = 0;
std::int32_t SOUND_BUNNY_ANGRY = 0;
std::int32_t SOUND_CAT_HAPPY = 0;
std::int32_t SOUND_CAT_ANGRY = 0;
std::int32_t SOUND_DOG_HAPPY = 0;
std::int32_t SOUND_DOG_ANGRY = 0;
std::int32_t SOUND_PANDA_HAPPY = 0;
std::int32_t SOUND_PANDA_ANGRY = 0;
std::int32_t SOUND_SHEEP_HAPPY = 0;
std::int32_t SOUND_SHEEP_ANGRY = 0;
std::int32_t SOUND_SQUIRREL_HAPPY = 0;
std::int32_t SOUND_SQUIRREL_ANGRY = 0;
std::int32_t SOUND_TURTLE_HAPPY = 0;
std::int32_t SOUND_TURTLE_ANGRY = 0;
std::int32_t SOUND_FOX_HAPPY = 0;
std::int32_t SOUND_FOX_ANGRY = 0;
std::int32_t SOUND_RECHARGE_START = 0;
std::int32_t SOUND_RECHARGE_PROCESS = 0;
std::int32_t SOUND_RECHARGE_FINISH = 0;
std::int32_t SOUND_ITEM_PUT = 0;
std::int32_t SOUND_COOK_WORK = 0;
std::int32_t SOUND_WISH_START = 0;
std::int32_t SOUND_WISH_COMPLETE = 0;
std::int32_t SOUND_WISH_FAIL = 0;
std::int32_t SOUND_FOOD_COMPLETE = 0;
std::int32_t SOUND_LEVEL_UP = 0;
std::int32_t SOUND_LOOSE = 0;
std::int32_t SOUND_TASK_COMPLETE = 0;
std::int32_t SOUND_MASTER_COMPLETE = 0;
std::int32_t SOUND_EXPERT_COMPLETE = 0;
std::int32_t SOUND_MINIGAME_COMPLETE = 0;
std::int32_t SOUND_MINIGAME_FAIL = 0;
std::int32_t SOUND_MINIGAME_PHASE = 0;
std::int32_t SOUND_MINIGAME_ACTION = 0;

namespace {

// One row of the table, in id order: the name and the variable it binds (a font or a sound).
struct IdEntry {
    std::string_view name;
    // Exactly one of the two pointers is set in each row. The code tests font or sound for null to
    // tell the kinds apart, and takes a row without a font to be a sound.
    Font** font;
    std::int32_t* sound;
};

// The variable's own identifier is turned into the string, so the name used for lookups cannot
// drift from the variable it is bound to.
#define ORVEL_FONT_ENTRY(name)                                                                                         \
    IdEntry {                                                                                                          \
#name, &name, nullptr                                                                                          \
    }
#define ORVEL_SOUND_ENTRY(name)                                                                                        \
    IdEntry {                                                                                                          \
#name, nullptr, &name                                                                                          \
    }

// Rows must stand in the order of the ResourceId enumerators, because an id is used directly as
// the index: FONT_GENERAL is row 0 and SOUND_BTN_CLK is row 8. A row too many does not compile,
// but a row too few leaves the last entry with an empty name and two null pointers, which the
// sound branch of GetResourceById would dereference.
constexpr std::array<IdEntry, kResourceIdCount> kTable = {
    ORVEL_FONT_ENTRY(FONT_GENERAL),
    ORVEL_FONT_ENTRY(FONT_MENU_ACTIVE),
    ORVEL_FONT_ENTRY(FONT_MENU_PRESSED),
    ORVEL_FONT_ENTRY(FONT_TEXT),
    ORVEL_FONT_ENTRY(FONT_STAGE),
    ORVEL_FONT_ENTRY(FONT_BLUE_BOLD),
    ORVEL_FONT_ENTRY(FONT_NUMBERS),
    ORVEL_FONT_ENTRY(FONT_GOLD_BOLD),
    ORVEL_SOUND_ENTRY(SOUND_BTN_CLK),
    ORVEL_SOUND_ENTRY(SOUND_BEAVER_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_BEAVER_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_BUNNY_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_BUNNY_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_CAT_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_CAT_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_DOG_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_DOG_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_PANDA_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_PANDA_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_SHEEP_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_SHEEP_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_SQUIRREL_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_SQUIRREL_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_TURTLE_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_TURTLE_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_FOX_HAPPY),
    ORVEL_SOUND_ENTRY(SOUND_FOX_ANGRY),
    ORVEL_SOUND_ENTRY(SOUND_RECHARGE_START),
    ORVEL_SOUND_ENTRY(SOUND_RECHARGE_PROCESS),
    ORVEL_SOUND_ENTRY(SOUND_RECHARGE_FINISH),
    ORVEL_SOUND_ENTRY(SOUND_ITEM_PUT),
    ORVEL_SOUND_ENTRY(SOUND_COOK_WORK),
    ORVEL_SOUND_ENTRY(SOUND_WISH_START),
    ORVEL_SOUND_ENTRY(SOUND_WISH_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_WISH_FAIL),
    ORVEL_SOUND_ENTRY(SOUND_FOOD_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_LEVEL_UP),
    ORVEL_SOUND_ENTRY(SOUND_LOOSE),
    ORVEL_SOUND_ENTRY(SOUND_TASK_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_MASTER_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_EXPERT_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_MINIGAME_COMPLETE),
    ORVEL_SOUND_ENTRY(SOUND_MINIGAME_FAIL),
    ORVEL_SOUND_ENTRY(SOUND_MINIGAME_PHASE),
    ORVEL_SOUND_ENTRY(SOUND_MINIGAME_ACTION),
};

#undef ORVEL_FONT_ENTRY
#undef ORVEL_SOUND_ENTRY

// The ids in the byte order of their names, made by the compiler, so that no thread ever
// builds the name lookup while another reads it.
constexpr std::array<std::int32_t, kResourceIdCount> kByName = [] {
    std::array<std::int32_t, kResourceIdCount> order{};
    // Starts as 0, 1, 2 and so on, then the sort moves the ids while kTable stays in id order. The
    // result begins with 5 (FONT_BLUE_BOLD), 0 (FONT_GENERAL) and 7 (FONT_GOLD_BOLD).
    for (std::int32_t i = 0; i < kResourceIdCount; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [](std::int32_t a, std::int32_t b) {
        return kTable[static_cast<std::size_t>(a)].name < kTable[static_cast<std::size_t>(b)].name;
    });
    return order;
}();

// Gives null for a negative id and for anything from kResourceIdCount up. That covers
// ResourceId::NotFound, whose value equals the count.
const IdEntry* EntryOf(std::int32_t id) {
    if (id < 0 || id >= kResourceIdCount)
        return nullptr;
    return &kTable[static_cast<std::size_t>(id)];
}

// Binds the variables of one kind in name order through the manager's throwing lookup.
template <typename Lookup>
bool BindInNameOrder(bool fonts, Lookup lookup) {
    for (const std::int32_t id : kByName) {
        const IdEntry& entry = kTable[static_cast<std::size_t>(id)];
        // Skips the rows of the other kind: with fonts true a sound row compares false with true
        // and is passed over.
        if ((entry.font != nullptr) != fonts)
            continue;
        // The first missing name ends the whole pass, so names later in byte order are not tried.
        // Other exception types pass through to the caller.
        try {
            lookup(entry);
        } catch (const ResourceManagerException& error) {
            Platform::Diagnostics::Log("resource " + std::string(entry.name) + ": " + error.mText);
            return false;
        }
    }
    return true;
}

} // namespace

// Reads the variable at the time of the call, so the result is a snapshot that later binding does
// not update. A font id that is not bound yet gives the same empty value as an id outside the
// table.
ResourceValue GetResourceById(ResourceId id) {
    const IdEntry* entry = EntryOf(static_cast<std::int32_t>(id));
    if (entry == nullptr)
        return {};
    if (entry->font != nullptr)
        return {*entry->font, 0};
    return {nullptr, *entry->sound};
}

// The view points at a string literal, so it stays valid for the life of the program.
std::string_view GetResourceNameById(std::int32_t id) {
    const IdEntry* entry = EntryOf(id);
    return entry == nullptr ? std::string_view() : entry->name;
}

ResourceId GetResourceIdByName(std::string_view name) {
    // The comparison must match the one that sorted kByName, or the binary search would miss names
    // that are present.
    const auto found =
        std::lower_bound(kByName.begin(), kByName.end(), name, [](std::int32_t id, std::string_view key) {
            return kTable[static_cast<std::size_t>(id)].name < key;
        });
    // The search stops at the first name not less than the key, which need not be equal. "FONT_H"
    // lands on FONT_MENU_ACTIVE and is rejected here, and a key after the last name gives end.
    if (found == kByName.end() || kTable[static_cast<std::size_t>(*found)].name != name)
        return ResourceId::NotFound;
    return static_cast<ResourceId>(*found);
}

// A sound name is found too, but its value carries a null font, so the result is still null.
Font* FindFontByName(std::string_view name) {
    const ResourceId id = GetResourceIdByName(name);
    return id == ResourceId::NotFound ? nullptr : GetResourceById(id).font;
}

bool FindLayoutFont(const std::string& name, Font*& font) {
    const ResourceId id = GetResourceIdByName(name);
    // Relies on the fonts taking the ids 0 to 7, ahead of the sounds, so SOUND_BTN_CLK with id 8
    // is refused. A new font has to be placed among them and kFontIdCount raised. On false the
    // caller's font is left untouched.
    if (id == ResourceId::NotFound || static_cast<std::int32_t>(id) >= kFontIdCount)
        return false;
    font = GetResourceById(id).font;
    return true;
}

bool BindLoadingFonts(ResourceManager& resources) {
    return BindInNameOrder(
        true, [&](const IdEntry& entry) { *entry.font = resources.GetFontOrThrow(std::string(entry.name)); });
}

bool ReadGameSounds(ResourceManager& resources, GameSoundIds& ids) {
    return BindInNameOrder(false, [&](const IdEntry& entry) {
        // The id is recovered from the entry's position in kTable, so the entry must be a
        // reference into the table and not a copy. SOUND_BTN_CLK sits at offset 8 and fills
        // ids[8]. Slots of font ids are not written here.
        ids[static_cast<std::size_t>(&entry - kTable.data())] = resources.GetSoundOrThrow(std::string(entry.name));
    });
}

// Copies by id and passes over the font rows, whatever the array holds there.
void PublishGameSounds(const GameSoundIds& ids) {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (kTable[i].sound != nullptr)
            *kTable[i].sound = ids[i];
    }
}

GameSoundIds PublishedGameSounds() {
    GameSoundIds ids{};
    // Font ids get 0, so the array has the layout PublishGameSounds takes and can be handed back
    // to it to restore these values.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        ids[i] = kTable[i].sound != nullptr ? *kTable[i].sound : 0;
    return ids;
}

// Clears the variables only and frees nothing. Copies of a font pointer or sound id taken earlier
// are not reset.
void UnbindResourceIds() {
    for (const IdEntry& entry : kTable) {
        if (entry.font != nullptr)
            *entry.font = nullptr;
        else
            *entry.sound = 0;
    }
}

} // namespace Orvel

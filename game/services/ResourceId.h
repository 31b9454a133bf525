#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orvel {

class Font;
class ResourceManager;

// The fonts and engine sounds the game refers to by fixed id. The names are the resource ids
// of the manifest and the names data files use; each id has a process-wide variable of the
// same name, filled by the binders once the group that holds it is loaded.
enum class ResourceId : std::int32_t {
    FONT_GENERAL,
    FONT_MENU_ACTIVE,
    FONT_MENU_PRESSED,
    FONT_TEXT,
    FONT_STAGE,
    FONT_BLUE_BOLD,
    FONT_NUMBERS,
    FONT_GOLD_BOLD,
    SOUND_BTN_CLK,
    SOUND_BEAVER_HAPPY,
    SOUND_BEAVER_ANGRY,
    SOUND_BUNNY_HAPPY,
    SOUND_BUNNY_ANGRY,
    SOUND_CAT_HAPPY,
    SOUND_CAT_ANGRY,
    SOUND_DOG_HAPPY,
    SOUND_DOG_ANGRY,
    SOUND_PANDA_HAPPY,
    SOUND_PANDA_ANGRY,
    SOUND_SHEEP_HAPPY,
    SOUND_SHEEP_ANGRY,
    SOUND_SQUIRREL_HAPPY,
    SOUND_SQUIRREL_ANGRY,
    SOUND_TURTLE_HAPPY,
    SOUND_TURTLE_ANGRY,
    SOUND_FOX_HAPPY,
    SOUND_FOX_ANGRY,
    SOUND_RECHARGE_START,
    SOUND_RECHARGE_PROCESS,
    SOUND_RECHARGE_FINISH,
    SOUND_ITEM_PUT,
    SOUND_COOK_WORK,
    SOUND_WISH_START,
    SOUND_WISH_COMPLETE,
    SOUND_WISH_FAIL,
    SOUND_FOOD_COMPLETE,
    SOUND_LEVEL_UP,
    SOUND_LOOSE,
    SOUND_TASK_COMPLETE,
    SOUND_MASTER_COMPLETE,
    SOUND_EXPERT_COMPLETE,
    SOUND_MINIGAME_COMPLETE,
    SOUND_MINIGAME_FAIL,
    SOUND_MINIGAME_PHASE,
    SOUND_MINIGAME_ACTION,
    // Not in the table: what a name lookup gives for an unknown name.
    NotFound,
};

inline constexpr std::int32_t kResourceIdCount = static_cast<std::int32_t>(ResourceId::NotFound);
inline constexpr std::int32_t kFontIdCount = 8;

// What an id's variable holds: a font for the font ids, an engine sound id for the others.
struct ResourceValue {
    Font* font = nullptr;
    std::int32_t soundId = 0;
};

extern Font* FONT_GENERAL;
extern Font* FONT_MENU_ACTIVE;
extern Font* FONT_MENU_PRESSED;
extern Font* FONT_TEXT;
extern Font* FONT_STAGE;
extern Font* FONT_BLUE_BOLD;
extern Font* FONT_NUMBERS;
extern Font* FONT_GOLD_BOLD;
extern std::int32_t SOUND_BTN_CLK;
extern std::int32_t SOUND_BEAVER_HAPPY;
extern std::int32_t SOUND_BEAVER_ANGRY;
extern std::int32_t SOUND_BUNNY_HAPPY;
extern std::int32_t SOUND_BUNNY_ANGRY;
extern std::int32_t SOUND_CAT_HAPPY;
extern std::int32_t SOUND_CAT_ANGRY;
extern std::int32_t SOUND_DOG_HAPPY;
extern std::int32_t SOUND_DOG_ANGRY;
extern std::int32_t SOUND_PANDA_HAPPY;
extern std::int32_t SOUND_PANDA_ANGRY;
extern std::int32_t SOUND_SHEEP_HAPPY;
extern std::int32_t SOUND_SHEEP_ANGRY;
extern std::int32_t SOUND_SQUIRREL_HAPPY;
extern std::int32_t SOUND_SQUIRREL_ANGRY;
extern std::int32_t SOUND_TURTLE_HAPPY;
extern std::int32_t SOUND_TURTLE_ANGRY;
extern std::int32_t SOUND_FOX_HAPPY;
extern std::int32_t SOUND_FOX_ANGRY;
extern std::int32_t SOUND_RECHARGE_START;
extern std::int32_t SOUND_RECHARGE_PROCESS;
extern std::int32_t SOUND_RECHARGE_FINISH;
extern std::int32_t SOUND_ITEM_PUT;
extern std::int32_t SOUND_COOK_WORK;
extern std::int32_t SOUND_WISH_START;
extern std::int32_t SOUND_WISH_COMPLETE;
extern std::int32_t SOUND_WISH_FAIL;
extern std::int32_t SOUND_FOOD_COMPLETE;
extern std::int32_t SOUND_LEVEL_UP;
extern std::int32_t SOUND_LOOSE;
extern std::int32_t SOUND_TASK_COMPLETE;
extern std::int32_t SOUND_MASTER_COMPLETE;
extern std::int32_t SOUND_EXPERT_COMPLETE;
extern std::int32_t SOUND_MINIGAME_COMPLETE;
extern std::int32_t SOUND_MINIGAME_FAIL;
extern std::int32_t SOUND_MINIGAME_PHASE;
extern std::int32_t SOUND_MINIGAME_ACTION;

// The value of the variable an id names; ids outside the table give an empty value.
ResourceValue GetResourceById(ResourceId id);
// The table name of an id; "" for any other value.
std::string_view GetResourceNameById(std::int32_t id);
// Exact, case-sensitive; NotFound for a name outside the table.
ResourceId GetResourceIdByName(std::string_view name);
// The font of a font name, null for any other name or before the fonts are bound.
Font* FindFontByName(std::string_view name);
// The object layer's font lookup: false when the name is no font name; the font is null
// before the fonts are bound.
bool FindLayoutFont(const std::string& name, Font*& font);

// Fill the variables from the loaded groups; false at the first name the manager lacks
// (the variables bound before it keep their values).
[[nodiscard]] bool BindLoadingFonts(ResourceManager& resources);
// The engine sound ids of the sound names, indexed by id (0 for the font ids): read by a load
// on its own thread, then published into the variables by the main thread.
using GameSoundIds = std::array<std::int32_t, kResourceIdCount>;
// The ids of the loaded groups in name order; false at the first name the manager lacks (the ids
// read before it are filled in).
[[nodiscard]] bool ReadGameSounds(ResourceManager& resources, GameSoundIds& ids);
void PublishGameSounds(const GameSoundIds& ids);
// The variables' values now.
GameSoundIds PublishedGameSounds();
// Every variable back to null or 0 (when the resources they name are unloaded).
void UnbindResourceIds();

} // namespace Orvel

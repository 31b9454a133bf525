/*
 * Feeds one input as a saved object stream through ReadWorldObjects into a new scene, then checks
 * the outcome. A single World, built on the first call, supplies what restored objects refer to:
 * the registered object types, the global image cache and game data, the loaded kinds and a
 * FuzzLevel. An accepted stream is updated once, purged and written again. A refused one must have
 * set the reader's failure flag and left the object layer empty, or the target traps.
 */
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FuzzInputFile.h"
#include "game/services/cImageCache.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/WorldSaveStream.h"
#include "game/world/cAction.h"
#include "game/world/cChargeProto.h"
#include "game/world/cCook.h"
#include "game/world/cGameData.h"
#include "game/world/cItemProto.h"
#include "game/world/cLevelServices.h"
#include "game/world/cPlateProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"
#include "game/world/cTableProto.h"
#include "game/world/cWaiterProto.h"

// One input is a saved stream of world objects: it restores into a scene or fails as a whole,
// never crashes; what it restores runs a tick and saves again.
namespace {

using namespace Orvel;

// The kinds the seeds refer to, as the world tests make them.
constexpr const char* kTableKind = "[slot0]\nname=customer0\n[slot1]\nname=customer1\n[slot2]\nname=waiter\n"
                                   "[slot3]\nname=chair0\nlevel=-1\n[slot4]\nname=plate0\n[slot5]\nname=plate2\n"
                                   "[main]\nicon_y=-80\n[table]\nframes=1\n[chair]\nframes=1\n";
// The charge_name matches an action that FuzzLevel registers, so FindAction has an answer for it.
constexpr const char* kPhoneKind = "[slot0]\nname=waiter\n[main]\ncharge_time=4000\ncan_charge=1\n"
                                   "charge_name=charge_phone\n";
constexpr const char* kPlateKind = "[plate]\nframes=1\n";
constexpr const char* kWaiterKind = "[idle0_front]\nenable=1\n[idle0_hand_front]\nenable=1\nr_x=3\n"
                                    "[move_left]\nenable=1\n";
constexpr const char* kCookKind = "[default]\nframes=2\ntime=100\n[idle0]\n[action0]\n[action1]\n";

// A level reduced to what restored objects may ask of it: lookups search three fixed actions, the
// notifications do nothing, and the remaining queries answer null or false. Code that runs against
// it must therefore cope with having no cook and no kitchen.
class FuzzLevel : public cLevelServices {
public:
    FuzzLevel() {
        Add("bill", cAction::kCharge, 8);
        Add("order", cAction::kFood, 1);
        Add("charge_phone", cAction::kCharge, 17);
    }
    void RemoveTask(cObject&, TaskEnd) override {}
    void ScoreWish(cObject&, const cAction*) override {}
    void OnObjectServed(cObject&) override {}
    cAction* FindAction(std::string_view name) override {
        for (cAction& action : mActions)
            if (action.name == name)
                return &action;
        return nullptr;
    }
    // Both the name and the order must match: "bill" with order 8 finds the action, while "bill"
    // with order 1 gives null.
    cAction* FindActionByOrder(std::int32_t orderId, std::string_view name) override {
        cAction* action = FindAction(name);
        return action != nullptr && action->orderId == orderId ? action : nullptr;
    }
    cAction* GetFoodBackAction() override { return nullptr; }
    cAction* GetBillAction(bool) override { return FindAction("bill"); }
    cAction* GetCleanAction() override { return nullptr; }
    cCook* GetCook() override { return nullptr; }
    cObject* GetKitchen() override { return nullptr; }
    bool IsStartDialogPending() const override { return false; }
    bool IsEndSequenceRunning() const override { return false; }
    bool IsMinigameOpen() const override { return false; }
    void TriggerTutorial(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const cAction*) override {}

private:
    void Add(const char* name, std::int32_t type, std::int32_t order) {
        cAction& action = mActions.emplace_back();
        action.name = name;
        action.type = type;
        action.orderId = order;
    }
    // The lookups hand out pointers into this container. A deque keeps its elements in place when
    // emplace_back adds more, which a vector would not.
    std::deque<cAction> mActions;
};

// Member order matters here: the cache is constructed before the constructor body uses it and is
// destroyed after the game data that was built with it.
struct World {
    World() {
        RegisterWorldObjectTypes();
        // The cache global is set before the game data is created and the kinds are loaded, and
        // gGameData follows as soon as its object exists.
        gImageCache = &cache;
        data = std::make_unique<cGameData>(cache);
        gGameData = data.get();
        Add<cTableProto>("table", "table.ini", kTableKind);
        Add<cChargeProto>("phone", "phone.ini", kPhoneKind);
        Add<cItemProto>("cat", "cat.ini", "");
        Add<cWaiterProto>("waiter", "waiter.ini", kWaiterKind);
        // The three keys get separate prototypes with the same content; plate.ini is simply
        // rewritten with identical text each time.
        for (const char* kind : {"plate_food", "plate_money", "food_bento"})
            Add<cPlateProto>(kind, "plate.ini", kPlateKind);
        data->GetCookProto()->Load(Write("cook.ini", kCookKind), 0.0f, 0.0f);
    }
    // Puts a kind file into the directory that holds the folder member's path and returns its full
    // path. The temporary stream closes at the end of its statement, so the text is on disk before
    // a caller loads it.
    std::string Write(const char* name, const char* text) {
        const std::string path = (std::filesystem::path(folder.Path()).parent_path() / name).string();
        std::ofstream(path) << text;
        return path;
    }
    // Loads the prototype from its freshly written file, then hands ownership to the game data's
    // map; a key used twice would replace the earlier prototype.
    template <typename Proto>
    void Add(const char* key, const char* file, const char* text) {
        auto proto = std::make_unique<Proto>();
        proto->Load(Write(file, text), 0.0f, 0.0f);
        data->GetCommonProtos()[key] = std::move(proto);
    }

    Fuzz::InputFile folder{"kinds"};
    // The loader ignores the name and returns a default-constructed Image, so no picture files are
    // needed.
    cImageCache cache{[](const std::string&) { return std::make_unique<Image>(); }};
    std::unique_ptr<cGameData> data;
    FuzzLevel level;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the kinds are written and loaded once per process; only the scene, reader and
    // writer are new for each input.
    static World world;
    cScene scene;
    scene.SetLevel(&world.level);
    // The span only views the input bytes, which stay valid until this call returns.
    cSaveReader reader(std::span<const std::uint8_t>(data, size));
    std::vector<cObject*> loaded;
    if (ReadWorldObjects(reader, scene, &loaded)) {
        scene.Update();
        scene.PurgeDeadObjects();
        cSaveWriter writer;
        // The objects to save are collected again from the layer after the tick and the purge,
        // because the pointers in loaded were taken before either and may no longer be valid.
        std::vector<cObject*> alive;
        for (const auto& object : scene.GetLayer(cScene::kObjectLayer))
            if (auto* restored = dynamic_cast<cObject*>(object.get()))
                alive.push_back(restored);
        WriteWorldObjects(writer, alive);
        return 0;
    }
    // A refused stream leaves nothing behind.
    scene.PurgeDeadObjects();
    // Either half alone is a failure: a refusal that the reader does not report, or an object that
    // survives the purge.
    if (!reader.HasFailed() || !scene.GetLayer(cScene::kObjectLayer).empty())
        __builtin_trap();
    return 0;
}

/*
 * Provides the surroundings that world object tests share: a recording level, a scripted guest and
 * a fixture that sets up the globals and owns the scene. Tests put actions into the level and
 * objects into the scene, let the objects act, then read the recorded strings and numbers.
 * AddProto has to come before Make for a sub type, since an object is given its sub type and
 * initialised while it is being made.
 */
#pragma once

#include "game/services/cImageCache.h"
#include "game/world/LevelDataFixture.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cAction.h"
#include "game/world/cGameData.h"
#include "game/world/cGuest.h"
#include "game/world/cLevelServices.h"
#include "game/world/cObject.h"
#include "game/world/cScene.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {

// The running level as the world objects see it: records what they ask of it.
class FakeLevel : public cLevelServices {
public:
    // Logs first and calls the object second, so anything the object reports in response comes
    // later in the log. Served adds " done" and leads to OnServiceDone. Dropped adds " release"
    // and leads to CancelService(true); other ends add nothing and lead to CancelService(false).
    void RemoveTask(cObject& object, TaskEnd end) override {
        calls.push_back("remove " + object.GetName() + (end == TaskEnd::Dropped ? " release" : "") +
                        (end == TaskEnd::Served ? " done" : ""));
        if (end == TaskEnd::Served)
            object.OnServiceDone();
        else
            object.CancelService(end == TaskEnd::Dropped);
    }
    void ScoreWish(cObject& object, const cAction* action) override {
        calls.push_back("score " + object.GetName() + " " + (action != nullptr ? action->name : "-"));
    }
    void OnObjectServed(cObject& object) override { calls.push_back("served " + object.GetName()); }
    // Returns the first match, so a second action added under the same name is never found this
    // way. The getters built on it return null until the test has added an action of that name.
    cAction* FindAction(std::string_view name) override {
        for (cAction& action : actions)
            if (action.name == name)
                return &action;
        return nullptr;
    }
    cAction* FindActionByOrder(std::int32_t orderId, std::string_view name) override {
        for (cAction& action : actions)
            if (action.orderId == orderId && action.name == name)
                return &action;
        return nullptr;
    }
    cAction* GetFoodBackAction() override { return FindAction("food_back"); }
    cAction* GetBillAction(bool withMinigame) override { return FindAction(withMinigame ? "bill_money" : "bill"); }
    cAction* GetCleanAction() override { return FindAction("clean"); }
    cCook* GetCook() override { return cook; }
    cObject* GetKitchen() override { return kitchen; }
    bool IsStartDialogPending() const override { return startDialogPending; }
    bool IsEndSequenceRunning() const override { return endSequence; }
    bool IsMinigameOpen() const override { return minigameOpen; }
    // Only the code and the first argument are logged, for example "tutorial 23 1"; a test cannot
    // see the rest.
    void TriggerTutorial(std::int32_t code, std::int32_t a, std::int32_t, std::int32_t, const cAction*) override {
        calls.push_back("tutorial " + std::to_string(code) + " " + std::to_string(a));
    }

    cAction& Add(std::string name, std::int32_t type, std::int32_t orderId,
                 std::int32_t minigame = cAction::kNoMinigame) {
        // Growing a deque at its end leaves references to its elements valid, so a test can hold
        // one action while adding more. A vector could move them and break both those references
        // and the pointers that objects keep.
        cAction& action = actions.emplace_back();
        action.name = std::move(name);
        action.type = type;
        action.orderId = orderId;
        action.minigame = minigame;
        return action;
    }

    std::deque<cAction> actions; // stable addresses
    std::vector<std::string> calls;
    // Not owned, and null until a fixture points them at its objects.
    cCook* cook = nullptr;
    cObject* kitchen = nullptr;
    bool startDialogPending = false;
    bool endSequence = false;
    bool minigameOpen = false;
};

// A seated customer as a table sees it.
class FakeGuest : public cObject, public cGuest {
public:
    std::int32_t GetPatienceLevel() const override { return patienceLevel; }
    void ServeWish(const cAction* action) override { served.push_back(action != nullptr ? action->name : "-"); }
    bool ReactToMiniGame(std::int32_t result, std::int32_t value, std::int32_t) override {
        // Packs both numbers into one entry: result 3 with value 2 is recorded as 32. Values of 10
        // and above would run into the result's digits.
        reactions.push_back(result * 10 + value);
        return stays;
    }
    cGenericProto* GetGuestKind() const override { return kind; }
    cObject* GetPartner() const override { return partner; }
    std::int32_t GetMood() const override { return mood; }
    void ReactAngry() override { ++angry; }
    // Shares one list with ServeWish and CompleteWish, so the order of the calls can be checked as
    // well as their number.
    void BeginServing() override { served.push_back("begin"); }
    void CompleteWish() override { served.push_back("complete"); }

    std::int32_t patienceLevel = 0;
    std::int32_t mood = 0;
    bool stays = true;
    std::int32_t angry = 0;
    cGenericProto* kind = nullptr;
    cObject* partner = nullptr;
    std::vector<std::string> served;
    std::vector<std::int32_t> reactions;
};

// A data folder, an image cache whose pictures are empty images, the game database and a scene
// that plays a level.
class WorldTest : public DataFolderTest {
protected:
    WorldTest() {
        RegisterWorldObjectTypes();
        mData = std::make_unique<cGameData>(mCache);
        // The globals point at this fixture's own cache and data, so they are set before any
        // object is made and reset to null in the destructor.
        gImageCache = &mCache;
        gGameData = mData.get();
        mScene.SetLevel(&mLevel);
    }
    ~WorldTest() override {
        // The objects go first, while the game data and image cache that they may use still exist.
        // The data goes before the cache it was built on, and the type registries are emptied last
        // for the next test.
        mScene.DestroyAllObjects();
        gGameData = nullptr;
        mData.reset();
        gImageCache = nullptr;
        ClearSceneObjectTypes();
        ClearProtoTypes();
    }

    // Registers a proto of the class under the key and loads it from its file.
    template <typename Proto>
    Proto& AddProto(const std::string& key, const std::string& path) {
        auto proto = std::make_unique<Proto>();
        proto->Load(path, 0.0f, 0.0f);
        Proto& added = *proto;
        // The map takes ownership. Adding the same key again destroys the earlier proto and leaves
        // any reference to it dangling.
        mData->GetCommonProtos()[key] = std::move(proto);
        return added;
    }

    // An object of the class made as the scene makes spawned ones, kept in the object layer.
    template <typename Object>
    Object& Make(std::uint8_t type, const std::string& subType, const std::string& name) {
        auto object = std::make_unique<Object>();
        object->SetIdentity(mScene.TakeObjectId(), type);
        object->SetScene(&mScene);
        object->SetSubType(subType);
        object->SetName(name);
        // Init comes after identity, scene, sub type and name are set, and before the scene adopts
        // the object. The scene then owns it, so the returned reference lasts only as long as the
        // object stays in the scene.
        object->Init();
        return static_cast<Object&>(*mScene.Adopt(std::move(object), cScene::kObjectLayer));
    }

    // Every picture is an empty 40 x 40 image.
    cImageCache mCache{[](const std::string&) {
        // The loader ignores the file name, so the ini files can name pictures that do not exist
        // in the data folder.
        auto image = std::make_unique<Image>();
        image->mWidth = 40;
        image->mHeight = 40;
        return image;
    }};
    std::unique_ptr<cGameData> mData;
    FakeLevel mLevel;
    // Declared after the level, so it is destroyed before it; the scene holds a pointer to the
    // level.
    cScene mScene;
};

} // namespace Orvel::Test

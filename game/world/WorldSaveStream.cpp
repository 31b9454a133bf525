/*
 * Writes and restores a group of world objects as a count, then all state blocks, then all link
 * blocks. The links come last so that an object can refer to one that stands later in the stream.
 * Reading first builds the objects outside the scene, then hands them over and resolves their
 * links in the written order. A failure at either stage removes the new objects and puts the food
 * plan back.
 */
#include "game/world/WorldSaveStream.h"

#include "game/world/SceneObjectFactory.h"
#include "game/world/cCook.h"
#include "game/world/cObject.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"

#include <memory>
#include <set>

namespace Orvel {

namespace {

// The smallest object block: its two markers, the type and the fixed fields, all strings empty.
constexpr std::int32_t kSmallestObject =
    (4 + 10) + 4 + 4 + 4 + 4 * 2 + 4 + 4 * 2 + 1 + 4 + 4 * 3 + 4 * 8 + 4 + 4 * 2 + 4 + (4 + 10);

std::unique_ptr<cObject> MakeObject(std::uint8_t type) {
    std::unique_ptr<cSceneObject> made = CreateObject(type);
    auto* object = dynamic_cast<cObject*>(made.get());
    if (object == nullptr)
        return nullptr;
    // Ownership is released only once the cast has succeeded; before that, made still deletes an
    // object of the wrong class.
    static_cast<void>(made.release());
    return std::unique_ptr<cObject>(object);
}

// Reads every state block; null objects on damage.
std::vector<std::unique_ptr<cObject>> ReadStates(cSaveReader& reader, cScene& scene) {
    std::vector<std::unique_ptr<cObject>> objects;
    std::set<std::int32_t> ids;
    const std::int32_t count = reader.ReadCount(kSmallestObject);
    for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        reader.ExpectMarker("object_beg");
        const std::int32_t type = reader.ReadInt();
        // The range is tested on the full integer, before the cast to one byte. Otherwise 256
        // would turn into 0 and pass as the base type.
        if (reader.HasFailed() || type < 0 || type >= static_cast<std::int32_t>(SceneObjectTypeNames().size()))
            break;
        std::unique_ptr<cObject> object = MakeObject(static_cast<std::uint8_t>(type));
        if (object == nullptr)
            break;
        // The id 0 is a placeholder until LoadState brings in the saved one, which is why the id
        // checks come after it.
        object->SetIdentity(0, static_cast<std::uint8_t>(type));
        object->SetScene(&scene);
        // The set catches ids repeated within the stream, whose objects are not in the scene yet;
        // the scene lookup catches clashes with objects already there.
        if (!object->LoadState(reader) || !ids.insert(object->GetId()).second ||
            scene.FindObjectById(object->GetId()) != nullptr)
            break;
        objects.push_back(std::move(object));
    }
    // Leaving the loop early does not always mark the reader as failed, so a short list is turned
    // into a failure here.
    if (static_cast<std::int32_t>(objects.size()) != count)
        reader.Fail();
    return objects;
}

} // namespace

void WriteWorldObjects(cSaveWriter& writer, std::span<cObject* const> objects) {
    writer.WriteInt(static_cast<std::int32_t>(objects.size()));
    for (const cObject* object : objects)
        object->SaveState(writer);
    for (const cObject* object : objects)
        object->SaveLinks(writer);
}

bool ReadWorldObjects(cSaveReader& reader, cScene& scene, std::vector<cObject*>* loaded) {
    // A copy is taken before anything is read, so that a failed load can restore the plan.
    const std::array<std::uint8_t, 6> stockTargets = gFoodPlan;
    std::vector<std::unique_ptr<cObject>> states = ReadStates(reader, scene);
    if (reader.HasFailed()) {
        gFoodPlan = stockTargets;
        return false;
    }
    std::vector<cObject*> objects;
    // Every object joins the scene before the first link is read. The scene owns them from here
    // on, and the plain pointers keep the stream's order for the link pass.
    for (std::unique_ptr<cObject>& object : states)
        objects.push_back(static_cast<cObject*>(scene.Adopt(std::move(object), cScene::kObjectLayer)));
    for (cObject* object : objects)
        if (!object->LoadLinks(reader))
            break;
    if (reader.HasFailed()) {
        // Nothing of a damaged stream stays: the scene deletes what was made, and each object
        // leaves its owner and frees its children as it goes.
        for (cObject* object : objects)
            object->SetFlag(cObject::kAlive, false);
        scene.PurgeDeadObjects();
        gFoodPlan = stockTargets;
        return false;
    }
    // The caller's list is replaced only on success; its pointers are still owned by the scene.
    if (loaded != nullptr)
        *loaded = std::move(objects);
    return true;
}

} // namespace Orvel

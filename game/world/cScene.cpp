/*
 * Builds a location from its map and layer files, then keeps, updates, draws and picks its
 * objects. The layers own the objects; the draw list and owner links are plain pointers into them.
 * Once loaded, new objects wait in the pending list until Update moves them into the object layer,
 * and PurgeDeadObjects deletes those that have lost their alive flag. Draw copies the view set by
 * SetView into the global gSceneView, which PickObject reads afterwards, so picking needs an
 * earlier Draw.
 */
#include "game/world/cScene.h"

#include "engine/graphics/Graphics.h"
#include "game/services/GameHelpers.h"
#include "game/services/IniSectionList.h"
#include "game/services/SceneView.h"
#include "game/world/LoadingProgress.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/cGameData.h"
#include "platform/Diagnostics.h"

#include <algorithm>

namespace Orvel {

namespace {

// Handed to every UpdateSortKey call, so it decides the depth order of the object layer.
constexpr FloatPoint kViewpoint{0.0f, 2100.0f};
constexpr std::size_t kOpenListReserve = 1500;
constexpr SceneColors kWhite{gWhiteColor, gWhiteColor, gWhiteColor, gWhiteColor};

struct LayerFile {
    const char* extension;
    float progressBase; // fractions of the load's span
    float progressStep;
};

// Indexed by layer number, so the order must match kBackground to kFront. Each base is the
// previous base plus its step: 0.1 + 0.15 = 0.25, 0.25 + 0.3 = 0.55, 0.55 + 0.3 = 0.85. The first
// 0.1 belongs to the map file.
constexpr std::array<LayerFile, cScene::kLayerCount> kLayerFiles{
    {{".bk0", 0.1f, 0.15f}, {".bk1", 0.25f, 0.3f}, {".obj", 0.55f, 0.3f}, {".frt", 0.85f, 0.1f}}};

} // namespace

cScene::cScene() {
    ResetState();
}

// Members die in reverse order of declaration, which would release mSources before the layers.
// Emptying the lists here lets the objects go while their prototypes, the walk grid and the path
// finder still exist.
cScene::~cScene() {
    DestroyAllObjects();
}

// Ids start from 1 again, but the objects already in the lists stay; DestroyAllObjects removes
// those.
void cScene::ResetState() {
    mViewpoint = kViewpoint;
    mLoaded = false;
    mShowHidden = false;
    mLastObjectId = 0;
}

// Visits dead and hidden objects too, but not the pending ones. The action must not add to or
// remove from a layer, as that would invalidate the iterators.
template <typename Action>
void cScene::ForEachObject(Action action) const {
    for (const ObjectList& layer : mLayers)
        for (const std::unique_ptr<cSceneObject>& object : layer)
            action(*object);
}

bool LoadScene(cScene& scene, const std::string& basePath, float progressFrom, float progressSpan) {
    return scene.Load(basePath, progressFrom, progressSpan);
}

bool cScene::Load(const std::string& basePath, float progressFrom, float progressSpan) {
    ResetState();
    const std::string mapFile = basePath + ".map";
    // A refused grid does not stop the load: the layers are still read and only the result tells
    // the caller.
    const bool gridAccepted = mWalkGrid.LoadFromMapFile(mapFile);
    mPathFinder.Init(&mWalkGrid, kOpenListReserve);
    ReportLoadingProgress(progressFrom + 0.1f * progressSpan);
    mBehindWindowColor = Color(ReadIniInt(mapFile, "behind_window", "r"), ReadIniInt(mapFile, "behind_window", "g"),
                               ReadIniInt(mapFile, "behind_window", "b"), ReadIniInt(mapFile, "behind_window", "a"));
    for (std::size_t layer = 0; layer < kLayerCount; ++layer)
        LoadLayer(layer, basePath + kLayerFiles[layer].extension,
                  progressFrom + kLayerFiles[layer].progressBase * progressSpan,
                  kLayerFiles[layer].progressStep * progressSpan);
    // Runs after all four layers are filled, so an object can look up any other by name, whichever
    // file it came from.
    ForEachObject([](cSceneObject& object) { object.OnSceneLoaded(); });
    mLoaded = true;
    ReportLoadingProgress(progressFrom + progressSpan);
    return gridAccepted;
}

// Objects keep the order of the file's sections, which is also the order they are updated in. An
// object spawned by another's Init during this load enters the object layer before its maker does.
void cScene::LoadLayer(std::size_t layer, const std::string& file, float progressBase, float progressStep) {
    const std::optional<std::vector<std::string>> sections = ListIniSectionNames(file);
    if (!sections) {
        Platform::Diagnostics::Log("scene layer \"" + file + "\" cannot be read; the layer stays empty");
        return;
    }
    const float count = static_cast<float>(sections->size());
    for (std::size_t i = 0; i < sections->size(); ++i) {
        std::unique_ptr<cSceneObject> object = CreateObjectFromIni(file, (*sections)[i]);
        if (!object) {
            Platform::Diagnostics::Log("scene layer \"" + file + "\": no object class for section \"" + (*sections)[i] +
                                       "\"");
            continue;
        }
        mLayers[layer].push_back(std::move(object));
        // Four sections and a step of 0.3 report base, then 0.075, 0.15 and 0.225 above it; the
        // full step is left to the next layer's base. Without sections the loop does not run, so
        // count is never a zero divisor.
        ReportLoadingProgress(progressBase + static_cast<float>(i) * progressStep / count);
    }
}

// Only stored here; drawing and picking follow it from the next Draw on.
void cScene::SetView(FloatPoint centre, FloatPoint size, float scale) {
    mViewSize = size;
    mHalfSize = {size.x * 0.5f, size.y * 0.5f};
    mCentre = centre;
    mScale = scale;
}

std::unique_ptr<cSceneObject> cScene::CreateObjectFromIni(const std::string& file, const std::string& section) {
    const std::uint8_t type = SceneObjectTypeId(ReadIniString(file, section, "type"));
    std::unique_ptr<cSceneObject> object = CreateObject(type);
    if (!object)
        return nullptr;
    // The id is taken after the null check, so a section without a class uses none up. Scene and
    // keys are set before Init, which can rely on both.
    object->SetIdentity(TakeObjectId(), type);
    object->SetName(section);
    object->SetScene(this);
    object->ReadIni(file, section);
    object->Init();
    return object;
}

cSceneObject* cScene::Spawn(std::uint8_t typeId, const std::string& subType, const std::string& name) {
    std::unique_ptr<cSceneObject> object = CreateObject(typeId);
    if (!object)
        return nullptr;
    object->SetIdentity(TakeObjectId(), typeId);
    object->SetScene(this);
    object->SetSubType(subType);
    object->SetName(name);
    object->Init();
    // Read before the move empties the unique_ptr. The scene keeps ownership, and the address
    // stays the same when Update moves the object to its layer.
    cSceneObject* spawned = object.get();
    (mLoaded ? mPending : mLayers[kObjectLayer]).push_back(std::move(object));
    return spawned;
}

cSceneObject* cScene::Adopt(std::unique_ptr<cSceneObject> object, std::size_t layer) {
    cSceneObject* adopted = object.get();
    // With the last id at 5, adopting id 12 makes the next one 13, while adopting id 3 leaves it
    // at 6.
    mLastObjectId = std::max(mLastObjectId, adopted->GetId());
    // A layer number past the end goes to the front layer.
    mLayers[std::min(layer, kLayerCount - 1)].push_back(std::move(object));
    return adopted;
}

bool cScene::TickWaitTimers() {
    bool changed = false;
    // The timer call stands before the ||, so every object ticks even after one has reported a
    // change.
    for (const std::unique_ptr<cSceneObject>& object : mLayers[kObjectLayer])
        changed = object->TickWaitTimer() || changed;
    return changed;
}

void cScene::Update() {
    // By index: an update may spawn, which only ever adds to the pending list.
    for (ObjectList& layer : mLayers)
        for (std::size_t i = 0; i < layer.size(); ++i)
            layer[i]->Update();
    // Merged after the walk, so a spawned object gets its first Update in the next call.
    for (std::unique_ptr<cSceneObject>& object : mPending)
        mLayers[kObjectLayer].push_back(std::move(object));
    mPending.clear();
    // Comes after the merge so that newly moved objects get the call too.
    ForEachObject([](cSceneObject& object) { object.DropDeadLinks(); });
}

// Pending objects are not looked at; one that dies there is deleted only after an Update has moved
// it. The survivors keep their order.
void cScene::PurgeDeadObjects() {
    std::size_t removed = 0;
    for (ObjectList& layer : mLayers)
        removed += std::erase_if(
            layer, [](const std::unique_ptr<cSceneObject>& object) { return !object->HasFlag(cSceneObject::kAlive); });
    // The draw list is rebuilt by the next draw; it must not name a deleted object meanwhile.
    if (removed != 0)
        mDrawList.clear();
}

void cScene::SetSoundsEnabled(bool enabled) {
    ForEachObject([enabled](cSceneObject& object) { object.SetSoundsEnabled(enabled); });
    // ForEachObject leaves out the pending list, so it is covered here.
    for (const std::unique_ptr<cSceneObject>& object : mPending)
        object->SetSoundsEnabled(enabled);
}

void cScene::Draw() {
    gSceneView.scale = mScale;
    gSceneView.centreX = mCentre.x;
    gSceneView.centreY = mCentre.y;
    gSceneView.shiftX = 0.0f;
    gSceneView.shiftY = 0.0f;
    gSceneView.halfWidth = mHalfSize.x;
    gSceneView.halfHeight = mHalfSize.y;
    gSceneView.width = mViewSize.x;
    gSceneView.height = mViewSize.y;

    for (const std::unique_ptr<cSceneObject>& object : mLayers[kBackground])
        object->DrawTree(kWhite);
    // The late pass lies between background and overlay, so what it draws covers the first and is
    // covered by the second.
    const SceneColors behindWindow{mBehindWindowColor, mBehindWindowColor, mBehindWindowColor, mBehindWindowColor};
    for (const std::unique_ptr<cSceneObject>& object : mLayers[kObjectLayer])
        object->DrawLate(behindWindow);
    for (const std::unique_ptr<cSceneObject>& object : mLayers[kOverlay])
        object->DrawTree(kWhite);
    BuildDrawList();
    for (cSceneObject* object : mDrawList)
        object->DrawTree(kWhite);
    for (const std::unique_ptr<cSceneObject>& object : mLayers[kFront])
        object->DrawTree(kWhite);
    // A second pass over the same sorted list, placed after the front layer so that nothing from
    // that layer covers it.
    for (cSceneObject* object : mDrawList)
        object->DrawOverlayTree(kWhite);
    // Objects may leave another mode or colouring set; later drawing starts from the normal one.
    if (gGameGraphics != nullptr) {
        gGameGraphics->SetDrawMode(kDrawNormal);
        gGameGraphics->SetColorizeImages(false);
    }
}

void cScene::BuildDrawList() {
    mDrawList.clear();
    for (const std::unique_ptr<cSceneObject>& object : mLayers[kObjectLayer]) {
        if (!object->HasFlag(cSceneObject::kAlive) || object->HasFlag(cSceneObject::kHidden))
            continue;
        // An owned object gets no entry of its own unless it carries kNoOwnerDraw.
        if (object->GetOwner() != nullptr && !object->HasFlag(cSceneObject::kNoOwnerDraw))
            continue;
        // The key must be fresh before the search, which relies on the list being sorted by
        // descending key.
        object->UpdateSortKey(mViewpoint);
        // Far (larger keys) first; an equal key goes behind those already listed.
        const auto at =
            std::upper_bound(mDrawList.begin(), mDrawList.end(), object->GetSortKey(),
                             [](std::int32_t key, const cSceneObject* entry) { return key > entry->GetSortKey(); });
        // Keys arriving as 5, 9, 5, 7 end up as 9, 7, 5, 5, with the two fives in layer order.
        mDrawList.insert(at, object.get());
    }
}

std::vector<cSceneObject*> cScene::PickableAs(const cSceneObject& target) const {
    std::size_t objectCount = 0;
    for (const ObjectList& layer : mLayers)
        objectCount += layer.size();
    std::vector<cSceneObject*> found;
    for (const ObjectList& layer : mLayers) {
        for (const std::unique_ptr<cSceneObject>& object : layer) {
            const cSceneObject* owner = object.get();
            // Starts at the object itself, so the target is found without a climb. The limit ends
            // the walk on an owner cycle. Hidden objects count as well, since no flag is checked.
            for (std::size_t climbs = 0; owner != nullptr && climbs <= objectCount; ++climbs) {
                if (owner == &target) {
                    found.push_back(object.get());
                    break;
                }
                owner = owner->GetOwner();
            }
        }
    }
    return found;
}

cSceneObject* cScene::PickObject(FloatPoint screen, FloatPoint pickSize) const {
    // The view is global and each scene's Draw overwrites it, so the point is read through the
    // scene drawn last.
    const FloatPoint world = gSceneView.ScreenToWorld(screen);
    cSceneObject* best = nullptr;
    std::int32_t bestLevel = -1;
    // An owner chain longer than the scene's objects can only be a cycle.
    std::size_t objectCount = 0;
    for (const ObjectList& layer : mLayers)
        objectCount += layer.size();
    for (const ObjectList& layer : mLayers) {
        for (const std::unique_ptr<cSceneObject>& object : layer) {
            if (object->HasFlag(cSceneObject::kHidden) || !object->HitTest(world, pickSize))
                continue;
            const std::int32_t level = object->GetSelectLevel();
            // On equal levels the first hit stays, in layer order. As the best level starts at -1,
            // an object with a negative level is never hit directly.
            if (level <= bestLevel)
                continue;
            cSceneObject* candidate = object.get();
            if (!object->HasFlag(cSceneObject::kNoOwnerFind)) {
                // Owners are compared with the hit object's level, not with the last candidate's.
                // From a hit at level 2 with owners at 3, 2 and 1, the climb passes 3, ends on the
                // owner at 2, and a later hit must then exceed 2.
                for (std::size_t climbs = 0; climbs < objectCount; ++climbs) {
                    cSceneObject* owner = candidate->GetOwner();
                    if (owner == nullptr || owner->GetSelectLevel() < level)
                        break;
                    candidate = owner;
                }
            }
            best = candidate;
            bestLevel = candidate->GetSelectLevel();
        }
    }
    return best;
}

// Among equal names the first in layer order wins. A pending object is not found until the next
// Update.
cSceneObject* cScene::FindObject(const std::string& name) const {
    for (const ObjectList& layer : mLayers)
        for (const std::unique_ptr<cSceneObject>& object : layer)
            if (object->GetName() == name)
                return object.get();
    return nullptr;
}

// Like FindObject, it does not search the pending list.
cSceneObject* cScene::FindObjectById(std::int32_t id) const {
    for (const ObjectList& layer : mLayers)
        for (const std::unique_ptr<cSceneObject>& object : layer)
            if (object->GetId() == id)
                return object.get();
    return nullptr;
}

void cScene::RebuildWalkGrid() {
    mWalkGrid.ResetSearchState();
    // Pending objects block nothing yet, so one spawned since the last Update is missed.
    ForEachObject([this](cSceneObject& object) { object.BlockWalkGrid(mWalkGrid); });
}

cGenericProto* cScene::FindProto(const std::string& name) const {
    // Either source may be null, which stands for the published prototypes.
    return gGameData != nullptr ? gGameData->FindProto(name, mSources.level.get(), mSources.episode.get()) : nullptr;
}

void cScene::DestroyAllObjects() {
    // Cleared first so that it never names an object the layers have already deleted.
    mDrawList.clear();
    for (ObjectList& layer : mLayers)
        layer.clear();
    mPending.clear();
}

} // namespace Orvel

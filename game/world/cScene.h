#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"
#include "game/world/cPathFinder.h"
#include "game/world/cProtoSources.h"
#include "game/world/cSceneObject.h"
#include "game/world/cTileMap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvel {

class cGenericProto;
class cLevelServices;

// The cafe location of a level or of the shop: four object layers read from the level files, the
// walk grid and its path finder. It owns its objects, updates them, deletes the dead ones, draws
// them (the object layer sorted by depth) and picks the one under the mouse.
//
// A scene is built and loaded whole on the loading thread and handed over to the main thread
// when loading has finished; from then on only the main thread uses it, so it has no lock.
class cScene {
public:
    static constexpr std::size_t kLayerCount = 4;
    static constexpr std::size_t kBackground = 0;
    static constexpr std::size_t kOverlay = 1;
    static constexpr std::size_t kObjectLayer = 2;
    static constexpr std::size_t kFront = 3;

    using ObjectList = std::vector<std::unique_ptr<cSceneObject>>;

    cScene();
    cScene(const cScene&) = delete;
    cScene& operator=(const cScene&) = delete;
    ~cScene();

    void ResetState();

    // Reads "<base>.map" (walk grid and behind-window colour) and the layers "<base>.bk0", ".bk1",
    // ".obj", ".frt", then lets every object attach itself. False, with the reason logged, when the
    // map's grid is refused; a layer file that cannot be read is logged and leaves its layer empty.
    bool Load(const std::string& basePath, float progressFrom, float progressSpan);

    void SetView(FloatPoint centre, FloatPoint size, float scale);
    float GetScale() const { return mScale; }

    // An object of the type named by the section's "type", given the next id, this scene, the
    // section's keys and its Init; the caller puts it in a layer. Null when no class can be made.
    std::unique_ptr<cSceneObject> CreateObjectFromIni(const std::string& file, const std::string& section);
    // A new object during play: into the object layer before the scene has loaded, afterwards
    // into the pending list until the next Update. Null when no class can be made.
    cSceneObject* Spawn(std::uint8_t typeId, const std::string& subType, const std::string& name);
    // Takes an object made elsewhere (a restored one keeps its id) into a layer; later objects
    // get ids above it.
    cSceneObject* Adopt(std::unique_ptr<cSceneObject> object, std::size_t layer);
    // The id of the next object made (the first is 1).
    std::int32_t TakeObjectId() { return ++mLastObjectId; }

    // True when what an object draws changed with its timer.
    bool TickWaitTimers();
    void Update();
    void PurgeDeadObjects();
    void SetSoundsEnabled(bool enabled);
    void Draw();
    void BuildDrawList();
    // The object under a screen point through the view of the last draw; null when none.
    cSceneObject* PickObject(FloatPoint screen, FloatPoint pickSize) const;
    // The objects whose pick can end at the target: the target and those it owns, however deep.
    // PickObject returns the target only at a point one of them is hit.
    std::vector<cSceneObject*> PickableAs(const cSceneObject& target) const;
    cSceneObject* FindObject(const std::string& name) const;
    cSceneObject* FindObjectById(std::int32_t id) const;
    // Every visible place-bound object blocks the cells under it; nothing is unblocked.
    void RebuildWalkGrid();
    // In the scene's own prototype sources, else in what gGameData publishes.
    cGenericProto* FindProto(const std::string& name) const;
    // What a loading job built this scene from; the scene keeps them alive.
    void SetProtoSources(cProtoSources sources) { mSources = std::move(sources); }
    const cProtoSources& GetProtoSources() const { return mSources; }
    void DestroyAllObjects();

    const ObjectList& GetLayer(std::size_t layer) const { return mLayers[layer]; }
    ObjectList& GetLayer(std::size_t layer) { return mLayers[layer]; }
    const ObjectList& GetPending() const { return mPending; }
    cTileMap& GetWalkGrid() { return mWalkGrid; }
    const cTileMap& GetWalkGrid() const { return mWalkGrid; }
    cPathFinder& GetPathFinder() { return mPathFinder; }
    const Color& GetBehindWindowColor() const { return mBehindWindowColor; }
    bool IsLoaded() const { return mLoaded; }
    bool GetShowHidden() const { return mShowHidden; }
    void SetShowHidden(bool show) { mShowHidden = show; }
    FloatPoint GetViewpoint() const { return mViewpoint; }
    // The running level that plays in this scene; null in the shop and before a level starts.
    cLevelServices* GetLevel() const { return mLevel; }
    void SetLevel(cLevelServices* level) { mLevel = level; }

private:
    void LoadLayer(std::size_t layer, const std::string& file, float progressBase, float progressStep);
    template <typename Action>
    void ForEachObject(Action action) const;

    ObjectList mPending;
    std::array<ObjectList, kLayerCount> mLayers;
    std::vector<cSceneObject*> mDrawList;
    FloatPoint mViewSize;
    FloatPoint mHalfSize;
    FloatPoint mCentre;
    float mScale = 1.0f;
    FloatPoint mViewpoint;
    cTileMap mWalkGrid;
    cPathFinder mPathFinder;
    bool mLoaded = false;
    Color mBehindWindowColor{0, 0, 0, 255};
    bool mShowHidden = false;
    std::int32_t mLastObjectId = 0;
    cLevelServices* mLevel = nullptr;
    cProtoSources mSources;
};

// The level's and the shop's way to load a scene.
bool LoadScene(cScene& scene, const std::string& basePath, float progressFrom, float progressSpan);

} // namespace Orvel

#pragma once

#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvel {

class cScene;
class cTileMap;

// Corner colours of an object's quads, top-left first, clockwise.
using SceneColors = std::array<Color, 4>;

// What the level scene needs of every object it holds: the world objects and the characters
// derive from it and answer each operation for themselves. The scene hands out the id and type,
// sets the name (and the sub type of spawned objects), owns the object and deletes it once its
// alive flag is gone; an object never deletes another.
class cSceneObject {
public:
    static constexpr std::uint32_t kFlipped = 0x1;
    static constexpr std::uint32_t kHidden = 0x2;
    static constexpr std::uint32_t kPlaceBound = 0x4;
    static constexpr std::uint32_t kLoaded = 0x8;
    static constexpr std::uint32_t kCanSelect = 0x10;
    static constexpr std::uint32_t kHighlighted = 0x40;
    static constexpr std::uint32_t kAlive = 0x80;
    static constexpr std::uint32_t kNoOwnerDraw = 0x100; // drawn by the scene even when owned
    static constexpr std::uint32_t kNoOwnerFind = 0x200; // picked itself, never its owner
    static constexpr std::uint32_t kPulsing = 0x400;

    cSceneObject() = default;
    cSceneObject(const cSceneObject&) = delete;
    cSceneObject& operator=(const cSceneObject&) = delete;
    virtual ~cSceneObject() = default;

    // Loading: the scene calls SetScene, ReadIni (objects of the layer files only: every key of the
    // object's section but "type" is the object's own), Init, and after every object of the four
    // layers is made, OnSceneLoaded, where an object finds and attaches to its owner.
    virtual void SetScene(cScene* scene) { mScene = scene; }
    virtual void ReadIni(const std::string& file, const std::string& section) = 0;
    virtual void Init() = 0;
    virtual void OnSceneLoaded() = 0;

    // Every 10 ms tick: TickWaitTimer (object layer), Update, then DropDeadLinks, in which an
    // object forgets every other object whose alive flag is clear. The wait timers tick in a
    // paused level too: TickWaitTimer says whether what the object draws changed with it.
    virtual bool TickWaitTimer() = 0;
    virtual void Update() = 0;
    virtual void DropDeadLinks() = 0;
    virtual void SetSoundsEnabled(bool enabled) = 0;

    // Drawing through gGameGraphics and gSceneView. DrawTree draws the object and what it owns
    // (hidden objects only while the scene shows hidden ones); DrawLate is the pass under the
    // overlay layer for characters behind a window, with the behind-window colour.
    virtual void DrawTree(const SceneColors& colors) = 0;
    virtual void DrawLate(const SceneColors& colors) = 0;
    // What the object and what it owns show above every object of the scene (a guest's wish
    // bubble and hearts): drawn after all of them, so that no figure in front covers it.
    virtual void DrawOverlayTree(const SceneColors& colors) { static_cast<void>(colors); }
    // The rounded squared distance from the object's position plus its sort offset to the
    // viewpoint: far objects (larger keys) are drawn first.
    virtual void UpdateSortKey(FloatPoint viewpoint) = 0;
    std::int32_t GetSortKey() const { return mSortKey; }

    // Picking in world units; the highest select level wins.
    virtual bool HitTest(FloatPoint world, FloatPoint pickSize) = 0;
    virtual std::int32_t GetSelectLevel() const = 0;
    // The object this one belongs to (a chair's table), or null.
    virtual cSceneObject* GetOwner() const = 0;

    // A place-bound, visible object with an outline blocks the walk-grid cells under it.
    virtual void BlockWalkGrid(cTileMap& grid) = 0;

    bool HasFlag(std::uint32_t flag) const { return (mFlags & flag) != 0; }
    void SetFlag(std::uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    std::uint32_t GetFlags() const { return mFlags; }
    std::int32_t GetId() const { return mId; }
    std::uint8_t GetType() const { return mType; }
    const std::string& GetName() const { return mName; }
    const std::string& GetSubType() const { return mSubType; }
    cScene* GetScene() const { return mScene; }

    // Set by the scene when it makes the object.
    void SetIdentity(std::int32_t id, std::uint8_t type) {
        mId = id;
        mType = type;
    }
    void SetName(std::string name) { mName = std::move(name); }
    void SetSubType(std::string subType) { mSubType = std::move(subType); }

protected:
    std::uint32_t mFlags = kAlive;
    std::int32_t mSortKey = 0;

private:
    std::int32_t mId = 0;
    std::uint8_t mType = 0;
    std::string mName;
    std::string mSubType;
    cScene* mScene = nullptr;
};

} // namespace Orvel

#pragma once

#include "engine/common/Matrix3x3.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/GraphicsState.h"
#include "game/objects/KeyTimeline.h"
#include "game/objects/SceneObjectPlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

class Graphics;
struct SceneServices;

// A node of an XML scene: the plain node ("dummy", groups and the root) and the base of every
// kind. It has an id, a transform, a colour, visibility, children it owns, and a key timeline
// played by its own player. Kinds add what they draw or do.
class SceneObject {
public:
    explicit SceneObject(const SceneServices* services = nullptr);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    virtual ~SceneObject();

    // Particle nodes show while their timeline plays; sound and controller nodes act on keys.
    virtual void OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event);
    virtual void Update(float dt);
    // world matrix := translate(position) x scale x rotate x translate(-centre) x world matrix
    virtual void ComposeTransform();
    virtual void Draw(Graphics& graphics);
    virtual std::unique_ptr<SceneObjectKey> CreateKey() const;
    virtual void ApplyKey(const SceneObjectKey& key);
    // Deletes the children and the keys and sets the attribute values back.
    virtual void Reset();
    virtual bool SetAttribute(std::string_view name, std::string_view value);
    virtual void BindResources();

    // Refused (the existing child is answered, the child is not taken) when a child has the
    // same id; otherwise the node owns the child and answers it.
    SceneObject* AddChild(std::unique_ptr<SceneObject> child);
    SceneObject* FindChildById(std::string_view id) const;
    // This node or the first match of its subtree, depth first.
    SceneObject* FindByName(std::string_view name);
    void UpdateAll(float dt);
    void DrawAll(Graphics& graphics);
    // Starts this node and every descendant that is no particle node (controllers start those).
    void StartAll();
    void StopAll();
    void ResetAll();
    void SetPlayerListenerAll(SceneObjectPlayerListener* listener);
    void SetDirtyAll();
    void DeleteChildren();
    void UpdateEffective();

    const std::string& GetId() const { return mId; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return mChildren; }
    SceneObjectPlayer& Player() { return mPlayer; }
    const SceneServices* Services() const { return mServices; }

    KeyTimeline mTimeline;
    bool mDirty = true;
    FloatPoint mPosition;
    FloatPoint mCenter;
    FloatPoint mScale;
    float mAngle = 0.0f;
    Color mColor{0, 0, 0, 255};
    bool mInheritColor = false;
    bool mVisible = false;
    std::int32_t mDrawMode = kDrawNormal;
    bool mVisibility = true;
    bool mInheritProperties = true;
    bool mParticle = false;
    bool mParticleShown = false;
    bool mEffectiveVisible = false;
    Color mEffectiveColor{0, 0, 0, 255};
    Matrix3x3 mWorldMatrix;

protected:
    // Kinds call this last in their constructors, so the work key is of their own kind.
    void BindPlayer() { mPlayer.Bind(*this); }
    void ResetBase();

private:
    std::vector<std::unique_ptr<SceneObject>> mChildren;
    SceneObject* mParent = nullptr;
    std::string mId;
    SceneObjectPlayer mPlayer;
    const SceneServices* mServices = nullptr;
};

} // namespace Orvel

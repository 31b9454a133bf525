/*
 * Implements the tree of scene nodes: each node owns its children and plays its own key timeline.
 * ApplyKey copies a key's values into the node and marks its whole subtree dirty; Update then
 * works out colour, visibility and world matrix again from the parent's results. That makes the
 * order matter: UpdateAll has to go from parent to child, and drawing relies on the values the
 * last update left.
 */
#include "game/objects/SceneObject.h"

#include "engine/common/NumberParsing.h"
#include "game/objects/SafeNumbers.h"
#include "game/objects/SceneKeyValues.h"

namespace Orvel {
namespace {

// "visibility", "inherit_prop" and "particle" change their flag only when the number parses.
bool ReadFlag(std::string_view value, bool& flag) {
    std::int32_t number = 0;
    if (!ReadKeyInteger(value, number))
        return false;
    flag = number != 0;
    return true;
}

} // namespace

SceneObject::SceneObject(const SceneServices* services) : mServices(services) {
    // Virtual calls made from here reach the base versions, so this binding serves the plain node;
    // derived kinds bind again in their own constructors.
    ResetBase();
    BindPlayer();
}

SceneObject::~SceneObject() = default;

void SceneObject::OnPlayerEvent(SceneObjectPlayer& /*player*/, std::int32_t event) {
    if (!mParticle)
        return;
    if (event == kScenePlayerStarted)
        mParticleShown = true;
    else if (event == kScenePlayerStopped)
        mParticleShown = false;
}

void SceneObject::Update(float dt) {
    // The player goes first, so a key it applies now already counts in the matrix and colour
    // worked out below.
    mPlayer.Update(dt);
    if (!mDirty)
        return;
    UpdateEffective();
    mWorldMatrix.SetIdentity();
    ComposeTransform();
    // The parent's matrix goes on the left, so the node's own transform acts first. It must
    // already be current, which the order of UpdateAll provides.
    if (mParent != nullptr)
        mWorldMatrix = mParent->mWorldMatrix.Multiply(mWorldMatrix);
    mDirty = false;
}

// The centre becomes the pivot and lands on the position. With centre (10, 5) and position (100,
// 50), the point (10, 5) moves to (0, 0), is unaffected by rotation and scale, and ends at (100,
// 50) in the parent's space.
void SceneObject::ComposeTransform() {
    mWorldMatrix.Translate(-mCenter.x, -mCenter.y);
    mWorldMatrix.Rotate(mAngle);
    mWorldMatrix.Scale(mScale.x, mScale.y);
    mWorldMatrix.Translate(mPosition.x, mPosition.y);
}

void SceneObject::Draw(Graphics& /*graphics*/) {}

std::unique_ptr<SceneObjectKey> SceneObject::CreateKey() const {
    return std::make_unique<SceneObjectKey>();
}

void SceneObject::ApplyKey(const SceneObjectKey& key) {
    mPosition = key.mPosition;
    mCenter = key.mCenter;
    mScale = key.mScale;
    mAngle = key.mAngle;
    mColor = key.mColor;
    mInheritColor = key.mInheritColor;
    mVisible = key.mVisible;
    // The children are marked too, since their matrices and possibly their colours derive from
    // this node.
    SetDirtyAll();
}

// Shared by the constructor and Reset. The id, the parent link and the values copied from keys
// stay as they are.
void SceneObject::ResetBase() {
    DeleteChildren();
    mTimeline.Clear();
    mDrawMode = kDrawNormal;
    mVisibility = true;
    mInheritProperties = true;
    mParticle = false;
}

void SceneObject::Reset() {
    ResetBase();
}

bool SceneObject::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "id") {
        mId = value;
        return true;
    }
    if (name == "draw_mode") {
        int mode = 0;
        const bool ok = ParseInteger(value, mode);
        mDrawMode = mode;
        return ok;
    }
    if (name == "visibility")
        return ReadFlag(value, mVisibility);
    if (name == "inherit_prop" || name == "derived")
        return ReadFlag(value, mInheritProperties);
    if (name == "particle") {
        // A node that becomes a particle node starts hidden and shows once its player reports a
        // start.
        if (ReadFlag(value, mParticle))
            mParticleShown = false;
        return false;
    }
    return false;
}

void SceneObject::BindResources() {
    // The plain node has nothing to bind itself; a kind that overrides this has to call it for its
    // children to be reached.
    for (const auto& child : mChildren)
        child->BindResources();
}

SceneObject* SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
    if (child == nullptr)
        return nullptr;
    // Ids are compared at this moment, so set the id before adding: two children with empty ids
    // count as duplicates. A refused child is destroyed, and the caller gets the one already
    // there.
    if (SceneObject* existing = FindChildById(child->mId))
        return existing;
    child->mParent = this;
    mChildren.push_back(std::move(child));
    return mChildren.back().get();
}

SceneObject* SceneObject::FindChildById(std::string_view id) const {
    for (const auto& child : mChildren) {
        if (child->mId == id)
            return child.get();
    }
    return nullptr;
}

SceneObject* SceneObject::FindByName(std::string_view name) {
    if (mId == name)
        return this;
    for (const auto& child : mChildren) {
        if (SceneObject* found = child->FindByName(name))
            return found;
    }
    return nullptr;
}

void SceneObject::UpdateAll(float dt) {
    Update(dt);
    for (const auto& child : mChildren)
        child->UpdateAll(dt);
}

void SceneObject::DrawAll(Graphics& graphics) {
    if (mEffectiveVisible)
        Draw(graphics);
    // Children are visited even when this node is hidden, because a child that inherits neither
    // colour nor properties can still be visible.
    for (const auto& child : mChildren)
        child->DrawAll(graphics);
}

void SceneObject::StartAll() {
    mPlayer.Start(mTimeline.mLoop);
    for (const auto& child : mChildren) {
        // A particle child is skipped together with its whole subtree. The test is not made for
        // the node the call is made on, which is how a controller can start a particle node
        // directly.
        if (!child->mParticle)
            child->StartAll();
    }
}

void SceneObject::StopAll() {
    mPlayer.Stop();
    for (const auto& child : mChildren)
        child->StopAll();
}

// Resets the players only; children, keys and attributes remain, unlike with Reset.
void SceneObject::ResetAll() {
    mPlayer.Reset();
    for (const auto& child : mChildren)
        child->ResetAll();
}

// Reaches the nodes present now; children added later need another call. The listener is not
// owned.
void SceneObject::SetPlayerListenerAll(SceneObjectPlayerListener* listener) {
    mPlayer.mListener = listener;
    for (const auto& child : mChildren)
        child->SetPlayerListenerAll(listener);
}

void SceneObject::SetDirtyAll() {
    mDirty = true;
    for (const auto& child : mChildren)
        child->SetDirtyAll();
}

void SceneObject::DeleteChildren() {
    mChildren.clear();
}

void SceneObject::UpdateEffective() {
    mEffectiveColor = mColor;
    // Keys set mVisible and the "visibility" attribute sets mVisibility; both have to be true.
    // Starting from the node's own values each time keeps repeated updates from darkening the
    // colour further.
    mEffectiveVisible = mVisible && mVisibility && (!mParticle || mParticleShown);
    // Either flag is enough to inherit both colour and visibility; only with both off does the
    // node stand alone.
    if (mParent == nullptr || !(mInheritColor || mInheritProperties))
        return;
    const Color& parent = mParent->mEffectiveColor;
    const auto tint = [](std::int32_t own, std::int32_t inherited) {
        // 255 is neutral: own 200 under inherited 128 gives 25600 / 255 = 100, fraction dropped.
        // The 64-bit product cannot overflow, and the result is clamped to the 32-bit range.
        return TruncateToInt32(static_cast<double>(static_cast<std::int64_t>(own) * inherited / 255));
    };
    mEffectiveColor.mRed = tint(mEffectiveColor.mRed, parent.mRed);
    mEffectiveColor.mGreen = tint(mEffectiveColor.mGreen, parent.mGreen);
    mEffectiveColor.mBlue = tint(mEffectiveColor.mBlue, parent.mBlue);
    mEffectiveColor.mAlpha = tint(mEffectiveColor.mAlpha, parent.mAlpha);
    mEffectiveVisible = mEffectiveVisible && mParent->mEffectiveVisible;
}

} // namespace Orvel

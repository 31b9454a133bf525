#pragma once

#include "engine/graphics/FloatPoint.h"
#include "engine/graphics/FloatQuad.h"
#include "game/objects/sAnimation.h"
#include "game/objects/sKeyPose.h"
#include "game/objects/sProperty.h"
#include "game/objects/sTickLink.h"
#include "game/objects/sTickList.h"
#include "game/objects/sTickView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {
class Graphics;
}

class sListener;
class sEffectTarget;

// The node of the game's object layer: a named quad with a colour, string properties, a
// listener and keyframe animations. Screens and dialogs hold their layout as a flat list of
// nodes (sObjList), update each once per 10 ms tick and draw each once per frame. The timers
// an update counts down lie in the list while it holds the node (sTickList).
class sObj {
public:
    sObj() = default;
    sObj(const sObj&) = default;
    // A copy owns its own name, properties and animations, shares the parent, listener and
    // linked objects, and plays on from the same frame in its own animation list.
    sObj& operator=(const sObj&) = default;
    virtual ~sObj();

    // The node part of another node onto this one; a subclass keeps its own members.
    void CopyFrom(const sObj& other) { sObj::operator=(other); }

    virtual std::uint32_t GetUserData() const { return mUserData; }
    virtual void SetUserData(std::uint32_t value) { mUserData = value; }
    // Called once after the properties are read: subclasses read their keys, then call
    // their base's Init.
    virtual void Init();
    virtual void FitToImage() {}
    virtual void OnLoaded() {}
    // Gives back the node's resource images before the node is deleted.
    virtual void ReleaseImages() {}
    virtual void SetListener(sListener* listener) { mListener = listener; }
    // The base draws nothing; it brings the current animation frame up to date.
    virtual void Draw(Orvel::Graphics& graphics);
    virtual void MouseMove(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual bool MouseDown(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) { return false; }
    virtual bool MouseUp(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*clickCode*/) { return false; }
    virtual void MouseWheel(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*delta*/) {}
    virtual void KeyUp(std::int32_t /*keyCode*/) {}
    virtual void KeyDown(std::int32_t /*keyCode*/) {}
    virtual void KeyChar(char16_t /*character*/) {}
    virtual void SetVisible(bool visible) { mVisible = visible; }
    // Becomes its parent's focused child; false for a root.
    virtual bool TakeFocus();
    // Moves the focus to a sibling; false for a node of another parent.
    virtual bool GiveFocusTo(sObj* other);
    virtual void UpdateCenter();
    virtual void UpdateSavedCenter();
    virtual void SetAlpha(std::int32_t alpha) { mAlpha = alpha; }
    virtual void MouseDrag(std::int32_t /*x*/, std::int32_t /*y*/) {}
    virtual void SetPosition(const Orvel::FloatPoint& centre);
    virtual void Move(const Orvel::FloatPoint& delta);
    // The per-tick step: linked objects, timers and keys. A subclass that overrides it says
    // so in TickMode.
    virtual void Update(std::int32_t updateCounter);
    // How an object list's update runs this node: Shared for the keyframe (and a sprite's
    // cel) step of the base classes, Own for a node kind with its own Update, None for an
    // Update that does nothing.
    virtual sTickList::Mode TickMode() const { return sTickList::Mode::Shared; }
    virtual void PlayAnimation(const std::string& name);
    virtual void PlayAnimationMode(const std::string& name, std::int32_t mode);
    virtual sAnimation* FindAnimation(std::string_view name);
    virtual bool HasAnimation(std::string_view name);
    // Stops and tells the listener (also when nothing plays).
    virtual void StopAnimation();
    virtual void StepKey(std::int32_t direction);
    virtual void LoadPropertyAnimations();
    // Brings the pose (colour, moved quad, linked objects, centre) up to the current moment
    // of the playing animation.
    virtual void ApplyCurrentFrame();
    virtual void ShowFirstKey(std::string_view name);
    // Jumps to the last key and stops, without any notification.
    virtual void FinishAnimation();
    virtual void StartWait();

    // What an animation's sound-begin and sound-end objects are asked to do; nothing in the
    // base (a sprite starts its cel animation).
    virtual void StartSoundCue() {}
    // The effect side of an effect node; none for every other node.
    virtual sEffectTarget* AsEffectTarget() { return nullptr; }

    // The keyframe arithmetic. Not virtual: no node kind changes it, and a drawn frame runs
    // it for every playing node.
    // The blend of a and b at t (0 gives a), written into out's transform or corner offsets
    // (as the keys' corner modes say) and colour and pivot.
    void InterpolateKeys(const sAnimKey& a, const sAnimKey& b, sAnimKey& out, float t) const;
    // The key's colour on the node and its transform on the saved quad and linked objects.
    void ApplyKey(const sAnimKey& key);
    void TransformQuad(const Orvel::FloatPoint& pivotOffset, const Orvel::FloatPoint& centre, Orvel::FloatQuad& quad,
                       const sAnimKey& key) const;
    void TransformLinked(const Orvel::FloatPoint& pivotOffset, const sAnimKey& key);

    // Reads "_colObj" (red bits 0-7, green 8-15, blue 16-23) and "_iAlph"; true when the
    // property was one of them.
    bool ReadColourProperty(const sProperty& property);
    // The node's colour and alpha as the drawing colour, each clamped to 0..255.
    void SetDrawColour(Orvel::Graphics& graphics) const { SetDrawColour(graphics, mAlpha); }
    // The same with another alpha.
    void SetDrawColour(Orvel::Graphics& graphics, std::int32_t alpha) const;
    bool HasFocus() const { return mParent != nullptr && mParent->mFocusedChild == this; }
    // The quad the node is drawn on: the animated one while an animation plays (brought up
    // to date here), else its own.
    const Orvel::FloatQuad& PoseQuad();
    // The hover focus rule of a node under the pointer: the parent's focused child decides
    // (GiveFocusTo); with no focused child the node takes the free focus itself when it may.
    // True when the node holds its parent's focus afterwards.
    bool RequestFocus(bool takeFreeFocus = true);

    sAnimation* CurrentAnimation() {
        return mCurrentAnimation >= 0 && static_cast<std::size_t>(mCurrentAnimation) < mAnimations.size()
                   ? &mAnimations[static_cast<std::size_t>(mCurrentAnimation)]
                   : nullptr;
    }
    const sAnimKey* FromKey() const { return KeyAt(mFromKey); }
    const sAnimKey* ToKey() const { return KeyAt(mToKey); }
    bool IsPlaying() const { return mCurrentAnimation >= 0; }
    // The next update changes how the node looks without an animation playing (a button's
    // hover fade): its owner draws it again.
    virtual bool IsFading() const { return false; }
    // A copy of the timers and run flags, from the list that holds the node or from the node.
    sTickState Tick() const { return mTick.Load(); }
    // True while an object list holds the node's tick state.
    bool TickInList() const { return mTick.InList(); }
    // Objects that update before this node and move with its keys.
    void AddLinkedObject(sObj* object);
    const std::vector<sObj*>& LinkedObjects() const { return mLinkedObjects; }

protected:
    sTickView MutableTick() { return mTick.View(); }
    sTimer TickTimer(sTickState::Timer timer) const { return mTick.Get(timer); }
    // Brings the tick state's run flags up to date with the play state (and a sprite's cel
    // sequence); every change of them calls it.
    virtual void SyncTickFlags();

    // Indices into mAnimations and into the current animation's keys, -1 for none; indices
    // stay right when a node is copied.
    std::int32_t mCurrentAnimation = -1;
    std::int32_t mKeyAnimation = -1; // the animation the key pair belongs to
    std::int32_t mFromKey = -1;
    std::int32_t mToKey = -1;
    // The key pair's storage as last posed: posing reads the keys through it while the
    // animation's key vector still holds them there, so the key loads need not wait on
    // the animation's.
    const sAnimKey* mPairKeys = nullptr;

public:
    // What posing a playing node reads and writes lies together, near the front of the node,
    // in the node's first three cache lines with the tick state's handle.
    std::int32_t mRed = 255;
    std::int32_t mGreen = 255;
    std::int32_t mBlue = 255;
    std::int32_t mAlpha = 255;
    Orvel::FloatQuad mQuad;
    Orvel::FloatPoint mCenter;
    Orvel::FloatQuad mSavedQuad;
    Orvel::FloatPoint mSavedCenter;

private:
    friend class sTickList;
    std::vector<sObj*> mLinkedObjects;

public:
    std::vector<sAnimation> mAnimations;

private:
    sTickLink mTick;

public:
    std::int32_t mDirection = 1; // read by posing only along a path
    float mStep = 0.0f;          // seconds per frame
    std::int32_t mPlayMode = 0;  // 0 stopped, 1 once, 2 loop, 3 ping-pong
    std::int32_t mCurrentFrame = 0;
    std::string mName;
    std::int32_t mTypeCode = 0;
    bool mVisible = true;
    std::vector<sProperty> mProperties;
    sObj* mParent = nullptr;
    sObj* mFocusedChild = nullptr;
    std::uint32_t mUserData = 0;
    sListener* mListener = nullptr;
    std::string mStartAnimation; // "_sAnimYet"

private:
    const sAnimKey* KeyAt(std::int32_t key) const {
        if (mKeyAnimation < 0 || key < 0 || static_cast<std::size_t>(mKeyAnimation) >= mAnimations.size())
            return nullptr;
        const auto& keys = mAnimations[static_cast<std::size_t>(mKeyAnimation)].keys;
        return static_cast<std::size_t>(key) < keys.size() ? &keys[static_cast<std::size_t>(key)] : nullptr;
    }
    void ClearPlayState();
    sKeyPose BlendKeys(const sAnimKey& a, const sAnimKey& b, float t) const;
    void ApplyPose(const sKeyPose& pose);
    static void MoveQuad(const Orvel::FloatPoint& pivotOffset, const Orvel::FloatPoint& centre, Orvel::FloatQuad& quad,
                         const sKeyPose& pose);
    void MoveLinked(Orvel::FloatPoint pivotOffset, sKeyPose pose);
    void AdvanceAnimation();
    // A key step asked for by the list's walk.
    void AdvanceFromList();
    void StopTimers();
    void ReadPropertyAnimationSettings(sAnimation& animation, sAnimKey& workingKey) const;
};

// In the header, so that a subclass's own tick runs this without a second call.
inline void sObj::Update(std::int32_t updateCounter) {
    for (sObj* linked : mLinkedObjects)
        linked->Update(updateCounter);
    if (CurrentAnimation() == nullptr)
        return;
    const sTickView tick = MutableTick();
    if (tick.Wait().IsRunning()) {
        tick.Wait().CountDown();
        return;
    }
    tick.Step().CountDown();
    tick.Run().CountDown();
    if (tick.Step().IsRunning())
        return;
    AdvanceAnimation();
}

// The value of the node's first property with exactly that key; empty when there is none.
std::string GetProperty(const sObj* object, std::string_view key);

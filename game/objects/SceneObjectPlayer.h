#pragma once

#include "game/objects/SceneObjectKey.h"
#include "game/objects/time_process.h"

#include <cstdint>
#include <memory>

namespace Orvel {

class SceneObject;
class SceneObjectPlayerListener;

enum ScenePlayerEvent : std::int32_t {
    kScenePlayerStarted = 0,
    kScenePlayerStopped = 1,
    kScenePlayerPassBegun = 2,
    kScenePlayerPassEnded = 3,
    kScenePlayerKeyReached = 4,
    kScenePlayerTick = 5,
    kScenePlayerPaused = 6,
    kScenePlayerResumed = 7,
};

// Plays a node's timeline segment by segment, from each key to the next, blending a work key
// in between and applying it to the node; reports what happens to the node, then to the
// listener. Playback allocates nothing: keys are shared, blending writes the one work key.
class SceneObjectPlayer : public qrn::time_process_listener<float> {
public:
    enum Flag : std::uint8_t { kStartedSent = 1, kPassBegunSent = 2, kFinished = 8, kLooping = 16 };

    SceneObjectPlayer();
    SceneObjectPlayer(const SceneObjectPlayer&) = delete;
    SceneObjectPlayer& operator=(const SceneObjectPlayer&) = delete;
    ~SceneObjectPlayer() override;

    // Sets the node and makes a work key of the node's own key kind.
    void Bind(SceneObject& node);
    // False while running, without two keys or without a key at frame 0. True otherwise, also
    // when the timer refuses a segment without length (a frame time of 0 or less): that
    // timeline never runs and reports no event.
    bool Start(bool loop);
    void Stop();
    void Reset();
    virtual void Update(float dt) { mTimer.Update(dt); }

    void OnProcessEvent(qrn::time_process<float>& timer, std::int32_t code) override;

    SceneObject* GetOwner() const { return mOwner; }
    const qrn::time_process<float>& Timer() const { return mTimer; }
    qrn::time_process<float>& Timer() { return mTimer; }
    float CurrentTime() const { return mCurrentTime; }
    std::uint8_t Flags() const { return mFlags; }
    bool IsFinished() const { return (mFlags & kFinished) != 0; }

    SceneObjectPlayerListener* mListener = nullptr;

protected:
    virtual void OnProcessStarted();
    virtual void OnSegmentBegin();
    virtual void OnTick();
    virtual void OnPaused();
    virtual void OnResumed();
    virtual void OnSegmentEnd();
    virtual void OnProcessStopped();
    virtual void NotifyStarted();
    virtual void NotifyPassBegun();
    virtual void NotifyKeyReached();
    virtual void NotifyPassEnded();
    virtual void NotifyStopped();

private:
    void Send(std::int32_t event);
    void ApplyBlend(float f);
    void ApplyCopyOf(const SceneObjectKey* key);
    float SegmentDuration() const;

    SceneObjectKey* mFromKey = nullptr;
    SceneObjectKey* mToKey = nullptr;
    std::unique_ptr<SceneObjectKey> mWorkKey;
    SceneObject* mOwner = nullptr;
    qrn::time_process<float> mTimer;
    float mCurrentTime = 0.0f;
    float mBaseTime = 0.0f;
    std::uint8_t mFlags = 0;
};

} // namespace Orvel

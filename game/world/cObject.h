#pragma once

#include "game/world/cAnimClip.h"
#include "game/world/cAnimSprite.h"
#include "game/world/cSceneObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvel {

class cItemSlot;
class cLevelServices;
class cSaveReader;
class cSaveWriter;
class cUpgradePlace;
struct cAction;

// Everything that stands in a cafe scene: identity, position, drawing layer and depth, the
// owner/children tree (a chair belongs to its table, a plate lies on it), state flags, and the
// two protocols the level, the waiter and the objects speak: service (wishes, queued service,
// serving, pick-ups, mood) and charge (items used up by customers, recharged by the waiter).
//
// The scene owns every object; children and owners are borrowed pointers. An object is retired
// by clearing its alive flag: in the same tick every object drops its pointers to it
// (DropDeadLinks) and the scene deletes it.
class cObject : public cSceneObject {
public:
    // Scene type ids.
    static constexpr std::uint8_t kTypeBase = 0;
    static constexpr std::uint8_t kTypeWaiter = 1;
    static constexpr std::uint8_t kTypeCustomer = 2;
    static constexpr std::uint8_t kTypeItem = 3;
    static constexpr std::uint8_t kTypeTable = 4;
    static constexpr std::uint8_t kTypeEntrance = 5;
    static constexpr std::uint8_t kTypeKitchen = 6;
    static constexpr std::uint8_t kTypePlate = 7;
    static constexpr std::uint8_t kTypeCook = 8;
    static constexpr std::uint8_t kTypeDummy = 9;
    static constexpr std::uint8_t kTypeCharge = 10;
    // The layer files store x with this offset.
    static constexpr float kFileXOffset = 700.0f;
    static constexpr std::int32_t kPulsePeriod = 2000;
    static constexpr std::int32_t kNothingToPickUp = 20;

    cObject() = default;
    ~cObject() override;

    // cSceneObject
    void ReadIni(const std::string& file, const std::string& section) override;
    void Init() override {}
    void OnSceneLoaded() override;
    bool TickWaitTimer() override { return false; }
    void Update() override;
    void DropDeadLinks() override {}
    void SetSoundsEnabled(bool enabled) override { static_cast<void>(enabled); }
    void DrawTree(const SceneColors& colors) override;
    void DrawLate(const SceneColors& colors) override { static_cast<void>(colors); }
    void DrawOverlayTree(const SceneColors& colors) override;
    void UpdateSortKey(FloatPoint viewpoint) override;
    bool HitTest(FloatPoint world, FloatPoint pickSize) override;
    std::int32_t GetSelectLevel() const override { return mSelectLevel; }
    cSceneObject* GetOwner() const override { return mOwner; }
    void BlockWalkGrid(cTileMap& grid) override;

    // Tree, drawing and placement.
    virtual void LoadAnimation(const std::string& file, const std::string& section);
    virtual void Draw(const SceneColors& colors, std::uint8_t drawMode);
    // The object's part of the scene's overlay pass; nothing for most objects.
    virtual void DrawOverlay(const SceneColors& colors) { static_cast<void>(colors); }
    virtual void SetHighlighted(bool on);
    virtual void SetFlipped(bool on);
    virtual void SetPosition(FloatPoint point);
    virtual void AddChild(cObject* child);
    virtual bool RemoveChild(cObject* child);
    virtual const cItemSlot* FindSlot(const std::string& name) const;
    virtual FloatPoint GetPosition() const { return mPosition; }

    // The service protocol, answered by customers, tables and chargeable items.
    virtual cAction* GetWish() const { return nullptr; }
    virtual void StartService(std::int32_t queuePosition, bool withMinigame) {
        static_cast<void>(queuePosition);
        static_cast<void>(withMinigame);
    }
    virtual void CancelService(bool release) { static_cast<void>(release); }
    virtual void SetWaitingForWaiter() {}
    virtual void SetQueuePosition(std::int32_t position) { static_cast<void>(position); }
    virtual bool IsWaitingForWaiter() const { return false; }
    virtual void DropWish() {}
    virtual void CompleteWish() {}
    virtual void BeginServing() {}
    // True when the service goes on after the minigame; false when the wish failed.
    virtual bool OnMiniGameResult(std::int32_t result1, std::int32_t value, std::int32_t result2, std::int32_t reward) {
        static_cast<void>(result1);
        static_cast<void>(value);
        static_cast<void>(result2);
        static_cast<void>(reward);
        return true;
    }
    virtual bool IsWishing() const { return false; }
    virtual bool IsServiceQueued() const { return false; }
    virtual bool CanQueueService() const { return true; }
    virtual bool SkipsMiniGame() const { return false; }
    virtual bool HasServedWish() const { return false; }
    virtual void OnServiceDone() {}
    // Milliseconds the shown wish has waited.
    virtual std::int32_t GetWishWaitTime() const { return 0; }

    // The charge protocol, answered by chargeable items.
    virtual void ReserveCharge() {}
    virtual void UnreserveCharge() {}
    virtual bool CanTakeCharge() const { return true; }
    virtual void UseCharge() {}
    virtual void AddCharge() {}
    virtual void StartRecharge() {}
    virtual std::int32_t GetCharge() const { return 0; }
    virtual std::int32_t GetChargeCapacity() const { return 0; }
    virtual bool IsChargeFull() const { return true; }
    virtual bool IsChargeEmpty() const { return false; }
    virtual bool HasSpareCharge() const { return true; }
    virtual bool CanAddCharge() const { return false; }
    virtual bool IsRechargeable() const { return true; }

    // What lies on the object for the waiter to clear (a carry kind; 20 for nothing).
    virtual std::int32_t GetPickUpKind() const { return kNothingToPickUp; }
    virtual void TakePickUp(std::int32_t carryKind) { static_cast<void>(carryKind); }
    virtual void ReactAngry() {}
    // -1 unhappy, 0, 1 happy.
    virtual std::int32_t GetMood() const { return 0; }

    // The save stream: state blocks first (from the id on; the caller reads the begin marker and
    // the type), then, once every object exists, the links. False when the stream is damaged.
    virtual void SaveState(cSaveWriter& writer) const;
    virtual bool LoadState(cSaveReader& reader);
    virtual void SaveLinks(cSaveWriter& writer) const;
    virtual bool LoadLinks(cSaveReader& reader);

    void SetLevel(std::int32_t level);
    void SetNoOwnerDraw(bool on) { SetFlag(kNoOwnerDraw, on); }
    void SetUpgradePlace(cUpgradePlace* place) { mUpgradePlace = place; }
    void SetVisibleRecursive(bool visible);
    void SetPulsingRecursive(bool on);
    cObject* FindChildByType(std::uint8_t type) const;
    // The mean of the distinct corners of the current clip's outline; (0, 0) without one.
    FloatPoint GetOutlineCentre() const;
    void DrawWithChildren(const SceneColors& colors, std::uint8_t drawMode);
    void DrawOverlayWithChildren(const SceneColors& colors);
    // Whether DrawTree draws the object now: not one its owner draws, nor a hidden one.
    bool DrawnInTree() const;
    // 0 .. 128 .. 0 twice over the pulse period: the brightness of the highlight pulse.
    std::int32_t GetPulseBrightness() const;
    // Plays the clip looping as the object's only one (a table's chair, a plate); null shows nothing.
    void ShowClip(const cAnimClip* clip);
    const cAnimSprite& GetSprite() const { return mSprite; }
    cAnimSprite& GetSprite() { return mSprite; }

    cObject* GetOwnerObject() const { return mOwner; }
    const std::vector<cObject*>& GetChildren() const { return mChildren; }
    std::int32_t GetLevel() const { return mLevel; }
    void SetSelectLevel(std::int32_t level) { mSelectLevel = level; }
    FloatPoint GetSortOffset() const { return mSortOffset; }
    std::uint8_t GetDrawMode() const { return mDrawMode; }
    std::int32_t GetRating() const { return mRating; }
    std::int32_t GetPulsePhase() const { return mPulsePhase; }
    void SetPulsePhase(std::int32_t phase) { mPulsePhase = phase; }
    cUpgradePlace* GetUpgradePlace() const { return mUpgradePlace; }
    const std::array<float, 8>& GetSelectOutline() const { return mSelectOutline; }
    // The running level of the object's scene; null outside a level.
    cLevelServices* GetLevelServices() const;

    // True when this object is the other one or owns it, directly or further up.
    bool IsSelfOrAncestorOf(const cObject* other) const;

    // Object links: the id, 0 for none; read back through the scene (null for an id it lacks).
    static void WriteObjectLink(cSaveWriter& writer, const cObject* object);
    cObject* ReadObjectLink(cSaveReader& reader) const;

protected:
    // Where a timer bar above the sprite is centred: over the middle of its box, one bar height
    // above its top.
    FloatPoint GetBarPoint() const;

    FloatPoint mPosition;
    std::int32_t mLevel = 0;
    FloatPoint mSortOffset;
    std::uint8_t mDrawMode = 0;
    std::string mIniFile;
    std::int32_t mPulsePhase = 0;
    cObject* mOwner = nullptr;
    std::array<float, 8> mSelectOutline{};
    std::string mGroup;
    std::vector<cObject*> mChildren;
    std::int32_t mSelectLevel = 0;
    std::int32_t mRating = 0;
    cUpgradePlace* mUpgradePlace = nullptr;
    cAnimSprite mSprite;
    cAnimClip mOwnClip;
    bool mPassEnded = false;
};

} // namespace Orvel

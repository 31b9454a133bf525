/*
 * Keeps one running amount of charge and derives the number of full uses from it by dividing by
 * the kind's unit. A unit can be reserved first and spent later, so mCharge and mReserved move
 * separately. Once the charge is below the capacity, Update wishes for the recharge action;
 * StartRecharge then switches Update to adding charge each tick, until FinishRecharge ends it at
 * the capacity. ReadIni has to come before Init, because Init fills the item to a capacity that
 * depends on the number of uses.
 */
#include "game/world/cChargeItem.h"

#include "game/services/GameHelpers.h"
#include "game/world/GameImages.h"
#include "game/world/OrderKinds.h"
#include "game/world/WorldDrawing.h"
#include "game/world/cAction.h"
#include "game/world/cChargeProto.h"
#include "game/world/cGameData.h"
#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include <algorithm>
#include <array>

namespace Orvel {

namespace {

// The two arrays run in parallel: a name's index here is the index of its picture below, so an
// entry added to one needs its partner at the same place in the other. kIconCells (3) lies just
// past the end.
constexpr std::array<std::string_view, 3> kIconNames{"book", "notebook", "phone"};
constexpr std::array<GameImage, 3> kIconImages{GameImage::FillBook, GameImage::FillNotebook, GameImage::FillPhone};

} // namespace

cChargeItem::~cChargeItem() {
    mRechargeSound.Stop();
}

void cChargeItem::ReadIni(const std::string& file, const std::string& section) {
    cWantItem::ReadIni(file, section);
    // A missing or broken count of uses is one use; more than can be drawn are held to the most.
    mUses = std::clamp(ReadIniInt(file, section, "charge_point"), 1, kMaxUses);
    const std::string icon = ReadIniString(file, section, "charge_icon");
    mIcon = icon.empty() ? kIconCells : static_cast<std::uint8_t>(FindNameIndex(kIconNames, icon));
}

void cChargeItem::Init() {
    cWantItem::Init();
    mCharge = GetChargeCapacity();
    mRechargeSound.Assign("RECHARGE_PROCESS");
}

std::int32_t cChargeItem::GetUnit() const {
    return GetWantProto() != nullptr ? GetWantProto()->GetUnit() : cChargeProto::kFallbackUnit;
}

bool cChargeItem::IsRechargeable() const {
    return GetWantProto() != nullptr && GetWantProto()->CanCharge();
}

void cChargeItem::UnreserveCharge() {
    mReserved -= GetUnit();
}

// Spends a unit that was set aside with ReserveCharge: the charge stops at 0, and the reservation
// is given back in the same call.
void cChargeItem::UseCharge() {
    mCharge = std::max(mCharge - GetUnit(), 0);
    UnreserveCharge();
}

// An item that is exactly full still starts; its next Update then finishes the recharge at once.
void cChargeItem::StartRecharge() {
    if (mCharge > GetChargeCapacity())
        return;
    mRecharging = 1;
    PlayWorldSound("RECHARGE_START");
    mRechargeSound.Start();
    // The timer bar measures progress from this charge, not from zero.
    mChargeAtStart = mCharge;
}

// Sets the charge to the capacity exactly, which cuts off what the last step of 10 added too much:
// with a capacity of 25 the steps give 10, 20, 30, and the result is 25.
void cChargeItem::FinishRecharge() {
    mCharge = GetChargeCapacity();
    mRecharging = 0;
    PlayWorldSound("RECHARGE_FINISH");
    mRechargeSound.Stop();
}

void cChargeItem::Update() {
    cWantItem::Update();
    if (mRecharging != 0) {
        mCharge += 10;
        if (mCharge >= GetChargeCapacity())
            FinishRecharge();
        // No wish is raised during a recharge, although the item is not full yet.
        return;
    }
    cLevelServices* level = GetLevelServices();
    // A wish already standing or a waiter attached as a child means the recharge is being dealt
    // with. IsRechargeable also guarantees that the kind is not null for the line below.
    if (level == nullptr || IsChargeFull() || GetWish() != nullptr || !IsRechargeable() ||
        FindChildByType(kTypeWaiter) != nullptr)
        return;
    SetWish(level->FindAction(GetWantProto()->GetChargeName()), true);
}

void cChargeItem::SetSoundsEnabled(bool enabled) {
    if (!enabled)
        mRechargeSound.Stop();
    else if (mRecharging != 0 && mCharge < GetChargeCapacity())
        mRechargeSound.Start();
}

void cChargeItem::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    cWantItem::Draw(colors, drawMode);
    if (HasFlag(kHidden))
        return;
    if (!HasFlag(kPulsing)) {
        DrawUses(colors, mDrawMode);
        return;
    }
    if (HasFlag(kHighlighted)) {
        // The highlighted item is drawn in two passes, the second one in highlight mode with the
        // pulse brightness as its colour.
        const std::int32_t a = GetPulseBrightness();
        DrawUses(UniformColors(255, 255, 255, 200), kDrawNormal);
        DrawUses(UniformColors(a, a, a, 255), kDrawHighlight);
    } else {
        DrawUses(UniformColors(255, 255, 255, 128), kDrawNormal);
    }
}

void cChargeItem::DrawUses(const SceneColors& colors, std::uint8_t drawMode) const {
    if (GetWantProto() == nullptr)
        return;
    FloatPoint at{mPosition.x + GetWantProto()->GetChargeOffset().x, mPosition.y + GetWantProto()->GetChargeOffset().y};
    const FloatPoint step = GetWantProto()->GetChargeStep();
    // Rounds down, so a partly filled use shows as empty: a charge of 12000 with a unit of 5000
    // gives 2. GetUnit is at least 1, so the division is defined.
    const std::int32_t full = mCharge / GetUnit();
    for (std::int32_t i = 0; i < mUses; ++i, at = {at.x + step.x, at.y + step.y}) {
        if (mIcon == kIconCells) {
            DrawCentred(GameImageOf(i < full ? GameImage::CellGreen : GameImage::CellGray), at, 1.0f, colors, drawMode);
            continue;
        }
        DrawCentred(GameImageOf(GameImage::FillEmpty), at, 1.0f, colors, drawMode);
        if (i < full)
            DrawCentred(GameImageOf(kIconImages[std::min<std::size_t>(mIcon, kIconImages.size() - 1)]), at, 1.0f,
                        colors, drawMode);
    }
    // The bar covers this recharge alone: started at 5000 with a capacity of 15000, a charge of
    // 10000 shows 5000 of 10000.
    if (mRecharging != 0)
        DrawTimerBar(GetBubblePoint(), mCharge - mChargeAtStart, GetChargeCapacity() - mChargeAtStart, colors,
                     drawMode);
}

void cChargeItem::SaveState(cSaveWriter& writer) const {
    cWantItem::SaveState(writer);
    writer.WriteMarker("charge_item_beg");
    writer.WriteInt(mCharge);
    writer.WriteInt(mUses);
    writer.WriteInt(mReserved);
    writer.WriteByte(mRecharging);
    writer.WriteInt(mChargeAtStart);
    writer.WriteByte(mIcon);
    writer.WriteMarker("charge_item_end");
}

bool cChargeItem::LoadState(cSaveReader& reader) {
    if (!cWantItem::LoadState(reader) || !reader.ExpectMarker("charge_item_beg"))
        return false;
    // The fields are read in the order SaveState writes them. The check below tests mUses first,
    // so the capacity is computed just for 1 to kMaxUses uses and cannot overflow.
    mCharge = reader.ReadInt();
    mUses = reader.ReadInt();
    mReserved = reader.ReadInt();
    mRecharging = reader.ReadByte();
    mChargeAtStart = reader.ReadInt();
    mIcon = reader.ReadByte();
    reader.ExpectMarker("charge_item_end");
    // Within the capacity every sum of charges stays in range.
    if (mUses < 1 || mUses > kMaxUses || mCharge < 0 || mCharge > GetChargeCapacity() || mReserved < 0 ||
        mReserved > GetChargeCapacity() + GetUnit() || mChargeAtStart < 0 || mChargeAtStart > GetChargeCapacity() ||
        mIcon > kIconCells)
        reader.Fail();
    return !reader.HasFailed();
}

} // namespace Orvel

/*
 * Implements the shared base of the objects in a scene: reading them from an ini section, linking
 * them into an owner tree, drawing and moving them with their children, and saving them. ReadIni
 * only fills the object's own fields; OnSceneLoaded has to follow once the other objects exist,
 * since it looks up the owner by name and sets the loaded flag that drawing needs. Children are
 * kept sorted by level, which the drawing order depends on. A saved object comes back in two
 * steps, LoadState for its own values and LoadLinks for the tree.
 */
#include "game/world/cObject.h"

#include "engine/graphics/Image.h"
#include "game/services/GameHelpers.h"
#include "game/world/GameImages.h"
#include "game/world/WorldDrawing.h"
#include "game/world/cGameData.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"
#include "game/world/cScene.h"
#include "game/world/cTileMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Orvel {

namespace {

constexpr std::array<const char*, 8> kSelectOutlineKeys{"slx0", "sly0", "slx1", "sly1", "slx2", "sly2", "slx3", "sly3"};

struct IniFlag {
    const char* key;
    std::uint32_t flag;
};
constexpr std::array<IniFlag, 6> kIniFlags{{{"flip_x", cSceneObject::kFlipped},
                                            {"place_bound", cSceneObject::kPlaceBound},
                                            {"can_select", cSceneObject::kCanSelect},
                                            {"no_owner_draw", cSceneObject::kNoOwnerDraw},
                                            {"hide", cSceneObject::kHidden},
                                            {"no_owner_find", cSceneObject::kNoOwnerFind}}};

} // namespace

// Both directions of the tree are cut, so neither the owner nor a child keeps a pointer to the
// dead object. The children are not deleted; each RemoveChild takes the front entry out of the
// list, which is what ends the loop.
cObject::~cObject() {
    mOwnClip.ReleaseImage();
    if (mOwner != nullptr)
        mOwner->RemoveChild(this);
    while (!mChildren.empty())
        RemoveChild(mChildren.front());
}

void cObject::ReadIni(const std::string& file, const std::string& section) {
    mIniFile = file;
    SetName(section);
    SetSubType(ReadIniString(file, section, "sub_type"));
    mPosition = {ReadIniFloat(file, section, "x") - kFileXOffset, ReadIniFloat(file, section, "y")};
    LoadAnimation(file, section);
    mLevel = ReadIniInt(file, section, "level");
    mDrawMode = static_cast<std::uint8_t>(ReadIniInt(file, section, "draw_mode"));
    mGroup = ReadIniString(file, section, "group");
    mSelectLevel = ReadIniInt(file, section, "select_level");
    mRating = ReadIniInt(file, section, "rating");
    for (const IniFlag& entry : kIniFlags)
        if (ReadIniInt(file, section, entry.key) != 0)
            mFlags |= entry.flag;
    mSortOffset = {ReadIniFloat(file, section, "sort_x"), ReadIniFloat(file, section, "sort_y")};
    for (std::size_t i = 0; i < kSelectOutlineKeys.size(); ++i)
        mSelectOutline[i] = ReadIniFloat(file, section, kSelectOutlineKeys[i]);
}

void cObject::OnSceneLoaded() {
    if (mOwner == nullptr && !mGroup.empty() && GetScene() != nullptr) {
        auto* candidate = dynamic_cast<cObject*>(GetScene()->FindObject(mGroup));
        // A group naming the object itself or one of its own children would make a loop.
        if (candidate != nullptr && !IsSelfOrAncestorOf(candidate))
            candidate->AddChild(this);
    }
    // ReadIni and LoadState set only the flag bit, so the sprite is told here.
    if (HasFlag(kFlipped))
        mSprite.SetFlipX(true);
    // An offset of exactly (0, 0) counts as not given and is replaced by the centre of the
    // outline.
    if (mSortOffset.x == 0.0f && mSortOffset.y == 0.0f)
        mSortOffset = GetOutlineCentre();
    mFlags |= kLoaded;
}

void cObject::Update() {
    mPassEnded = mSprite.Step();
    // The phase grows by 10 an update and wraps at 2000, so a full period takes 200 updates; it
    // stands still while no clip is shown.
    if (mSprite.GetClip() != nullptr)
        mPulsePhase = (mPulsePhase + 10) % kPulsePeriod;
}

void cObject::LoadAnimation(const std::string& file, const std::string& section) {
    ReadAnimClip(mOwnClip, file, section);
    ShowClip(&mOwnClip);
}

void cObject::ShowClip(const cAnimClip* clip) {
    if (clip == nullptr) {
        mSprite.SetClipTable({});
        return;
    }
    mSprite.SetClipTable({clip, 1});
    mSprite.Play(0, {.loop = true, .force = true});
}

bool cObject::HitTest(FloatPoint world, FloatPoint pickSize) {
    static_cast<void>(world);
    static_cast<void>(pickSize);
    return false;
}

void cObject::BlockWalkGrid(cTileMap& grid) {
    const cAnimClip* clip = mSprite.GetClip();
    if (!HasFlag(kPlaceBound) || HasFlag(kHidden) || clip == nullptr)
        return;
    grid.BlockPolygon(mPosition, clip->polygon, 1);
}

FloatPoint cObject::GetOutlineCentre() const {
    const cAnimClip* clip = mSprite.GetClip();
    if (clip == nullptr)
        return {};
    // A corner repeated by the next one (a four-cornered outline in five points) counts once.
    FloatPoint sum;
    // With the corners (0, 0), (4, 0), (4, 2), (0, 2), (0, 0) the last point equals the first,
    // which follows it by wrapping round, so four are counted and the mean is (2, 1).
    std::int32_t counted = 0;
    for (std::size_t i = 0; i < clip->polygon.size(); ++i) {
        const FloatPoint& point = clip->polygon[i];
        const FloatPoint& next = clip->polygon[(i + 1) % clip->polygon.size()];
        if (point.x == next.x && point.y == next.y)
            continue;
        sum = {sum.x + point.x, sum.y + point.y};
        ++counted;
    }
    if (counted == 0)
        return {};
    return {sum.x / static_cast<float>(counted), sum.y / static_cast<float>(counted)};
}

// The result is the bar's centre, half the bar height above the sprite's cel height. At position
// (100, 300), with a box that starts at -20 and is 40 wide, a cel height of 80 and a bar of 10, it
// is (100, 215). Without the bar image its height counts as 0.
FloatPoint cObject::GetBarPoint() const {
    const cClipGeometry& geometry = mSprite.GetGeometry();
    const Image* bar = gGameData != nullptr ? gGameData->GetImage(GameImage::ProgressBarEmpty) : nullptr;
    const float barHeight = bar != nullptr ? static_cast<float>(bar->GetCelHeight()) : 0.0f;
    return {mPosition.x + geometry.boxOrigin.x + geometry.boxSize.x / 2.0f,
            mPosition.y - geometry.celSize.y - barHeight / 2.0f};
}

// The key is the squared distance from the viewpoint to the sort point, which is the position plus
// the sort offset. No root is taken, as the order is the same without it. A difference of (3, 4)
// gives 25.
void cObject::UpdateSortKey(FloatPoint viewpoint) {
    const float dx = viewpoint.x - (mPosition.x + mSortOffset.x);
    const float dy = viewpoint.y - (mPosition.y + mSortOffset.y);
    const float squared = dx * dx + dy * dy;
    // Far-off or broken positions sort last instead of overflowing the key.
    constexpr float kLargest = 2147483520.0f;
    // The cap is the greatest float below 2^31. The integer maximum itself would round up to 2^31
    // as a float and no longer fit the key. Infinity and NaN take the other branch.
    mSortKey = std::isfinite(squared) ? static_cast<std::int32_t>(std::lrint(std::min(squared, kLargest)))
                                      : std::numeric_limits<std::int32_t>::max();
}

// An owned object is left to its owner, which draws it in DrawWithChildren. The no-owner-draw flag
// reverses both sides, so the object is not drawn twice.
bool cObject::DrawnInTree() const {
    if (mOwner != nullptr && !HasFlag(kNoOwnerDraw))
        return false;
    const bool showHidden = GetScene() != nullptr && GetScene()->GetShowHidden();
    if (HasFlag(kHidden) && !showHidden)
        return false;
    return HasFlag(kLoaded);
}

void cObject::DrawTree(const SceneColors& colors) {
    if (DrawnInTree())
        DrawWithChildren(colors, kDrawNormal);
}

void cObject::DrawOverlayTree(const SceneColors& colors) {
    if (DrawnInTree())
        DrawOverlayWithChildren(colors);
}

void cObject::DrawOverlayWithChildren(const SceneColors& colors) {
    DrawOverlay(colors);
    for (cObject* child : mChildren)
        if (!child->HasFlag(kNoOwnerDraw))
            child->DrawOverlayWithChildren(colors);
}

// Relies on the children being in ascending level order to find its own turn among them. An object
// of level 2 with children of levels 1, 2 and 3 is drawn after the first two and before the third;
// when no child is higher it comes last.
void cObject::DrawWithChildren(const SceneColors& colors, std::uint8_t drawMode) {
    bool drawnSelf = false;
    for (cObject* child : mChildren) {
        if (!drawnSelf && child->mLevel > mLevel) {
            Draw(colors, drawMode);
            drawnSelf = true;
        }
        if (!child->HasFlag(kNoOwnerDraw))
            child->DrawWithChildren(colors, drawMode);
    }
    if (!drawnSelf)
        Draw(colors, drawMode);
}

// The cosine has a period of 1000 and is moved from -1..1 to 0..1: phase 0 gives 128, 250 gives
// 64, 500 gives 0 and 1000 gives 128 again.
std::int32_t cObject::GetPulseBrightness() const {
    const double phase = static_cast<double>(static_cast<std::uint32_t>(mPulsePhase));
    return static_cast<std::int32_t>(
        std::lround((std::cos(phase * 2.0 * std::numbers::pi / 1000.0) * 0.5 + 0.5) * 128.0));
}

void cObject::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    static_cast<void>(drawMode);
    // Hidden objects show only while the scene shows them (the shop's upgrade previews).
    const bool showHidden = GetScene() != nullptr && GetScene()->GetShowHidden();
    if (mSprite.GetClip() == nullptr || (HasFlag(kHidden) && !showHidden))
        return;
    const bool highlighted = HasFlag(kHighlighted);
    if (HasFlag(kPulsing)) {
        if (highlighted) {
            const std::int32_t a = GetPulseBrightness();
            mSprite.Draw(mPosition, UniformColors(255, 255, 255, 200), kDrawNormal);
            mSprite.Draw(mPosition, UniformColors(a, a, a, 255), kDrawHighlight);
        } else {
            mSprite.Draw(mPosition, UniformColors(255, 255, 255, 128), kDrawNormal);
        }
        return;
    }
    mSprite.Draw(mPosition, colors, mDrawMode);
    if (highlighted)
        mSprite.Draw(mPosition, UniformColors(140, 140, 140, 255), kDrawHighlight);
}

void cObject::SetHighlighted(bool on) {
    SetFlag(kHighlighted, on);
    for (cObject* child : mChildren)
        child->SetHighlighted(on);
}

void cObject::SetFlipped(bool on) {
    SetFlag(kFlipped, on);
    mSprite.SetFlipX(on);
    for (cObject* child : mChildren)
        child->SetFlipped(on);
}

// Children are moved by the same difference, so they keep their places relative to the owner, and
// through their own SetPosition the move reaches the whole subtree. Going from (10, 10) to (15, 8)
// takes a child from (20, 20) to (25, 18).
void cObject::SetPosition(FloatPoint point) {
    const FloatPoint delta{point.x - mPosition.x, point.y - mPosition.y};
    mPosition = point;
    for (cObject* child : mChildren)
        child->SetPosition({child->mPosition.x + delta.x, child->mPosition.y + delta.y});
    // Before loading ends the sort offset may still be unset, so no key is computed yet.
    if (HasFlag(kLoaded) && GetScene() != nullptr)
        UpdateSortKey(GetScene()->GetViewpoint());
}

// Inserts before the first child of a higher level, so the list stays ascending and children of
// equal level keep the order in which they were added. A previous owner's list is not touched, so
// the child must have no owner or be removed from it first.
void cObject::AddChild(cObject* child) {
    const auto at = std::find_if(mChildren.begin(), mChildren.end(),
                                 [child](const cObject* entry) { return entry->mLevel > child->mLevel; });
    mChildren.insert(at, child);
    child->mOwner = this;
}

bool cObject::RemoveChild(cObject* child) {
    const auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end())
        return false;
    mChildren.erase(found);
    child->mOwner = nullptr;
    return true;
}

const cItemSlot* cObject::FindSlot(const std::string& name) const {
    static_cast<void>(name);
    return nullptr;
}

void cObject::SetLevel(std::int32_t level) {
    mLevel = level;
    if (mOwner != nullptr) {
        cObject* owner = mOwner;
        // The place in the owner's list was chosen by the old level, so the object is taken out
        // and put in again. RemoveChild clears mOwner, hence the local copy.
        if (owner->RemoveChild(this))
            owner->AddChild(this);
    }
}

void cObject::SetVisibleRecursive(bool visible) {
    SetFlag(kHidden, !visible);
    for (cObject* child : mChildren)
        if (!child->HasFlag(kNoOwnerFind))
            child->SetVisibleRecursive(visible);
}

void cObject::SetPulsingRecursive(bool on) {
    SetFlag(kPulsing, on);
    for (cObject* child : mChildren)
        if (!child->HasFlag(kNoOwnerFind))
            child->SetPulsingRecursive(on);
}

cObject* cObject::FindChildByType(std::uint8_t type) const {
    const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                    [type](const cObject* child) { return child->GetType() == type; });
    return found == mChildren.end() ? nullptr : *found;
}

// Climbs from the other object to the root. OnSceneLoaded and LoadLinks test this before linking,
// because a loop in the tree would make this climb and the recursive calls endless.
bool cObject::IsSelfOrAncestorOf(const cObject* other) const {
    for (const cObject* at = other; at != nullptr; at = at->mOwner)
        if (at == this)
            return true;
    return false;
}

cLevelServices* cObject::GetLevelServices() const {
    return GetScene() != nullptr ? GetScene()->GetLevel() : nullptr;
}

void cObject::WriteObjectLink(cSaveWriter& writer, const cObject* object) {
    writer.WriteInt(object != nullptr ? object->GetId() : 0);
}

cObject* cObject::ReadObjectLink(cSaveReader& reader) const {
    const std::int32_t id = reader.ReadInt();
    if (reader.HasFailed() || id == 0 || GetScene() == nullptr)
        return nullptr;
    return dynamic_cast<cObject*>(GetScene()->FindObjectById(id));
}

// LoadState reads these values in the same order, from the id on, so a field added here needs its
// read at the same place there. The clip is left out; LoadState reads it again from the ini file,
// using the object's name as the section.
void cObject::SaveState(cSaveWriter& writer) const {
    writer.WriteMarker("object_beg");
    writer.WriteInt(GetType());
    writer.WriteInt(GetId());
    writer.WriteString(GetSubType());
    writer.WriteFloat(mPosition.x);
    writer.WriteFloat(mPosition.y);
    writer.WriteInt(mLevel);
    writer.WriteFloat(mSortOffset.x);
    writer.WriteFloat(mSortOffset.y);
    writer.WriteByte(mDrawMode);
    writer.WriteString(GetName());
    writer.WriteInt(static_cast<std::int32_t>(mFlags));
    writer.WriteInt(mSortKey);
    writer.WriteInt(mPulsePhase);
    for (float value : mSelectOutline)
        writer.WriteFloat(value);
    writer.WriteString(mGroup);
    writer.WriteInt(mSelectLevel);
    writer.WriteInt(mRating);
    writer.WriteString(mIniFile);
    writer.WriteMarker("object_end");
}

bool cObject::LoadState(cSaveReader& reader) {
    const std::int32_t id = reader.ReadInt();
    SetSubType(reader.ReadString());
    mPosition.x = reader.ReadFloat();
    mPosition.y = reader.ReadFloat();
    mLevel = reader.ReadInt();
    mSortOffset.x = reader.ReadFloat();
    mSortOffset.y = reader.ReadFloat();
    mDrawMode = reader.ReadByte();
    SetName(reader.ReadString());
    mFlags = static_cast<std::uint32_t>(reader.ReadInt());
    mSortKey = reader.ReadInt();
    const std::int32_t phase = reader.ReadInt();
    mPulsePhase = phase >= 0 && phase < kPulsePeriod ? phase : 0;
    for (float& value : mSelectOutline)
        value = reader.ReadFloat();
    mGroup = reader.ReadString();
    mSelectLevel = reader.ReadInt();
    mRating = reader.ReadInt();
    mIniFile = reader.ReadString();
    reader.ExpectMarker("object_end");
    // Ids are positive; 0 is the link to nothing.
    if (id <= 0)
        reader.Fail();
    // One check covers all the reads above. On failure the object's fields have already been
    // overwritten, so the caller should not go on using it.
    if (reader.HasFailed())
        return false;
    SetIdentity(id, GetType());
    LoadAnimation(mIniFile, GetName());
    return true;
}

void cObject::SaveLinks(cSaveWriter& writer) const {
    writer.WriteMarker("link_object_beg");
    WriteObjectLink(writer, mOwner);
    writer.WriteInt(static_cast<std::int32_t>(mChildren.size()));
    for (const cObject* child : mChildren)
        WriteObjectLink(writer, child);
    writer.WriteMarker("link_object_end");
}

bool cObject::LoadLinks(cSaveReader& reader) {
    if (!reader.ExpectMarker("link_object_beg"))
        return false;
    cObject* owner = ReadObjectLink(reader);
    const std::int32_t count = reader.ReadCount(4);
    for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        cObject* child = ReadObjectLink(reader);
        if (child == nullptr)
            continue;
        // A child listed twice, owned elsewhere or owning this object is a damaged stream.
        if (child->mOwner == this)
            continue;
        if (child->mOwner != nullptr || child->IsSelfOrAncestorOf(this)) {
            reader.Fail();
            break;
        }
        // Appended directly rather than through AddChild, which keeps the order of the stream.
        mChildren.push_back(child);
        child->mOwner = this;
    }
    reader.ExpectMarker("link_object_end");
    if (reader.HasFailed())
        return false;
    // The owner's own list may already hold this object; otherwise join it.
    if (owner != nullptr && mOwner != owner) {
        if (mOwner != nullptr || IsSelfOrAncestorOf(owner)) {
            reader.Fail();
            return false;
        }
        owner->AddChild(this);
    }
    return true;
}

} // namespace Orvel

/*
 * Plays a plate's one clip in a loop and adds its own fields behind the base item's in both save
 * passes. The icon index travels with the state and the table slot with the links, each read in
 * the order it was written.
 */
#include "game/world/cPlate.h"

#include "game/world/SaveLinks.h"
#include "game/world/cPlateProto.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

namespace Orvel {

void cPlate::Init() {
    cItem::Init();
    TakeClip();
}

void cPlate::TakeClip() {
    // Null for a proto of another kind; the sprite then keeps what it had.
    mPlateProto = dynamic_cast<cPlateProto*>(GetItemProto());
    if (mPlateProto == nullptr)
        return;
    mSprite.SetClipTable({&mPlateProto->GetClip(), 1});
    mSprite.Play(0, {.loop = true, .force = true});
}

void cPlate::SaveState(cSaveWriter& writer) const {
    cItem::SaveState(writer);
    writer.WriteInt(mIconIndex);
}

bool cPlate::LoadState(cSaveReader& reader) {
    if (!cItem::LoadState(reader))
        return false;
    mIconIndex = reader.ReadInt();
    // The stream holds no clip, so it is taken again from the proto.
    TakeClip();
    return !reader.HasFailed();
}

void cPlate::SaveLinks(cSaveWriter& writer) const {
    cItem::SaveLinks(writer);
    WriteSlotLink(writer, mSlot);
}

bool cPlate::LoadLinks(cSaveReader& reader) {
    if (!cItem::LoadLinks(reader))
        return false;
    mSlot = ReadSlotLink(reader);
    return !reader.HasFailed();
}

} // namespace Orvel

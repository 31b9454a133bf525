#pragma once

namespace Orvel {

class cGenericProto;
class cItemSlot;
class cSaveReader;
class cSaveWriter;

// References from saved objects to the game database. A proto is written as the key it is
// registered under (kinds whose own name stays empty are found too); a slot as its proto's key
// and its name, always both, so the stream stays readable whatever they hold. Read back through
// gGameData; none, or a key or name it does not know, gives null.
void WriteProtoLink(cSaveWriter& writer, const cGenericProto* proto);
cGenericProto* ReadProtoLink(cSaveReader& reader);
void WriteSlotLink(cSaveWriter& writer, const cItemSlot* slot);
const cItemSlot* ReadSlotLink(cSaveReader& reader);

} // namespace Orvel

/*
 * Reads the game's description file and builds object trees from the layouts in it.
 * LoadDataDescription parses the header, layout index and resource list, keeps the index in shared
 * state behind a lock and registers the resources. CreateObjectTree later finds a layout by name
 * in that index, reads its block from the file again and turns it into a flat list of objects
 * linked by parent pointers. LinkAnimationObjects then resolves names to objects within such a
 * list, and the Send functions pass input to its members.
 */
#include "game/objects/DescriptionData.h"

#include "game/objects/AnimationFiles.h"
#include "game/objects/FileHelpers.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sEffectTarget.h"
#include "game/objects/sObjBaloon.h"
#include "game/objects/sObjButton.h"
#include "game/objects/sObjCheck.h"
#include "game/objects/sObjCloud.h"
#include "game/objects/sObjEditBox.h"
#include "game/objects/sObjEff.h"
#include "game/objects/sObjGameSprite.h"
#include "game/objects/sObjLeaf.h"
#include "game/objects/sObjListbox.h"
#include "game/objects/sObjMain.h"
#include "game/objects/sObjProgress.h"
#include "game/objects/sObjSky.h"
#include "game/objects/sObjSlideBar.h"
#include "game/objects/sObjSprite.h"
#include "game/objects/sObjText.h"
#include "game/objects/sObjWater.h"
#include "platform/Diagnostics.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

namespace {

// Deep enough for any real layout; a deeper block is damaged data, not a layout.
constexpr std::int32_t kMaxTreeDepth = 64;
// Shared by node headers and layout index entries, which both begin with a name field of this
// size.
constexpr std::size_t kNodeNameSize = 24;

// What stays in memory between loading the description and creating layouts. The lock covers the
// header and index; users hold it just long enough to store or copy.
struct LoadedDescription {
    std::mutex lock;
    DescriptionHeader header;
    std::vector<LayoutIndexEntry> index;
};

LoadedDescription& Loaded() {
    // Built on the first call, which C++ guarantees to happen once even when several threads
    // arrive together.
    static LoadedDescription loaded;
    return loaded;
}

// Low byte first, whatever the machine's own order: 10 02 00 00 in hex reads as 0x210, or 528. The
// caller must have checked that four bytes are there.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Text of a fixed field or a length-counted run: up to its first NUL.
std::string TextUpToNul(std::span<const std::uint8_t> bytes) {
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Without a NUL, find returns npos and min turns it into the size, so a completely filled
    // field keeps its whole text.
    text.erase(std::min(text.find('\0'), text.size()));
    return text;
}

bool FitsIn(std::size_t size, std::uint64_t offset, std::uint64_t length) {
    // Subtracting after the first test avoids a sum that could wrap. For size 100 and offset 90, a
    // length of 10 fits and 11 does not.
    return offset <= size && length <= size - offset;
}

// Reads `count` properties from data; false when one runs past it.
bool ReadProperties(std::span<const std::uint8_t> data, std::uint16_t count, std::vector<sProperty>& out,
                    std::size_t& consumed) {
    std::size_t at = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!FitsIn(data.size(), at, 4))
            return false;
        // A property is two 16-bit lengths followed by the key and value bytes without padding. A
        // key of 4 and a value of 2 take 4 + 4 + 2 = 10 bytes.
        const std::uint16_t keyLength = ReadU16(data, at);
        const std::uint16_t valueLength = ReadU16(data, at + 2);
        at += 4;
        if (!FitsIn(data.size(), at, std::uint64_t{keyLength} + valueLength))
            return false;
        sProperty property;
        property.key = TextUpToNul(data.subspan(at, keyLength));
        property.value = TextUpToNul(data.subspan(at + keyLength, valueLength));
        at += keyLength + valueLength;
        out.push_back(std::move(property));
    }
    // Tells the caller where the next node or record begins. It is set on success only.
    consumed = at;
    return true;
}

// One node and its subtree into the list; false when the block is damaged.
bool BuildObjectNode(sObjList& list, sObj* parent, const NodeHeader& header, std::span<const std::uint8_t> data,
                     std::int32_t depth, std::size_t& consumed) {
    // The root has depth 0, so 65 levels pass. The limit keeps nested data from exhausting the
    // stack through recursion.
    if (depth > kMaxTreeDepth)
        return false;
    std::unique_ptr<sObj> object = CreateObjectByType(header);
    object->mName = header.name;
    object->mTypeCode = header.typeCode;
    object->mParent = parent;
    object->mFocusedChild = nullptr;
    object->mQuad = header.quad;
    object->UpdateCenter();
    std::size_t offset = 0;
    if (!ReadProperties(data, header.propertyCount, object->mProperties, offset))
        return false;
    // Runs once the header fields and properties are in place, but before the node is in the list
    // and before its children exist.
    object->Init();
    object->OnLoaded();
    // Moving the unique_ptr into the list does not move the object, so this pointer remains good
    // as the parent of the children even when the list grows.
    sObj* const self = object.get();
    // Added before its children, so a parent precedes its whole subtree in the list.
    list.push_back(std::move(object));
    for (std::uint16_t child = 0; child < header.childCount; ++child) {
        NodeHeader childHeader;
        // Children follow the properties back to back, each a header and then its own data, so a
        // child's start is known only once the previous subtree has been read.
        if (!FitsIn(data.size(), offset, kNodeHeaderSize) || !ReadNodeHeader(data.subspan(offset), childHeader))
            return false;
        std::size_t childConsumed = 0;
        if (!BuildObjectNode(list, self, childHeader, data.subspan(offset + kNodeHeaderSize), depth + 1, childConsumed))
            return false;
        offset += kNodeHeaderSize + childConsumed;
    }
    consumed = offset;
    return true;
}

// The block opens with one node header that serves as a table description: childCount is the
// number of records and propertyCount the number of properties in each.
bool ParseResourceList(std::span<const std::uint8_t> block, std::vector<DescriptionFile::Resource>& out) {
    NodeHeader header;
    if (!ReadNodeHeader(block, header))
        return false;
    std::span<const std::uint8_t> data = block.subspan(kNodeHeaderSize);
    // Lives outside the loop, so a property that a record leaves out keeps the value of the record
    // before: after one with column 4, a record without a column also gets 4.
    DescriptionFile::Resource working;
    for (std::uint16_t record = 0; record < header.childCount; ++record) {
        std::vector<sProperty> properties;
        std::size_t consumed = 0;
        if (!ReadProperties(data, header.propertyCount, properties, consumed))
            return false;
        data = data.subspan(consumed);
        for (const sProperty& property : properties) {
            if (property.key == "key")
                working.key = property.value;
            else if (property.key == "path")
                working.path = property.value;
            else if (property.key == "preload")
                working.preload = property.value != "0";
            else if (property.key == "column")
                working.columns = Orvel::TextToInt(property.value);
            else if (property.key == "row")
                working.rows = Orvel::TextToInt(property.value);
        }
        out.push_back(working);
    }
    return true;
}

} // namespace

// Decodes the fixed part of a node: the name in bytes 0 to 23, four corners from 24, the type code
// at 56 and the two counts at 60 and 62. The header is left alone when the bytes are too few.
bool ReadNodeHeader(std::span<const std::uint8_t> bytes, NodeHeader& header) {
    if (bytes.size() < kNodeHeaderSize)
        return false;
    header.name = TextUpToNul(bytes.first(kNodeNameSize));
    for (std::size_t k = 0; k < 4; ++k) {
        // Each corner is two floats, 8 bytes. Corner 3 has x at 48 and y at 52, ending where the
        // type code starts.
        header.quad.corners[k].x = std::bit_cast<float>(ReadU32(bytes, 24 + 8 * k));
        header.quad.corners[k].y = std::bit_cast<float>(ReadU32(bytes, 28 + 8 * k));
    }
    header.typeCode = static_cast<std::int32_t>(ReadU32(bytes, 56));
    header.propertyCount = ReadU16(bytes, 60);
    header.childCount = ReadU16(bytes, 62);
    return true;
}

// Picks the class only; the callers fill in the fields afterwards. Codes 1 and 2, like those above
// 17, give a plain sObj, which BuildObjectNode still marks with the original code.
std::unique_ptr<sObj> CreateObjectByType(const NodeHeader& header) {
    // Each node class of the object layer has its code here; codes without one are plain.
    switch (header.typeCode) {
        case 0:
            return std::make_unique<sObjMain>();
        case 3:
            return std::make_unique<sObjSprite>();
        case 4:
            return std::make_unique<sObjButton>();
        case 5:
            return std::make_unique<sObjText>();
        case 6:
            return std::make_unique<sObjProgress>();
        case 7:
            return std::make_unique<sObjGameSprite>();
        case 8:
            return std::make_unique<sObjEditBox>();
        case 9:
            return std::make_unique<sObjWater>();
        case 10:
            return std::make_unique<sObjListbox>();
        case 11:
            return std::make_unique<sObjCheck>();
        case 12:
            return std::make_unique<sObjSlideBar>();
        case 13:
            return std::make_unique<sObjCloud>();
        case 14:
            return std::make_unique<sObjLeaf>();
        case 15:
            return std::make_unique<sObjEff>();
        case 16:
            return std::make_unique<sObjBaloon>();
        case 17:
            return std::make_unique<sObjSky>();
        default:
            return std::make_unique<sObj>();
    }
}

// Appends the objects of one layout to the list. On damaged data it returns false and leaves the
// list as it was.
bool ParseLayoutBlock(std::span<const std::uint8_t> block, sObjList& list) {
    NodeHeader root;
    if (!ReadNodeHeader(block, root))
        return false;
    const std::span<const std::uint8_t> data = block.subspan(kNodeHeaderSize);
    // Collects the objects apart from the caller's list, so a failure halfway through a tree
    // cannot leave part of it there.
    sObjList built;
    // A root of type 0 becomes a single object: its properties are read and Init runs, but its
    // children are not built and OnLoaded is not called.
    if (root.typeCode == 0) {
        std::unique_ptr<sObj> settings = CreateObjectByType(root);
        settings->mTypeCode = 0;
        settings->mQuad = root.quad;
        settings->UpdateCenter();
        std::size_t consumed = 0;
        if (!ReadProperties(data, root.propertyCount, settings->mProperties, consumed))
            return false;
        settings->Init();
        built.push_back(std::move(settings));
    } else {
        std::size_t consumed = 0;
        if (!BuildObjectNode(built, nullptr, root, data, 0, consumed)) {
            // Nodes built before the damage have already run Init and OnLoaded, so they go through
            // DestroyObjects, which releases their images before deleting them.
            DestroyObjects(built);
            return false;
        }
    }
    for (std::unique_ptr<sObj>& object : built)
        list.push_back(std::move(object));
    return true;
}

// Checks and decodes the whole description in memory, without touching the shared state or the
// resource table.
bool ParseDescriptionFile(std::span<const std::uint8_t> file, DescriptionFile& out) {
    if (file.size() < kDescriptionHeaderSize)
        return false;
    DescriptionFile parsed;
    parsed.header.indexOffset = ReadU32(file, 12);
    parsed.header.indexCount = ReadU32(file, 16);
    parsed.header.resourceOffset = ReadU32(file, 20);
    parsed.header.resourceSize = ReadU32(file, 24);
    const DescriptionHeader& header = parsed.header;
    // Multiplied in 64 bits, so a huge count from a damaged file cannot wrap round to a small size
    // that seems to fit.
    if (!FitsIn(file.size(), header.indexOffset, std::uint64_t{header.indexCount} * kLayoutIndexEntrySize))
        return false;
    for (std::uint32_t i = 0; i < header.indexCount; ++i) {
        const auto entry =
            file.subspan(header.indexOffset + std::size_t{i} * kLayoutIndexEntrySize, kLayoutIndexEntrySize);
        // An entry is the name, then the block's offset at 24 and its size at 28. Whether that
        // block lies within the file is checked in CreateObjectTree.
        parsed.index.push_back({TextUpToNul(entry.first(kNodeNameSize)), ReadU32(entry, 24), ReadU32(entry, 28)});
    }
    // An empty resource block counts as damage, since even a list without records needs its node
    // header.
    if (!FitsIn(file.size(), header.resourceOffset, header.resourceSize) || header.resourceSize == 0)
        return false;
    if (!ParseResourceList(file.subspan(header.resourceOffset, header.resourceSize), parsed.resources))
        return false;
    // Assigned last, so a caller's description is unchanged after a failure.
    out = std::move(parsed);
    return true;
}

// Everything is parsed before anything is stored, so an unreadable or damaged file leaves the
// earlier index and the resource table as they were.
bool LoadDataDescription() {
    Orvel::FileData file;
    file.path = kDescriptionPath;
    file.maxSize = kMaxDescriptionBytes;
    if (!Orvel::LoadFileData(file))
        return Orvel::Platform::Diagnostics::Fail("LoadDataDescription", "cannot read data\\data.dtm");
    DescriptionFile parsed;
    if (!ParseDescriptionFile(file.data, parsed))
        return Orvel::Platform::Diagnostics::Fail("LoadDataDescription", "data\\data.dtm is damaged");
    {
        LoadedDescription& loaded = Loaded();
        // Held for the swap alone; registering resources and scanning animation files below run
        // without it.
        const std::scoped_lock guard(loaded.lock);
        loaded.header = parsed.header;
        loaded.index = std::move(parsed.index);
    }
    for (const DescriptionFile::Resource& resource : parsed.resources)
        AddResource(resource.key, resource.path, resource.preload, resource.columns, resource.rows);
    ScanAnimationFiles();
    return true;
}

void FreeDescriptionData() {
    {
        LoadedDescription& loaded = Loaded();
        const std::scoped_lock guard(loaded.lock);
        loaded.header = {};
        loaded.index.clear();
    }
    // The resources are the description's: a game started again in the same process loads them
    // anew, and kept they would be listed once more by every start.
    ClearResourceTable();
}

// Needs a successful LoadDataDescription first, as an empty index has no layouts. Objects are
// appended to the list, and a failure adds none.
bool CreateObjectTree(std::string_view layoutName, sObjList& list) {
    LayoutIndexEntry entry;
    {
        LoadedDescription& loaded = Loaded();
        const std::scoped_lock guard(loaded.lock);
        const auto found = std::find_if(loaded.index.begin(), loaded.index.end(),
                                        [&](const LayoutIndexEntry& e) { return e.name == layoutName; });
        if (found == loaded.index.end())
            return false;
        // A copy, so the file can be read without the lock and a concurrent FreeDescriptionData
        // cannot pull the entry away.
        entry = *found;
    }
    const Orvel::FileHandle file = Orvel::OpenFileMode(kDescriptionPath, 1);
    if (!file)
        return false;
    const auto length = static_cast<std::size_t>(Orvel::GetFileLength(file.get()));
    // Tested before the buffer is allocated, so a damaged entry cannot ask for more memory than
    // the file's length.
    if (entry.blockSize == 0 || !FitsIn(length, entry.blockOffset, entry.blockSize))
        return Orvel::Platform::Diagnostics::Fail("CreateObjectTree",
                                                  "layout " + entry.name + " lies outside the file");
    std::vector<std::uint8_t> block(entry.blockSize);
    // A short read is refused; the rest of the buffer would be zeros and could be parsed as if it
    // were real data.
    if (Orvel::ReadFileAt(file.get(), static_cast<std::int32_t>(entry.blockOffset), block) != block.size())
        return false;
    if (!ParseLayoutBlock(block, list))
        return Orvel::Platform::Diagnostics::Fail("CreateObjectTree", "layout " + entry.name + " is damaged");
    return true;
}

// The first match wins. Since parents come before their children, a parent hides a descendant of
// the same name. Empty slots are skipped.
sObj* FindObject(const sObjList& list, std::string_view name) {
    for (const std::unique_ptr<sObj>& object : list) {
        if (object && object->mName == name)
            return object.get();
    }
    return nullptr;
}

namespace {

// Null both when no object has the name and when the one found is not an effect target.
sEffectTarget* FindEffect(const sObjList& list, std::string_view name) {
    sObj* object = FindObject(list, name);
    return object != nullptr ? object->AsEffectTarget() : nullptr;
}

} // namespace

// Needs the complete list, because a name may refer to an object that comes later. The pointers
// stored here do not own their targets, so they must not be used once the list is destroyed. A
// name without a match stores null.
void LinkAnimationObjects(sObjList& list) {
    for (const std::unique_ptr<sObj>& object : list) {
        for (sAnimation& animation : object->mAnimations) {
            if (!animation.effBeginName.empty())
                animation.effBegin = FindEffect(list, animation.effBeginName);
            if (!animation.effPlayedName.empty())
                animation.effPlayed = FindEffect(list, animation.effPlayedName);
            if (!animation.effEndName.empty())
                animation.effEnd = FindEffect(list, animation.effEndName);
            if (!animation.soundBeginName.empty())
                animation.soundBegin = FindObject(list, animation.soundBeginName);
            if (!animation.soundEndName.empty())
                animation.soundEnd = FindObject(list, animation.soundEndName);
        }
        // An animation that is already current had no resolved effect until the loop above, so its
        // played effect is started here.
        const sAnimation* playing = object->CurrentAnimation();
        if (playing != nullptr && !playing->effPlayedName.empty() && playing->effPlayed != nullptr)
            playing->effPlayed->StartEffectFollowing(&object->mSavedCenter);
    }
}

void DestroyObjects(sObjList& list) {
    for (std::unique_ptr<sObj>& object : list) {
        // Images are released while the object still exists; a slot may already be empty, for
        // example after a move.
        if (object)
            object->ReleaseImages();
        object.reset();
    }
    list.clear();
}

// Hands the whole step to the list's own Update, unlike the input functions below, which walk the
// objects themselves.
void UpdateObjects(const sObjList& list, std::int32_t updateCounter) {
    list.Update(updateCounter);
}

// Every object gets the position, with no hit test here and no way for one object to stop the
// walk. Slots are not tested for null, so the list must be fully populated.
void SendMouseMove(const sObjList& list, std::int32_t x, std::int32_t y) {
    for (const std::unique_ptr<sObj>& object : list)
        object->MouseMove(x, y);
}

void SendMouseMoveAndDrag(const sObjList& list, std::int32_t x, std::int32_t y) {
    for (const std::unique_ptr<sObj>& object : list) {
        // Each object sees the move before the drag, and both before the next object sees either.
        object->MouseMove(x, y);
        object->MouseDrag(x, y);
    }
}

// Goes to all objects in list order; whether a key concerns an object is left to its own KeyDown.
void SendKeyDown(const sObjList& list, std::int32_t keyCode) {
    for (const std::unique_ptr<sObj>& object : list)
        object->KeyDown(keyCode);
}

void SendKeyUp(const sObjList& list, std::int32_t keyCode) {
    for (const std::unique_ptr<sObj>& object : list)
        object->KeyUp(keyCode);
}

// Carries typed text, separate from the key codes above. One call holds a single 16-bit unit.
void SendKeyChar(const sObjList& list, char16_t character) {
    for (const std::unique_ptr<sObj>& object : list)
        object->KeyChar(character);
}

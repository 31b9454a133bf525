#pragma once

#include "engine/graphics/FloatQuad.h"
#include "game/objects/sObjList.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The packed description file "data\data.dtm": a header, an index of named layouts (each a
// tree of nodes with a type code, a quad and string properties) and the image resource list.
// All integers little-endian; every length, count and offset is checked against the block
// and the file before it is used.

struct DescriptionHeader {
    std::uint32_t indexOffset = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t resourceOffset = 0;
    std::uint32_t resourceSize = 0;
};

struct LayoutIndexEntry {
    std::string name;
    std::uint32_t blockOffset = 0;
    std::uint32_t blockSize = 0;
};

struct NodeHeader {
    std::string name;
    Orvel::FloatQuad quad;
    std::int32_t typeCode = 0;
    std::uint16_t propertyCount = 0;
    std::uint16_t childCount = 0;
};

inline constexpr std::size_t kDescriptionHeaderSize = 28;
inline constexpr std::size_t kLayoutIndexEntrySize = 32;
inline constexpr std::size_t kNodeHeaderSize = 64;
inline constexpr const char* kDescriptionPath = "data\\data.dtm";
// Far above the game's layouts (tens of KB): a larger file is damaged, and is not read.
inline constexpr std::int32_t kMaxDescriptionBytes = 64 << 20;

// Loads the header, the layout index and the resource list of "data\data.dtm" (replacing
// what was loaded), then every animation file. False when the file is missing, larger than
// kMaxDescriptionBytes, or its header, index or resource list does not fit the file.
bool LoadDataDescription();
// Forgets the header and index and deletes every loaded resource image.
void FreeDescriptionData();

// Appends the objects of the named layout (exact name; the first of equal names) in
// depth-first order. False, with the list unchanged, when the layout is not in the index,
// the file cannot be read or the layout's block is damaged.
bool CreateObjectTree(std::string_view layoutName, sObjList& list);
// The object of the layout node's type code; a plain sObj for codes without a class.
std::unique_ptr<sObj> CreateObjectByType(const NodeHeader& header);
// The first object of the list with exactly that name, or null.
sObj* FindObject(const sObjList& list, std::string_view name);
// Resolves the effect and sound objects of every animation of the list's objects by name
// within the list; only effect nodes become effect hooks.
void LinkAnimationObjects(sObjList& list);
// Releases every object's images, deletes the objects and empties the list.
void DestroyObjects(sObjList& list);

// What a screen or dialog hands to every object of its list, in layout order. Keys and
// characters reach every object whatever holds the focus: every edit box of a layout types.
void UpdateObjects(const sObjList& list, std::int32_t updateCounter);
void SendMouseMove(const sObjList& list, std::int32_t x, std::int32_t y);
// A move and then a drag to each object in turn.
void SendMouseMoveAndDrag(const sObjList& list, std::int32_t x, std::int32_t y);
void SendKeyDown(const sObjList& list, std::int32_t keyCode);
void SendKeyUp(const sObjList& list, std::int32_t keyCode);
void SendKeyChar(const sObjList& list, char16_t character);

// The readers of one layout block, for tests and tools: NodeHeader from 64 bytes, and the
// nodes of a block into a list. ParseLayoutBlock is false (list unchanged) for a damaged block.
bool ReadNodeHeader(std::span<const std::uint8_t> bytes, NodeHeader& header);
bool ParseLayoutBlock(std::span<const std::uint8_t> block, sObjList& list);
// Parses a whole description file image without touching the loaded state; used by the
// loader and by checks of written files.
struct DescriptionFile {
    DescriptionHeader header;
    std::vector<LayoutIndexEntry> index;
    struct Resource {
        std::string key;
        std::string path;
        bool preload = false;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
    };
    std::vector<Resource> resources;
};
bool ParseDescriptionFile(std::span<const std::uint8_t> file, DescriptionFile& out);

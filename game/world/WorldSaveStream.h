#pragma once

#include <span>
#include <vector>

namespace Orvel {

class cObject;
class cSaveReader;
class cSaveWriter;
class cScene;

// A whole set of world objects in one stream: their count, every object's state block (each
// begins with its marker and type), then every object's links, which can only be resolved once
// all of them exist.
void WriteWorldObjects(cSaveWriter& writer, std::span<cObject* const> objects);

// Restores a stream of WriteWorldObjects into the scene's object layer, each object of its saved
// class with its saved id. The load succeeds or fails as a whole: on any damage (a bad length,
// count, marker, type, value or link, an id taken twice) every object it made is deleted again,
// the cook's stock targets are put back, and false is returned.
bool ReadWorldObjects(cSaveReader& reader, cScene& scene, std::vector<cObject*>* loaded = nullptr);

} // namespace Orvel

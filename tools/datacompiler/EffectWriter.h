#pragma once

#include "tools/datacompiler/XmlNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::Data {

// Writes an ".eff" effect file from its readable source:
//
//   <effect>
//     <emitter image="data\fx\sparkle.png" flags="scale additive" life="0.8" drag="0.97"
//              acceleration="0 0.03" split="0.3" repeats="0" duration="0.3" delay="0" rate="80"
//              start="0.4 0 255 240 160 0" middle="1 0 255 230 120 255" end="0.3 0 255 200 80 0"
//              position="ring 0 0 0 0 0 0 0 0 12 0" velocity="ring 0 0 0 0 0 0 0 0 2.5 1"/>
//   </effect>
//
// One emitter element a record, in order. flags: any of rotate, scale, additive, aim_in (toward
// the start point), aim_out (away from it); every record is marked in use. start, middle and
// end: scale, rotation (radians), red, green, blue, alpha. Shapes: point, segment, rectangle,
// parallelogram, ring or arc, then up to ten numbers f1 .. f10 (missing ones are 0). Omitted
// attributes: drag 1, split 0.5, life 1, the sets scale 1 rotation 0 and white opaque, the rest 0.
class EffectWriter {
public:
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr std::size_t kRecordSize = 400;

    // False with a message naming the source and line for anything it cannot read.
    static bool Build(const XmlNode& root, const std::string& source, std::vector<std::uint8_t>& out,
                      std::string& error);
};

} // namespace Orvel::Data

#pragma once

#include "game/objects/sAnimation.h"

#include <string>
#include <string_view>
#include <vector>

// Every animation file of "data\animations\", one animation each, named after the file.
extern std::vector<sAnimation> gAnimationTable;

// Empties the table and loads every "*.atxt" of "data\animations\" in name order.
void ScanAnimationFiles();
// Reads "data\animations\<name>.atxt" into the animation; an unreadable file adds nothing.
void LoadAnimationFile(sAnimation& animation);
// Applies the lines of an animation file (after LoadLines' splitting) to the animation.
void ApplyAnimationLines(sAnimation& animation, const std::vector<std::string>& lines);
const sAnimation* FindAnimationTemplate(std::string_view name);

// Reads a key string such as "s(2,2)t(10,0)c(128)icos(1)" into the key. A key in corner mode
// keeps the scale and translation the working key held before.
void ParseKeyString(sAnimKey& key, std::string_view text);
// The index-th argument of the first "name(" in the text; empty when it is not there.
std::string GetKeyArgument(std::string_view text, std::string_view name, std::size_t index);
// The animation type word: "CIRCLE" loops, "PING_PONG" goes back and forth, anything else once.
std::int32_t AnimationTypeFromText(std::string_view text);

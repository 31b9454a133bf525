#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvel {

// How scene keys read their attribute values: a value is at most 127 characters (longer
// values are cut there), and pairs and lists are split at any run of the separators.
inline constexpr std::size_t kSceneKeyValueLength = 127;
inline constexpr std::string_view kScenePairSeparators = "; ";
inline constexpr std::string_view kSceneColorSeparators = ", ";

std::string_view BoundedKeyValue(std::string_view value);
// Reads decimals into the fields in order. The first missing or bad token ends the reading
// and leaves its field; true only when every field was read.
bool ReadKeyDecimals(std::string_view value, std::span<float* const> fields);
// The same with integers.
bool ReadKeyIntegers(std::string_view value, std::span<std::int32_t* const> fields);
// The same as integers, except that a bad token sets its field to 0 before the reading ends
// (the colour channels).
bool ReadKeyChannels(std::string_view value, std::span<std::int32_t* const> fields);
// One decimal or integer; 0 when it does not parse.
bool ReadKeyDecimal(std::string_view value, float& field);
bool ReadKeyInteger(std::string_view value, std::int32_t& field);

} // namespace Orvel

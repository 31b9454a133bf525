/*
 * Turns attribute text into numbers for the scene keys. Each reader first cuts the value to its
 * maximum length; the list readers then split it with KeyTokens and fill the caller's fields
 * through ReadList, which differ only in separators, number type and what a bad token does.
 * Results are written field by field, so a false answer can leave the earlier fields changed.
 */
#include "game/objects/SceneKeyValues.h"

#include "engine/common/NumberParsing.h"

#include <algorithm>

namespace Orvel {
namespace {

// Splits like strtok: runs of separators are one break, empty tokens never appear.
class KeyTokens {
public:
    KeyTokens(std::string_view value, std::string_view separators)
        : mRest(BoundedKeyValue(value)), mSeparators(separators) {}

    // For "; 10;;20" the calls give "10", then "20", then false. The tokens are views into the
    // caller's text, which has to outlive them.
    bool Next(std::string_view& token) {
        const std::size_t start = mRest.find_first_not_of(mSeparators);
        if (start == std::string_view::npos)
            return false;
        mRest.remove_prefix(start);
        // The last token has no separator after it; the search then gives npos, and the minimum
        // turns that into the rest of the text.
        const std::size_t end = std::min(mRest.find_first_of(mSeparators), mRest.size());
        token = mRest.substr(0, end);
        mRest.remove_prefix(end);
        return true;
    }

private:
    std::string_view mRest;
    std::string_view mSeparators;
};

enum class BadToken { Keep, Zero };

// Reading "5;x" into two fields sets the first to 5 and returns false; the second keeps its value
// with Keep and becomes 0 with Zero. A missing token leaves its field alone in both modes, and
// surplus tokens are ignored.
template <typename Field, typename Parse>
bool ReadList(std::string_view value, std::string_view separators, std::span<Field* const> fields, BadToken bad,
              Parse parse) {
    KeyTokens tokens(value, separators);
    for (Field* field : fields) {
        std::string_view token;
        if (!tokens.Next(token))
            return false;
        // Parsed into a local first, because the parse functions write their output even when they
        // fail.
        Field parsed{};
        if (!parse(token, parsed)) {
            if (bad == BadToken::Zero)
                *field = Field{};
            return false;
        }
        *field = parsed;
    }
    return true;
}

bool ParseFloat(std::string_view token, float& out) {
    double value = 0.0;
    const bool ok = ParseDecimal(token, value);
    out = static_cast<float>(value);
    return ok;
}

bool ParseInt(std::string_view token, std::int32_t& out) {
    int value = 0;
    const bool ok = ParseInteger(token, value);
    out = value;
    return ok;
}

} // namespace

std::string_view BoundedKeyValue(std::string_view value) {
    return value.substr(0, kSceneKeyValueLength);
}

bool ReadKeyDecimals(std::string_view value, std::span<float* const> fields) {
    return ReadList(value, kScenePairSeparators, fields, BadToken::Keep, ParseFloat);
}

bool ReadKeyIntegers(std::string_view value, std::span<std::int32_t* const> fields) {
    return ReadList(value, kScenePairSeparators, fields, BadToken::Keep, ParseInt);
}

bool ReadKeyChannels(std::string_view value, std::span<std::int32_t* const> fields) {
    return ReadList(value, kSceneColorSeparators, fields, BadToken::Zero, ParseInt);
}

bool ReadKeyDecimal(std::string_view value, float& field) {
    return ParseFloat(BoundedKeyValue(value), field);
}

bool ReadKeyInteger(std::string_view value, std::int32_t& field) {
    return ParseInt(BoundedKeyValue(value), field);
}

} // namespace Orvel

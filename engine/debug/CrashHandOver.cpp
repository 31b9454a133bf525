/*
 * Turns a crash record into one string of length-prefixed values and back. Encode appends the
 * values through Put, and Decode takes them off the front of the text with Take in the same order,
 * so a change to one sequence needs the same change in the other. A failed step ends decoding with
 * nullopt, not a partly filled record.
 */
#include "engine/debug/CrashHandOver.h"

#include <charconv>

namespace Orvel {

namespace {

// The size comes first, so a value may itself hold colons or zero bytes: "ab:c" becomes "4:ab:c",
// and an empty value "0:".
void Put(std::string& out, std::string_view value) {
    out += std::to_string(value.size());
    out += ':';
    out += value;
}

bool Take(std::string_view& in, std::string& value) {
    const std::size_t colon = in.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(in.data(), in.data() + colon, length);
    // The digits must reach right up to the colon, and the length must fit in what follows it.
    // "3:abc1:1" has six bytes after its first colon, so "abc" is taken and "1:1" stays.
    if (error != std::errc() || end != in.data() + colon || length > in.size() - colon - 1)
        return false;
    value.assign(in.substr(colon + 1, length));
    in.remove_prefix(colon + 1 + length);
    return true;
}

} // namespace

std::string CrashHandOver::Encode() const {
    std::string out;
    for (const std::string* value : {&title, &report, &server, &product, &version, &demoPath})
        Put(out, *value);
    Put(out, hasApplication ? "1" : "0");
    Put(out, attachDemo ? "1" : "0");
    Put(out, std::to_string(fields.size()));
    for (const auto& [name, value] : fields) {
        Put(out, name);
        Put(out, value);
    }
    return out;
}

std::optional<CrashHandOver> CrashHandOver::Decode(std::string_view text) {
    CrashHandOver handOver;
    for (std::string* value : {&handOver.title, &handOver.report, &handOver.server, &handOver.product,
                               &handOver.version, &handOver.demoPath}) {
        if (!Take(text, *value))
            return std::nullopt;
    }
    std::string flag;
    std::string count;
    if (!Take(text, flag))
        return std::nullopt;
    handOver.hasApplication = flag == "1";
    if (!Take(text, flag) || !Take(text, count))
        return std::nullopt;
    handOver.attachDemo = flag == "1";
    std::size_t entries = 0;
    if (std::from_chars(count.data(), count.data() + count.size(), entries).ec != std::errc())
        return std::nullopt;
    for (std::size_t i = 0; i < entries; ++i) {
        std::string name;
        std::string value;
        if (!Take(text, name) || !Take(text, value))
            return std::nullopt;
        handOver.fields[name] = value;
    }
    // Bytes left after the last field mean the two sides disagree about the layout.
    if (!text.empty())
        return std::nullopt;
    return handOver;
}

} // namespace Orvel

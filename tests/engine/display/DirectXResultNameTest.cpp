/*
 * Pins the texts that DirectXResultName gives for result codes. One test compares chosen codes
 * with exact strings, among them codes that fall back to bare hexadecimal digits; the other sweeps
 * two code ranges and a short list and counts the names found.
 */
#include "engine/display/DirectXResultName.h"

#include <gtest/gtest.h>

#include <set>

namespace Orvel::Test {

TEST(DirectXResultNameTest, NamesAndFallback) {
    struct Case {
        std::uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0x887601C2u, "DDERR_SURFACELOST"},
        {0x8878000Au, "DSERR_ALLOCATED"},
        {0x8876000Au, "DDERR_CANNOTATTACHSURFACE"},
        {0x80004005u, "DSERR_GENERIC"},
        {0x80070057u, "DDERR_INVALIDPARAMS"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x80004001u, "DDERR_UNSUPPORTED"},
        {0x88760302u, "D3DERR_INBEGIN"},
        {0x88760307u, "D3DERR_NOCURRENTVIEWPORT"},
        {0x887602BCu, "D3DERR_BADMAJORVERSION"},
        {0x88760836u, "D3DERR_NOTINBEGINSTATEBLOCK"},
        {0x887602BBu, "DDERR_DEVICEDOESNTOWNSURFACE"},
        {0x887800AAu, "DSERR_UNINITIALIZED"},
        {0x88760825u, "88760825"}, // code 2085 has no name
        {0x88760242u, "88760242"}, // code 578 neither
        {0x88780000u, "88780000"},
        {0u, "0"},
        {1u, "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectXResultName(static_cast<std::int32_t>(c.code)), c.name) << std::hex << c.code;
    }
}

// The names from D3DERR_INBEGIN to D3DERR_NOCURRENTVIEWPORT run without a gap, and the
// table names 193 different codes with 193 different names.
TEST(DirectXResultNameTest, TableHoldsEveryNameOnce) {
    std::set<std::string> names;
    std::int32_t named = 0;
    for (std::uint32_t facility : {0x88760000u, 0x88780000u}) {
        // The bound, 2304, lies past the largest code in the table above, 0x836 or 2102.
        for (std::uint32_t code = 0; code < 0x900; ++code) {
            const std::string name = DirectXResultName(static_cast<std::int32_t>(facility | code));
            // A code without a name comes back as hexadecimal digits, which never contain an R, so
            // ERR marks a real name.
            if (name.find("ERR") != std::string::npos) {
                ++named;
                names.insert(name);
            }
        }
    }
    // These lie outside both swept ranges, so nothing is counted twice.
    for (std::uint32_t code :
         {0x80004001u, 0x80004002u, 0x80004005u, 0x80040110u, 0x800401F0u, 0x8007000Eu, 0x80070057u}) {
        names.insert(DirectXResultName(static_cast<std::int32_t>(code)));
        ++named;
    }
    // One total counts codes, the other distinct texts; they agree only if no two codes share a
    // name.
    EXPECT_EQ(named, 193);
    EXPECT_EQ(names.size(), 193u);
}

} // namespace Orvel::Test

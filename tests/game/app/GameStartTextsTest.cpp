#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrontFixture.h"

namespace Orvel::Test {
namespace {

// The file image of UTF-16LE text behind the FF FE mark.
std::string Utf16(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

using GameStartTexts = FrontFixture;

// Every text table that loads starts the game, whatever texts it holds (a missing one is blank);
// one that cannot be read stops the start with its message.
TEST_F(GameStartTexts, EveryTextTableThatLoadsStartsTheGame) {
    const struct {
        const char* what;
        std::string file;
        bool starts;
    } cases[] = {
        {"only the mark", "\xFF\xFE", true},
        {"without the product's name", Utf16(u"txtProductVersion\t1.0\r\ntxtOther\tx"), true},
        {"the product's name on the last line", Utf16(u"txtOther\tx\ntxtProductName\tCafe"), true},
        {"no mark", "txtProductName\tCafe\n", false},
    };
    for (const auto& c : cases) {
        mData.Write("data/data.txt", c.file);
        app.reset();
        app = std::make_unique<FrontGameApp>(Environment());
        EXPECT_EQ(app->StartFailure().empty(), c.starts) << c.what << ": " << app->StartFailure();
    }
    SetGameApp(app.get());
    app->MakeFader();
}

} // namespace
} // namespace Orvel::Test

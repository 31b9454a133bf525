#include <gtest/gtest.h>

#include <string>

#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

class AppCrashInfoTest : public AppFixture {};

// The application's lines of a crash report; a crash before the start counts from construction.
TEST_F(AppCrashInfoTest, InfoTextNamesProductVersionAndTimeLoaded) {
    TestApp app(Environment());
    app.mProductName = "Cafe";
    app.mProductVersion = "1.2";
    Clock().SetTick(Clock().TickCount() + 3723 * 1000 + 999);
    const std::string info = app.GetCrashInfoText();
    EXPECT_TRUE(info.starts_with("Product: Cafe\r\nVersion: 1.2\r\nTime Loaded: 01:02:03\r\nFullscreen: No\r\n"
                                 "Primary ThreadId: "))
        << info;
    EXPECT_TRUE(info.ends_with("\r\n"));
}

} // namespace
} // namespace Orvel::Test

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/app/OrvelAppBase.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

using Platform::WM_ACTIVATEAPP;

// The application in its main loop.
class LinkApp : public TestApp {
public:
    using TestApp::TestApp;
    void StartLoop() { mMainLoopRunning = true; }
};

class AppLinkTest : public AppFixture {
protected:
    std::filesystem::path mOpened = mFolder.Path() / "opened.txt";

    // Links go to `true` unless the test notes them.
    std::unique_ptr<LinkApp> Make() {
        auto app = std::make_unique<LinkApp>(Environment());
        app->mProductName = "OrvelTest";
        app->mLoadingThreadWanted = false;
        app->InitializeApplication();
        app->StartLoop();
        return app;
    }
    // An opener that notes each address it is given on a line of mOpened.
    std::string NotingOpener() {
        const std::filesystem::path script = mFolder.Path() / "opener.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << mOpened.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script.string();
    }
    // The loop's steps for that long on the program's clock, or until it ends.
    void RunFor(LinkApp& app, std::uint32_t milliseconds) {
        const std::uint32_t start = Clock().TickCount();
        while (Clock().TickCount() - start < milliseconds && !app.IsShuttingDown())
            app.RunLoopStep(nullptr);
    }
};

// Staying in front for 12 s after the request means the browser did not show: the link is over
// and the next click opens it again; before that a click on it does nothing.
TEST_F(AppLinkTest, ALinkTheBrowserNeverShowedIsOpenedAgain) {
    auto app = Make();
    app->urlOpenerProgram = NotingOpener();
    ASSERT_TRUE(app->OpenUrlInBrowser("https://example.com/site", false));
    RunFor(*app, 11000);
    EXPECT_TRUE(app->IsUrlPending());
    EXPECT_TRUE(app->OpenUrlInBrowser("https://example.com/site", false)) << "still being opened: nothing new";
    RunFor(*app, 1500);
    EXPECT_FALSE(app->IsUrlPending()) << "12 s in front: failed";
    EXPECT_FALSE(app->IsShuttingDown());
    ASSERT_TRUE(app->OpenUrlInBrowser("https://example.com/site", false));
    EXPECT_TRUE(app->IsUrlPending());
    // The opener is a process of its own: its lines come when it has run.
    std::string lines;
    for (int i = 0; i < 1000 && std::count(lines.begin(), lines.end(), '\n') < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(mOpened);
        lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(lines, "https://example.com/site\nhttps://example.com/site\n");
}

// Losing the focus to the browser means it took over; a link opened to end the run ends it.
TEST_F(AppLinkTest, LosingTheFocusAfterTheRequestCountsAsLaunched) {
    const struct {
        const char* what;
        bool shutDownAfter;
    } cases[] = {{"the run goes on", false}, {"the run ends", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = Make();
        ASSERT_TRUE(app->OpenUrlInBrowser("http://example.com/", c.shutDownAfter));
        RunFor(*app, 500);
        ASSERT_TRUE(app->IsUrlPending());
        Events().Push({WM_ACTIVATEAPP, 0, 0});
        RunFor(*app, 100);
        EXPECT_FALSE(app->IsUrlPending());
        EXPECT_EQ(app->IsShuttingDown(), c.shutDownAfter);
    }
}

// Already without the focus when the link was asked for: 8 s later the browser counts as shown.
TEST_F(AppLinkTest, StayingBehindForEightSecondsCountsAsLaunched) {
    auto app = Make();
    Events().Push({WM_ACTIVATEAPP, 0, 0});
    RunFor(*app, 100);
    ASSERT_FALSE(app->IsActive());
    ASSERT_TRUE(app->OpenUrlInBrowser("http://example.com/", true));
    RunFor(*app, 7800);
    EXPECT_TRUE(app->IsUrlPending());
    RunFor(*app, 500);
    EXPECT_FALSE(app->IsUrlPending());
    EXPECT_TRUE(app->IsShuttingDown());
}

// A link that could not be handed over is over at once: asking again tries again.
TEST_F(AppLinkTest, ALinkThatCouldNotBeOpenedMayBeAskedAgain) {
    auto app = Make();
    EXPECT_FALSE(app->OpenUrlInBrowser("ftp://example.com/", false));
    EXPECT_FALSE(app->IsUrlPending());
    EXPECT_FALSE(app->OpenUrlInBrowser("ftp://example.com/", false)) << "tried again, refused again";
    EXPECT_FALSE(app->OpenUrlInBrowser("website.url", false)) << "no such shortcut file";
    EXPECT_FALSE(app->IsUrlPending());
}

} // namespace
} // namespace Orvel::Test

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/DemoRecorder.h"
#include "support/TestApp.h"

namespace Orvel::Test {
namespace {

// The application of the recorder and the player; the test moves its update count.
class SteppedApp : public TestApp {
public:
    using TestApp::TestApp;
    void StepTo(std::int32_t update) { mUpdateCount = update; }
};

class DemoTransferTest : public AppFixture {};

TEST_F(DemoTransferTest, ResultEventsWaitForTheirTransfersPoll) {
    const std::string path = (mFolder.Path() / "transfer.dmo").string();
    const std::string longBody(40000, 'x');
    {
        SteppedApp app(Environment());
        DemoRecorder recorder(app);
        recorder.SetMode(true, false);
        app.StepTo(3);
        recorder.RecordTransferResult(7, 2, "");
        recorder.RecordTransferResult(9, 0, "body 9");
        app.StepTo(5);
        recorder.RecordTransferResult(7, 0, longBody);
        recorder.WriteDemoFile(path);
        ASSERT_TRUE(recorder.GetErrorText().empty()) << recorder.GetErrorText();
    }
    SteppedApp app(Environment());
    DemoRecorder player(app);
    std::string error;
    ASSERT_TRUE(player.ReadDemoFile(path, error)) << error;
    player.SetMode(false, true);
    app.StepTo(3);
    // The loop's replay leaves a transfer's event to the transfer, and the update may run.
    player.PlayDueEvents();
    EXPECT_TRUE(player.MayRunUpdate(3));
    EXPECT_FALSE(player.ReplayTransferResult(9)) << "another transfer's event stays pending";
    auto taken = player.ReplayTransferResult(7);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->result, 2);
    EXPECT_EQ(taken->content, "");
    taken = player.ReplayTransferResult(9);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->result, 0);
    EXPECT_EQ(taken->content, "body 9");
    app.StepTo(4);
    EXPECT_FALSE(player.ReplayTransferResult(7)) << "not due yet";
    app.StepTo(6); // a poll after the update still takes it
    taken = player.ReplayTransferResult(7);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->result, 0);
    EXPECT_EQ(taken->content, longBody.substr(0, 32767));
    EXPECT_NE(player.GetOutcome(), DemoRecorder::Outcome::Damaged);
}

} // namespace
} // namespace Orvel::Test

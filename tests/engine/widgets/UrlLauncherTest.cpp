/*
 * Checks how a web address is handed to an outside program and how the launcher judges whether a
 * browser took over. Start takes an address or the path of a shortcut file, which it reads for its
 * address; in both cases the address is checked before the opener gets it. The launch then stays
 * pending until Finish, and the timer and deactivation calls return the verdict. Where the
 * hand-over itself matters, the opener is a small script that leaves its argument in a file.
 */
#include "engine/widgets/UrlLauncher.h"

#include "platform/UrlOpener.h"

#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Orvel::Test {
namespace {

// An opener whose program writes the address it was given to a file.
class UrlLauncherTest : public ::testing::Test {
protected:
    // Has to be declared before the two paths below, which are built from it during
    // initialization.
    TempFolder mFolder;
    std::filesystem::path mScript = mFolder.Path() / "opener.sh";
    std::filesystem::path mOutput = mFolder.Path() / "opened.txt";

    UrlLauncherTest() {
        std::ofstream script(mScript);
        // Written aside and moved in place: the file is whole once it is there.
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << mOutput.string() << ".part'\nmv '" << mOutput.string()
               << ".part' '" << mOutput.string() << "'\n";
        // Closed before it is run: the text may still be buffered, and Linux refuses to execute a
        // file that is open for writing.
        script.close();
        // Adds the right to execute, which a newly written file lacks.
        std::filesystem::permissions(mScript, std::filesystem::perms::owner_all);
    }

    // The opener runs as a process of its own, so its file may appear after Start has returned. On
    // a timeout the text returned is no address, so the failed comparison names the cause.
    std::string Opened() const {
        if (!WaitUntil([&] { return std::filesystem::exists(mOutput); }))
            return "(the opener never ran)";
        std::ifstream in(mOutput);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Binary mode keeps the line endings as given, since both kinds are used.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(mFolder.Path() / name, std::ios::binary) << text;
    }
};

// Turned down are other schemes, a plain path, an address without a host and one with a space in
// the host. The accepted address must arrive whole, query included, and the second argument of
// Start comes back from ShutDownAfter.
TEST_F(UrlLauncherTest, OnlyWebAddressesAreHandedOver) {
    const Platform::UrlOpener opener(mScript.string());
    struct Case {
        const char* url;
        bool opened;
    } const cases[] = {
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},   {"/bin/sh", false}, {"http://", false},
        {"ftp://example.com/", false}, {"https://exa mple.com/", false},
    };
    for (const Case& c : cases) {
        UrlLauncher launcher(opener);
        EXPECT_EQ(launcher.Start(c.url, false, 0), c.opened) << c.url;
        EXPECT_TRUE(launcher.IsPending(c.url)); // the caller reports the failure
    }
    EXPECT_FALSE(std::filesystem::exists(mOutput));
    UrlLauncher launcher(opener);
    EXPECT_TRUE(launcher.Start("https://example.com/a?b=c", true, 100));
    EXPECT_EQ(Opened(), "https://example.com/a?b=c");
    EXPECT_TRUE(launcher.ShutDownAfter());
}

// The address under another section is passed over, the case of the key does not matter, and a
// text without a section header is read as well. A carriage return at the end of the line is not
// part of the address.
TEST_F(UrlLauncherTest, ShortcutFilesAreReadForTheirUrlLine) {
    EXPECT_EQ(UrlLauncher::ParseShortcut("[InternetShortcut]\r\nURL=http://example.com/x\r\n"),
              std::optional<std::string>("http://example.com/x"));
    EXPECT_EQ(
        UrlLauncher::ParseShortcut("[Other]\nURL=http://no/\n[InternetShortcut]\nIconIndex=0\nurl=https://yes/\n"),
        std::optional<std::string>("https://yes/"));
    EXPECT_EQ(UrlLauncher::ParseShortcut("URL=http://bare/"), std::optional<std::string>("http://bare/"));
    EXPECT_EQ(UrlLauncher::ParseShortcut("[InternetShortcut]\nIconFile=x\n"), std::nullopt);
    EXPECT_EQ(UrlLauncher::ParseShortcut(""), std::nullopt);
    EXPECT_TRUE(UrlLauncher::IsShortcutPath("links\\Site.URL"));
    // Here nothing stands before the extension, so it does not count as a shortcut.
    EXPECT_FALSE(UrlLauncher::IsShortcutPath(".url"));
    EXPECT_FALSE(UrlLauncher::IsShortcutPath("http://example.com/page.html"));

    const Platform::UrlOpener opener(mScript.string());
    Write("evil.url", "[InternetShortcut]\nURL=file:///etc/passwd\n");
    UrlLauncher refused(opener);
    // An address read from a file has to pass the same check as one given directly.
    EXPECT_FALSE(refused.Start((mFolder.Path() / "evil.url").string(), false, 0));
    UrlLauncher missing(opener);
    EXPECT_FALSE(missing.Start((mFolder.Path() / "missing.url").string(), false, 0));
    EXPECT_FALSE(std::filesystem::exists(mOutput));

    Write("site.url", "[InternetShortcut]\r\nURL=https://example.com/shop\r\n");
    UrlLauncher launcher(opener);
    EXPECT_TRUE(launcher.Start((mFolder.Path() / "site.url").string(), false, 0));
    EXPECT_EQ(Opened(), "https://example.com/shop");
}

// Times are in milliseconds, with the start at 0. A verdict needs more than 5000 since the timer
// resumed: after a resume at 9000, the time 14000 gives exactly 5000 and no verdict, while 14100
// gives 5100 and one. An inactive application then means launched once 8 s have passed, an active
// one means failed once 12 s have.
TEST_F(UrlLauncherTest, TheTimerDecidesWhetherTheBrowserTookOver) {
    // The command "true" does nothing and succeeds, so no browser starts and the outcome rests on
    // the values of each case.
    const Platform::UrlOpener opener("true");
    struct Case {
        const char* what;
        std::uint32_t now;
        std::uint32_t timerResumed;
        bool active;
        UrlLauncher::Outcome expected;
    } const cases[] = {
        {"too soon after the resume", 5000, 0, false, UrlLauncher::Outcome::kNone},
        {"inactive but not yet 8 s", 7900, 0, false, UrlLauncher::Outcome::kNone},
        {"inactive after 8 s", 8100, 0, false, UrlLauncher::Outcome::kLaunched},
        {"active after 8 s is not yet failed", 9000, 0, true, UrlLauncher::Outcome::kNone},
        {"active after 12 s failed", 12100, 0, true, UrlLauncher::Outcome::kFailed},
        {"a timer that stalled waits 5 s more", 14000, 9000, false, UrlLauncher::Outcome::kNone},
        {"and then judges", 14100, 9000, false, UrlLauncher::Outcome::kLaunched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UrlLauncher launcher(opener);
        (void)launcher.Start("http://example.com/", false, 0);
        EXPECT_EQ(launcher.OnTimer(c.now, c.timerResumed, c.active), c.expected);
        // A verdict does not end the launch: deactivation still reports it as launched, even after
        // kFailed. Only Finish ends it, and both calls then give kNone.
        EXPECT_EQ(launcher.OnDeactivated(), UrlLauncher::Outcome::kLaunched);
        launcher.Finish();
        EXPECT_EQ(launcher.OnDeactivated(), UrlLauncher::Outcome::kNone);
        EXPECT_EQ(launcher.OnTimer(c.now, c.timerResumed, c.active), UrlLauncher::Outcome::kNone);
    }
}

} // namespace
} // namespace Orvel::Test

/*
 * Checks what the player would hear by rendering the application's mix into memory and measuring
 * its peak. The fixture writes two constant-level WAV files and owns one offline device, which the
 * application hands to both its sound manager and its music interface, so music and effects add up
 * in a single output. A test starts the application, loads and plays the files, changes a volume
 * or a mute, and then compares the next rendered 10 ms with the level worked out from the file
 * levels. Output moves on only when a test renders it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "engine/sound/BassMusicInterface.h"
#include "engine/sound/DSoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "support/TestApp.h"
#include "tests/engine/sound/SoundTestFiles.h"

namespace Orvel::Test {
namespace {

using namespace Platform;

// The application with the real sound manager and music interface on an offline device, so a
// test reads what the mixer actually puts out.
class MixerApp : public TestApp {
public:
    MixerApp(AppEnvironment environment, std::shared_ptr<AudioDevice> device)
        : TestApp(std::move(environment)), mDevice(std::move(device)) {}

    // Both factories pass on the same device; with separate devices the peak could not show music
    // and effects summed.
    std::unique_ptr<SoundManager> MakeSoundManager() override {
        return std::make_unique<DSoundManager>(&Services().GetWindow(), false, mDevice);
    }
    std::unique_ptr<MusicInterface> MakeMusicInterface() override {
        return std::make_unique<BassMusicInterface>(&Services().GetWindow(), mDevice);
    }

private:
    std::shared_ptr<AudioDevice> mDevice;
};

// The two levels together make 24000, below the 16-bit limit of 32767, so both can play at full
// volume without clipping the sum.
constexpr std::int16_t kMusicLevel = 16000;
constexpr std::int16_t kEffectLevel = 8000;
constexpr std::int32_t kMusicId = 4;

// A mono 16-bit file at one constant level, so the output shows the gain applied to it.
std::vector<std::uint8_t> LevelWav(std::int16_t level, std::uint32_t frames) {
    std::vector<std::uint8_t> pcm;
    for (std::uint32_t i = 0; i < frames; ++i)
        PutLittle(pcm, static_cast<std::uint16_t>(level), 2);
    return WavFile(1, 44100, 16, pcm);
}

class AppSoundOutputTest : public AppFixture {
protected:
    // 44100 * 4 frames are four seconds of sound, far more than the few 10 ms slices a test
    // renders, so silence is never just the end of the file.
    void SetUp() override {
        Write("music.wav", LevelWav(kMusicLevel, 44100 * 4));
        Write("effect.wav", LevelWav(kEffectLevel, 44100 * 4));
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // disk before a test loads the file.
        std::ofstream(mFolder.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // beforeStart runs before InitializeApplication, for what must be in place when the start
    // reads it, such as the registry key name that leads to saved settings.
    std::unique_ptr<MixerApp> StartApp(const std::function<void(MixerApp&)>& beforeStart = {}) {
        auto app = std::make_unique<MixerApp>(Environment(), mDevice);
        app->mProductName = "OrvelTest";
        app->mLoadingThreadWanted = false;
        if (beforeStart)
            beforeStart(*app);
        app->InitializeApplication();
        return app;
    }

    void StartMusic(MixerApp& app) {
        ASSERT_TRUE(app.GetMusicInterface()->LoadMusic(kMusicId, (mFolder.Path() / "music.wav").string()));
        app.GetMusicInterface()->PlayMusic(kMusicId, -1, false);
    }

    // The effect is named without its extension, which leaves finding effect.wav to the sound
    // manager. A failed load is reported with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::int32_t LoadEffect(MixerApp& app) {
        const std::int32_t id = app.GetSoundManager()->FindFreeSoundId();
        EXPECT_TRUE(app.GetSoundManager()->LoadSoundIntoSlot(id, (mFolder.Path() / "effect").string()));
        return id;
    }

    // The largest left sample of the next 10 ms of output.
    std::int32_t Peak() {
        // 441 frames at 44100 Hz are 10 ms; left and right samples alternate, hence twice the size
        // and the step of two below. Widening before abs keeps -32768 in range.
        std::vector<std::int16_t> out(2 * 441);
        mDevice->RenderOffline(out);
        std::int32_t peak = 0;
        for (std::size_t i = 0; i < out.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<std::int32_t>(out[i])));
        return peak;
    }

public:
    // A window message, then the loop steps that deliver it.
    void Deliver(MixerApp& app, const WindowMessage& message) {
        // Public, unlike the other helpers, because the lambdas in the mute cases are not members
        // of the fixture.
        Events().Push(message);
        for (int i = 0; i < 3; ++i)
            app.RunLoopStep(nullptr);
    }

protected:
    // Held by the fixture too, so it outlives the application and can still be rendered once that
    // is destroyed.
    std::shared_ptr<AudioDevice> mDevice = AudioDevice::CreateOffline();
};

// A mute reason: how it starts and how it ends, through the application as the user meets it.
struct MuteCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::function<void(AppSoundOutputTest&, MixerApp&)> start;
    std::function<void(AppSoundOutputTest&, MixerApp&)> end;
};

class AppMuteOutputTest : public AppSoundOutputTest, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(AppMuteOutputTest, MusicAndEffectsFallSilentAndComeBack) {
    auto app = StartApp();
    app->SetMusicVolume(1.0);
    app->SetSoundVolume(1.0);
    StartMusic(*app);
    app->PlaySoundById(LoadEffect(*app));
    // Expected to be 16000 + 8000 = 24000. The same value is the yardstick after the mute ends,
    // which shows that both sounds came back and not just one.
    const std::int32_t loud = Peak();
    EXPECT_NEAR(loud, kMusicLevel + kEffectLevel, 4);

    GetParam().start(*this, *app);
    EXPECT_TRUE(app->IsMuteOn());
    EXPECT_EQ(Peak(), 0) << "muted output is silence";
    EXPECT_EQ(app->GetMusicVolume(), 1.0) << "muting keeps the stored volumes";

    GetParam().end(*this, *app);
    EXPECT_FALSE(app->IsMuteOn());
    EXPECT_NEAR(Peak(), loud, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, AppMuteOutputTest,
    ::testing::Values(MuteCase{"User", [](AppSoundOutputTest&, MixerApp& app) { app.PushMute(false); },
                               [](AppSoundOutputTest&, MixerApp& app) { app.PopMute(false); }},
                      MuteCase{"FocusLoss",
                               [](AppSoundOutputTest& test, MixerApp& app) {
                                   test.Deliver(app, {WM_ACTIVATEAPP, 0, 0});
                               },
                               [](AppSoundOutputTest& test, MixerApp& app) {
                                   test.Deliver(app, {WM_ACTIVATEAPP, 1, 0});
                               }},
                      MuteCase{"Minimised",
                               [](AppSoundOutputTest& test, MixerApp& app) {
                                   test.Deliver(app, {WM_SIZE, SIZE_MINIMIZED, 0});
                               },
                               [](AppSoundOutputTest& test, MixerApp& app) {
                                   test.Deliver(app, {WM_SIZE, SIZE_RESTORED, MakePointParam(640, 480)});
                               }}),
    [](const ::testing::TestParamInfo<MuteCase>& info) { return std::string(info.param.name); });

TEST_F(AppSoundOutputTest, MuteSavedInTheSettingsSilencesTheNextStart) {
    {
        // The block destroys the first application before the second starts, so the saved settings
        // are what carries over. Both use the same key name.
        auto app = StartApp([](MixerApp& made) { made.GetRegistry().SetKeyName("OrvelTest"); });
        app->SetMusicVolume(0.5);
        app->PushMute(false);
        app->PushMute(true); // automatic: not saved
        app->SaveRegistrySettings();
    }
    auto app = StartApp([](MixerApp& made) { made.GetRegistry().SetKeyName("OrvelTest"); });
    // Two mutes were pushed but only the user's was saved, so the count starts at 1 and the single
    // PopMute below is enough to end the silence.
    EXPECT_EQ(app->GetMuteCount(), 1);
    EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.5);
    StartMusic(*app);
    EXPECT_EQ(Peak(), 0);
    app->PopMute(false);
    EXPECT_NEAR(Peak(), kMusicLevel / 2, 2) << "the saved 50 percent is applied after the mute ends";
}

TEST_F(AppSoundOutputTest, MusicVolumeScalesTheMusicLinearly) {
    auto app = StartApp();
    StartMusic(*app);
    const struct {
        double volume;
        std::int32_t level;
    } cases[] = {{1.0, kMusicLevel}, {0.5, kMusicLevel / 2}, {0.25, kMusicLevel / 4}, {0.0, 0}};
    for (const auto& c : cases) {
        // The volume changes while the music is already playing, so the running stream has to
        // follow it.
        app->SetMusicVolume(c.volume);
        EXPECT_NEAR(Peak(), c.level, 2) << c.volume;
    }
}

TEST_F(AppSoundOutputTest, EffectsVolumeFollowsTheAttenuationCurve) {
    auto app = StartApp();
    const std::int32_t id = LoadEffect(*app);
    const struct {
        double volume;
        // For v = 0.5: log10(5.5) - 1 = -0.2596, times 2333 gives -605 after truncation, a gain of
        // about 0.498 and a peak near 3987. At v = 0 the formula alone would give -2333 and still
        // leave about 545 audible; the table expects true silence there.
        double gain; // 10^(attenuation / 2000), attenuation = (log10(9v + 1) - 1) * 2333 hundredths of a dB
    } cases[] = {{1.0, 1.0}, {0.5, std::pow(10.0, -605 / 2000.0)}, {0.1, std::pow(10.0, -1682 / 2000.0)}, {0.0, 0.0}};
    for (const auto& c : cases) {
        app->SetSoundVolume(c.volume);
        // Without this the instance from the previous volume would still sound and be added to the
        // new one.
        app->GetSoundManager()->StopAllInstances();
        app->PlaySoundById(id);
        EXPECT_NEAR(Peak(), kEffectLevel * c.gain, 3) << c.volume;
    }
}

TEST_F(AppSoundOutputTest, MixerVolumeScalesTheWholeOutputAndKeepsTheEffectsVolume) {
    auto app = StartApp();
    app->SetMusicVolume(1.0);
    app->SetSoundVolume(0.7);
    StartMusic(*app);
    app->SetMixerVolume(0.5);
    EXPECT_NEAR(app->GetMixerVolume(), 0.5, 1e-4);
    // Only music is playing, at full music volume, so the halving to 8000 comes from the mixer
    // volume alone.
    EXPECT_NEAR(Peak(), kMusicLevel / 2, 2);
    EXPECT_DOUBLE_EQ(app->GetSoundVolume(), 0.7);
}

TEST_F(AppSoundOutputTest, LoopUpdatesDriveTheMusicFades) {
    auto app = StartApp();
    app->SetMusicVolume(1.0);
    ASSERT_TRUE(app->GetMusicInterface()->LoadMusic(kMusicId, (mFolder.Path() / "music.wav").string()));
    // Each update adds 0.01 of full volume, or 160 in the output: 50 updates reach 8000 and 100
    // reach 16000. The tolerance of 200 at the halfway point allows for being one step off.
    app->GetMusicInterface()->FadeIn(kMusicId, -1, 0.01, false);
    EXPECT_EQ(Peak(), 0);
    // Waits on the update count, not on a number of loop steps, because the fade is measured in
    // updates.
    while (app->GetUpdateCount() < 50)
        app->RunLoopStep(nullptr);
    EXPECT_NEAR(Peak(), kMusicLevel / 2, 200) << "one fade step per 10 ms update";
    while (app->GetUpdateCount() < 100)
        app->RunLoopStep(nullptr);
    EXPECT_NEAR(Peak(), kMusicLevel, 2);
}

TEST_F(AppSoundOutputTest, ShutdownStopsTheMusic) {
    auto app = StartApp();
    StartMusic(*app);
    // Proves the music was audible, so the silence after the shutdown means something.
    EXPECT_GT(Peak(), 0);
    app->ShutDownApplication();
    EXPECT_EQ(Peak(), 0);
}

TEST_F(AppSoundOutputTest, DestroyingTheApplicationLetsGoOfTheDeviceAndItsSounds) {
    auto app = StartApp();
    StartMusic(*app);
    app->PlaySoundById(LoadEffect(*app));
    EXPECT_GT(Peak(), 0);
    app.reset();
    // The one owner left is the fixture; the application's own reference has to be gone as well.
    EXPECT_EQ(mDevice.use_count(), 1) << "the sound manager and the music interface are gone";
    EXPECT_EQ(Peak(), 0) << "their buffers and streams left the mixer";
}

} // namespace
} // namespace Orvel::Test

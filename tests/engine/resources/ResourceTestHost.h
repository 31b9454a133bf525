#pragma once

#include "engine/files/ImageFiles.h"
#include "engine/fonts/FontMaker.h"
#include "engine/fonts/StandaloneFontHost.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundManager.h"
#include "platform/MainThreadCalls.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Orvel::Test {

// Image files from disk; the display mode is the test's choice. Font errors are kept, or
// carried to the main thread as the application carries its message boxes.
class ResourceTestHost : public StandaloneFontHost {
public:
    struct ShownError {
        std::string text;
        bool onMainThread = false;
    };
    bool m3DMode = false;
    Platform::MainThreadCalls* mCarryErrors = nullptr;
    std::vector<ShownError> mShown; // the carried errors, as the main thread showed them

    bool Is3DModeOn() const override { return m3DMode; }
    void ShowFontError(const std::string& text) override {
        if (mCarryErrors == nullptr) {
            StandaloneFontHost::ShowFontError(text);
            return;
        }
        Platform::MainThreadCalls& calls = *mCarryErrors;
        (void)calls.Run([&] { mShown.push_back({text, calls.OnMainThread()}); });
    }
};

// A sound manager with 256 slots and no device: it keeps what each slot was given.
class SlotSoundManager final : public SoundManager {
public:
    struct Slot {
        bool used = false;
        std::string file;
        double volume = -1.0;
        std::int32_t pan = 0;
    };
    std::array<Slot, 256> slots{};
    std::set<std::string> missing; // files whose load fails

    bool IsReady() override { return true; }
    std::int32_t LoadSoundFile(const std::string&) override { return -1; }
    bool LoadSoundIntoSlot(std::int32_t id, const std::string& fileName) override {
        if (missing.contains(fileName))
            return false;
        slots.at(static_cast<std::size_t>(id)) = Slot{true, fileName, -1.0, 0};
        return true;
    }
    void ReleaseSound(std::int32_t id) override { slots.at(static_cast<std::size_t>(id)) = Slot{}; }
    void SetSfxVolume(double) override {}
    bool SetSoundVolume(std::int32_t id, double volume) override {
        slots.at(static_cast<std::size_t>(id)).volume = volume;
        return true;
    }
    bool SetSoundPan(std::int32_t id, std::int32_t pan) override {
        slots.at(static_cast<std::size_t>(id)).pan = pan;
        return true;
    }
    SoundInstance* CreateInstance(std::int32_t) override { return nullptr; }
    void ReleaseAllSounds() override { slots.fill(Slot{}); }
    void ReleaseAllInstances() override {}
    double GetMixerVolume() override { return 1.0; }
    void SetMixerVolume(double) override {}
    void ReservedHook() override {}
    void SetCooperativeWindow(Platform::Window*, bool) override {}
    void StopAllInstances() override {}
    std::int32_t FindFreeSoundId() override {
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].used)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    std::int32_t CountLoadedSounds() override {
        std::int32_t count = 0;
        for (const Slot& slot : slots)
            count += slot.used ? 1 : 0;
        return count;
    }
};

// A manifest and its files in a temporary folder, read by a manager over the hosts above.
class ResourceFixture : public ::testing::Test {
protected:
    TempFolder folder;
    ResourceTestHost host;
    SlotSoundManager sounds;
    std::unique_ptr<ResourceManager> manager = std::make_unique<ResourceManager>(host, host, &sounds);

    std::string PathOf(const std::string& relative) const { return (folder.Path() / relative).string(); }

    // The manifest text inside a root element whose first section sets the folder as the path.
    bool Read(const std::string& sections, const std::string& group = "Test") {
        const std::string text = "<ResourceManifest>\n<Resources id=\"" + group + "\">\n<SetDefaults path=\"" +
                                 folder.Path().string() + "\"/>\n</Resources>\n" + sections + "\n</ResourceManifest>\n";
        folder.Write("data.xml", text);
        return manager->LoadManifestFile(PathOf("data.xml"));
    }

    void WritePng(const std::string& relative, std::int32_t width, std::int32_t height, std::uint32_t pixel) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                                pixel);
        ASSERT_TRUE(WritePngFile(PathOf(relative), width, height, pixels));
    }

    // An image font (descriptor and glyph image) made by the font maker.
    // Extra commands go at the descriptor's end.
    void WriteImageFont(const std::string& stem, std::int32_t pointSize = 12,
                        const std::u16string& characters = u"ABCabc 0123", const std::u16string& extra = u"") {
        FontMaker::Options options;
        options.imageName = stem + ".png";
        options.pointSize = pointSize;
        options.characters = characters;
        FontMaker::Output output;
        std::string error;
        ASSERT_TRUE(FontMaker::Make(options, output, error)) << error;
        ASSERT_TRUE(WritePngFile(PathOf(stem + ".png"), output.width, output.height, output.pixels));
        const std::vector<std::uint8_t> bytes = FontMaker::DescriptorBytes(output.descriptor + extra);
        std::ofstream(PathOf(stem + ".txt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace Orvel::Test

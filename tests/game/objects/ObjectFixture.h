/*
 * Replaces the global object services with in-memory images and a silent message function for the
 * length of one test, and puts the old services back afterwards. The font and listener here turn
 * what they receive into text lines, so that a test can compare whole sequences of draws or
 * reports with expected strings.
 */
#pragma once

#include "engine/graphics/Font.h"
#include "engine/graphics/MemoryImage.h"
#include "game/objects/ObjectServices.h"
#include "game/objects/ResourceTable.h"
#include "game/objects/TextTable.h"
#include "game/objects/sListener.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Orvel::Test {

// Resource images made in memory: "img\\<w>x<h>" is a w x h image, opaque where x + y is even;
// "img\\solid<w>x<h>" is opaque everywhere. The resource table starts empty.
class ObjectFixture : public ::testing::Test {
protected:
    // The services are saved before they are changed, because TearDown restores exactly this copy.
    void SetUp() override {
        saved = GetObjectServices();
        GetObjectServices().loadImage = [](const std::string& path) -> std::unique_ptr<MemoryImage> {
            int width = 0;
            int height = 0;
            const bool solid = path.starts_with("img\\solid");
            // The skip passes "img\" (4 characters) or "img\solid" (9), and the scan stops after
            // the second number, so "img\40x20.png" gives 40 and 20. A path without two numbers
            // yields no image.
            if (std::sscanf(path.c_str() + (solid ? 9 : 4), "%dx%d", &width, &height) != 2)
                return nullptr;
            // Pixels are stored row by row. In the chequered kind (0, 0) is opaque and (1, 0) is
            // fully transparent.
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[static_cast<std::size_t>(y * width + x)] = solid || (x + y) % 2 == 0 ? 0xFF102030u : 0u;
            auto image = std::make_unique<MemoryImage>();
            image->SetPixels(pixels.data(), width, height, true);
            return image;
        };
        // Messages are swallowed, so a test that provokes one runs on without output.
        GetObjectServices().showMessage = [](const std::string&, const std::string&) {};
        ClearResourceTable();
    }
    // A derived fixture that overrides this has to call it after releasing its own objects'
    // images, since the resource table is emptied here.
    void TearDown() override {
        ClearResourceTable();
        gTextTable.clear();
        GetObjectServices() = saved;
    }
    // The services as they were before the test.
    ObjectServices saved;
};

// A font of fixed metrics (5 pixels a character, 10 high) that logs what is drawn and where.
class LogFont : public Font {
public:
    // Not owned; it has to outlive this font and every clone, because a copy keeps the same
    // pointer.
    std::vector<std::string>* log = nullptr;
    explicit LogFont(std::vector<std::string>* drawLog, std::string tag = "") : log(drawLog), mTag(std::move(tag)) {
        mAscent = 8;
        mHeight = 10;
    }
    std::int32_t GetStringWidth(const std::u16string& text) override {
        return 5 * static_cast<std::int32_t>(text.size());
    }
    // Text "ok" with tag "b" at (3, 4) and alpha 255 is logged as "bok@3,4 a255". Characters are
    // narrowed one by one, so only plain ASCII text stays readable.
    void DrawString(Graphics&, std::int32_t x, std::int32_t y, const std::u16string& text, const Color& color,
                    const Rect&) override {
        log->push_back(mTag + std::string(text.begin(), text.end()) + "@" + std::to_string(x) + "," +
                       std::to_string(y) + " a" + std::to_string(color.mAlpha));
    }
    std::unique_ptr<Font> Clone() const override { return std::make_unique<LogFont>(*this); }

private:
    std::string mTag;
};

// Writes every report it receives as one line: "click btnOk", "check chk 1", "slider prog 0.5".
class ReportListener : public sListener {
public:
    // Reports of all kinds in the order they arrived.
    std::vector<std::string> calls;
    // The unrounded slider values, kept because the text form has only six significant digits.
    std::vector<float> sliderValues;

    void OnButtonClick(std::string name) override { calls.push_back("click " + name); }
    void OnCheckChange(std::string name, bool checked) override {
        calls.push_back("check " + name + (checked ? " 1" : " 0"));
    }
    void OnSliderChange(std::string name, float value) override {
        sliderValues.push_back(value);
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        calls.push_back("slider " + name + " " + text);
    }
    // The item is narrowed character by character, so expected texts should be ASCII.
    void OnListSelect(std::string name, std::u16string item) override {
        calls.push_back("list " + name + " " + std::string(item.begin(), item.end()));
    }
    void OnPictureSelect(std::string bar, std::string picture, int code) override {
        calls.push_back("picture " + bar + " " + picture + " " + std::to_string(code));
    }
    void OnAnimationEnd(std::string object, std::string animation) override {
        calls.push_back("end " + object + " " + animation);
    }
};

} // namespace Orvel::Test

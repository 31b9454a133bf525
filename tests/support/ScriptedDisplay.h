#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "engine/display/DDInterface.h"

namespace Orvel::Test {

// The real display on a test's display device, whose set-up results can be scripted and
// whose presents can be made to fail or counted.
class ScriptedDisplay : public DDInterface {
public:
    struct Script {
        std::deque<std::int32_t> results; // answered by the next set-ups instead of the display, then real ones
        bool failPresents = false;
        int presents = 0;
        std::vector<std::optional<Rect>> presentedAreas; // each present's area; none for the whole frame
        int setUps = 0;
    };

    ScriptedDisplay(ImageHost& images, Platform::DisplayDevice& device, Script& script)
        : DDInterface(images, device), mScript(script) {}

    std::int32_t InitDisplay(Platform::Window* window, bool windowed) override {
        ++mScript.setUps;
        if (!mScript.results.empty()) {
            const std::int32_t result = mScript.results.front();
            mScript.results.pop_front();
            if (result != RESULT_OK) {
                mErrorText = "scripted failure";
                return result;
            }
        }
        return DDInterface::InitDisplay(window, windowed);
    }

    bool PresentFrame(const Rect* area) override {
        ++mScript.presents;
        mScript.presentedAreas.push_back(area != nullptr ? std::optional<Rect>(*area) : std::nullopt);
        return !mScript.failPresents && DDInterface::PresentFrame(area);
    }

private:
    Script& mScript;
};

} // namespace Orvel::Test

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/app/DummyWidget.h"
#include "game/objects/AnimationListener.h"
#include "game/services/CBaseMenu.h"

namespace Orvel {

class AnimationWidget;

// The story scene screen: plays "data\slide\scene<gSlideScene>.xml" under its layout's skip
// button and leaves when skipped or when the scene's node "Finish" stops: the episode scenes
// lead to the map, the last scene to the main menu with the high scores.
class CSlide : public CBaseMenu, public AnimationListener {
public:
    // The story scene after the last level; leaving it shows the high-score table.
    static constexpr std::int32_t kClosingScene = 4;

    explicit CSlide(std::string_view layoutName);
    ~CSlide() override;

    void LoadScene();
    void Update() override;
    // The scene widget and the layout drawer draw; the slide adds nothing.
    void Draw(Graphics& g) override { static_cast<void>(g); }
    void OnButtonClick(std::string name) override;
    void OnSceneEvent(std::int32_t code, AnimationWidget& widget, SceneObject& node) override;

    AnimationWidget* SceneWidget() const { return mScene.get(); }
    // The screen slot the slide asked to switch to; -1 until it leaves.
    std::int32_t LeftTo() const { return mLeftTo; }

private:
    void RemoveScene();
    void Leave();

    std::unique_ptr<AnimationWidget> mScene;
    DummyWidget mLayoutDrawer;
    std::int32_t mLeftTo = -1;
};

} // namespace Orvel

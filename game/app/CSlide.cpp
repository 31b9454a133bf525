/*
 * Plays one story scene as a child widget and then asks for the next screen. The constructor
 * already loads the scene named by gSlideScene, so that global must be set before the slide is
 * made. Scene events come back through OnSceneEvent; it and the skip button both end in Leave,
 * which chooses the destination.
 */
#include "game/app/CSlide.h"

#include "game/app/GameApp.h"
#include "game/objects/AnimationWidget.h"
#include "game/objects/SceneObject.h"
#include "game/services/GameGlobals.h"
#include "game/services/GameScreen.h"
#include "game/services/ScreenSlots.h"

namespace Orvel {

namespace {} // namespace

CSlide::CSlide(std::string_view layoutName) : CBaseMenu(layoutName) {
    LoadScene();
}

CSlide::~CSlide() {
    RemoveScene();
}

void CSlide::RemoveScene() {
    // No scene means the layout drawer is not in the tree either, since LoadScene adds both; the
    // constructor's first load passes through here.
    if (mScene == nullptr)
        return;
    RemoveChild(mScene.get());
    mScene.reset();
    RemoveChild(&mLayoutDrawer);
}

void CSlide::LoadScene() {
    RemoveScene();
    mScene = std::make_unique<AnimationWidget>();
    mScene->SetBounds(0, 0, kGameScreenWidth, kGameScreenHeight);
    // The layout's buttons take the mouse, not the scene.
    mScene->mMouseVisible = false;
    mScene->mListener = this;
    AddChild(mScene.get());
    const std::string path = "data\\slide\\scene" + std::to_string(gSlideScene) + ".xml";
    // An unreadable scene leaves the widget empty: the skip button still leaves.
    (void)mScene->LoadScene(path);
    (void)mScene->LoadResourceGroup();
    mScene->BindSceneResources();
    // Started after the listener is set and the resources are bound.
    mScene->Root().StartAll();
    AddChild(&mLayoutDrawer);
}

void CSlide::Update() {
    // The drawer draws nothing until it has an owner.
    mLayoutDrawer.SetOwner(this);
    if (mScene != nullptr)
        mScene->UpdateFraction(1.0f);
    CBaseMenu::Update();
}

void CSlide::OnButtonClick(std::string name) {
    if (name == "btnSkip")
        Leave();
}

void CSlide::OnSceneEvent(std::int32_t code, AnimationWidget& widget, SceneObject& node) {
    static_cast<void>(widget);
    if (code == kScenePlayerStoppedEvent && node.GetId() == "Finish")
        Leave();
}

void CSlide::Leave() {
    const auto from = static_cast<std::int32_t>(ScreenSlot::Slide);
    if (gSlideScene != kClosingScene) {
        // Recorded even without an application, so LeftTo still reports the choice.
        mLeftTo = static_cast<std::int32_t>(ScreenSlot::Map);
        if (gGameApp != nullptr)
            gGameApp->SwitchTo(mLeftTo, from);
        return;
    }
    gShowHighScores = 1;
    mLeftTo = static_cast<std::int32_t>(ScreenSlot::MainMenu);
    if (gGameApp != nullptr) {
        gGameApp->PlayMenuMusic();
        gGameApp->SwitchTo(mLeftTo, from);
    }
}

} // namespace Orvel

/*
 * Lets a key on one node start or stop another node of its subtree. ApplyKey stores the command
 * and looks up the target; when the player reports a reached key, OnPlayerEvent carries the
 * command out on the target and its descendants.
 */
#include "game/objects/SceneController.h"

#include "game/objects/SceneControllerKey.h"

namespace Orvel {

SceneController::SceneController(const SceneServices* services) : SceneObject(services) {
    // The base constructor has bound the player already, but virtual calls there still reach the
    // base CreateKey; binding again picks up the controller's own key type.
    BindPlayer();
}

std::unique_ptr<SceneObjectKey> SceneController::CreateKey() const {
    return std::make_unique<SceneControllerKey>();
}

void SceneController::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    const auto* controller = dynamic_cast<const SceneControllerKey*>(&key);
    if (controller == nullptr)
        return;
    mCommand = controller->mCommand;
    // Searched only when the name changes, so the target has to be in the subtree before a key
    // first names it.
    if (controller->mTargetName != mTargetName) {
        mTargetName = controller->mTargetName;
        mTarget = FindByName(mTargetName);
    }
}

void SceneController::Reset() {
    SceneObject::Reset();
    // The base Reset has just deleted the children, the target possibly among them. Clearing the
    // name makes the next key search again.
    mTarget = nullptr;
    mTargetName.clear();
}

void SceneController::OnPlayerEvent(SceneObjectPlayer& player, std::int32_t event) {
    SceneObject::OnPlayerEvent(player, event);
    if (event != kScenePlayerKeyReached || mTarget == nullptr)
        return;
    if (mCommand == 1)
        mTarget->StartAll();
    else if (mCommand == 2)
        mTarget->StopAll();
}

} // namespace Orvel

/*
 * Adds a command and a target name to the plain scene key, with the base class handling the rest.
 * Neither value can be blended, so interpolation treats them as steps.
 */
#include "game/objects/SceneControllerKey.h"

#include "game/objects/SceneKeyValues.h"

namespace Orvel {

void SceneControllerKey::Init() {
    SceneObjectKey::Init();
    mCommand = 0;
    mTargetName.clear();
}

bool SceneControllerKey::CopyFrom(const SceneObjectKey* key) {
    if (!SceneObjectKey::CopyFrom(key))
        return false;
    // A key of another kind still copies its base part and gives true; command and name then keep
    // their values.
    if (const auto* controller = dynamic_cast<const SceneControllerKey*>(key)) {
        mCommand = controller->mCommand;
        mTargetName = controller->mTargetName;
    }
    return true;
}

bool SceneControllerKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    SceneObjectKey::Interpolate(from, to, f);
    // Both come from the earlier key whatever f is: between commands 1 and 2 the result stays 1.
    if (const auto* a = dynamic_cast<const SceneControllerKey*>(&from)) {
        mCommand = a->mCommand;
        mTargetName = a->mTargetName;
    }
    return true;
}

bool SceneControllerKey::SetAttribute(std::string_view name, std::string_view value) {
    if (name == "cntrl_cmd")
        return ReadKeyInteger(value, mCommand);
    if (name == "cntrl_object") {
        mTargetName = BoundedKeyValue(value);
        return true;
    }
    return SceneObjectKey::SetAttribute(name, value);
}

} // namespace Orvel

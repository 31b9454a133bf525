/*
 * Adds a command, a volume and a pan to the common key values. Each override calls the base
 * version for the common part, and SetAttribute hands on the names it does not know.
 */
#include "game/objects/SceneSoundKey.h"

#include "game/objects/SceneKeyValues.h"

namespace Orvel {

void SceneSoundKey::Init() {
    SceneObjectKey::Init();
    mCommand = 0;
    mVolume = 1.0f;
    mPan = 0.0f;
}

bool SceneSoundKey::CopyFrom(const SceneObjectKey* key) {
    if (!SceneObjectKey::CopyFrom(key))
        return false;
    // A key of another kind leaves the sound values as they were, and the copy still counts as
    // done.
    if (const auto* sound = dynamic_cast<const SceneSoundKey*>(key)) {
        mCommand = sound->mCommand;
        mVolume = sound->mVolume;
        mPan = sound->mPan;
    }
    return true;
}

bool SceneSoundKey::Interpolate(const SceneObjectKey& from, const SceneObjectKey& to, float f) {
    SceneObjectKey::Interpolate(from, to, f);
    const auto* a = dynamic_cast<const SceneSoundKey*>(&from);
    const auto* b = dynamic_cast<const SceneSoundKey*>(&to);
    if (a != nullptr && b != nullptr) {
        // A command is a code, not an amount, so the from key's is kept. Volume does blend: 1.0 to
        // 0.5 at 0.5 gives 0.75.
        mCommand = a->mCommand;
        mVolume = a->mVolume + f * (b->mVolume - a->mVolume);
        mPan = a->mPan + f * (b->mPan - a->mPan);
    }
    return true;
}

bool SceneSoundKey::SetAttribute(std::string_view name, std::string_view value) {
    // Both names set the same command.
    if (name == "sound_start" || name == "sound_cmd")
        return ReadKeyInteger(value, mCommand);
    if (name == "sound_volume")
        return ReadKeyDecimal(value, mVolume);
    if (name == "sound_pan")
        return ReadKeyDecimal(value, mPan);
    return SceneObjectKey::SetAttribute(name, value);
}

} // namespace Orvel

// The animations a node builds from its own properties and from the animation files.
#include "game/objects/AnimationFiles.h"
#include "game/objects/TextNumbers.h"
#include "game/objects/sObj.h"

#include <algorithm>

namespace {

constexpr std::string_view kAnimationKeyCount = "_iAniKey_";
constexpr std::string_view kAnimationLoad = "_sAniLoad_";

// Joins the word and the animation name into one key, such as "_iAniRate_walk" for "walk". The
// callers treat an empty result as a setting that was not given.
std::string AnimationProperty(const sObj* object, std::string_view word, const std::string& animation) {
    return GetProperty(object, std::string(word) + "_" + animation);
}

// An empty value keeps the name already there, which may have come from a loaded template.
void SetNameIfGiven(std::string& field, const std::string& value) {
    if (!value.empty())
        field = value;
}

// The frames 0 .. keyCount-1 that have a "_sAniKey_<name>_<frame + 1>" property, ascending:
// the same keys as asking for every frame, without walking a key count taken from the data.
std::vector<std::int32_t> PropertyKeyFrames(const sObj& object, const std::string& animation, std::int32_t keyCount) {
    const std::string prefix = "_sAniKey_" + animation + "_";
    std::vector<std::int32_t> frames;
    for (const sProperty& property : object.mProperties) {
        if (!property.key.starts_with(prefix))
            continue;
        const std::string number = property.key.substr(prefix.size());
        const std::int32_t frame = Orvel::TextToInt(number) - 1;
        // Property numbers start at 1 and frames at 0, so "3" means frame 2. Turning the frame
        // back into text and comparing rejects spellings such as "03" or "3x", which the later
        // lookup by plain number would not find.
        if (frame >= 0 && frame < keyCount && std::to_string(frame + 1) == number)
            frames.push_back(frame);
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

} // namespace

// Works in two passes: the first gathers the animations, the second applies their settings. A
// setting may therefore stand before the property that declares its animation, and it also
// overrides values from a loaded template.
void sObj::LoadPropertyAnimations() {
    mAnimations.clear();
    sAnimation working;
    for (const sProperty& property : mProperties) {
        if (property.key == "_sAnimYet") {
            mStartAnimation = property.value;
        } else if (property.key.starts_with(kAnimationKeyCount)) {
            working.name = property.key.substr(kAnimationKeyCount.size());
            working.keyCount = Orvel::TextToInt(property.value);
            working.effBeginName.clear();
            working.effPlayedName.clear();
            working.effEndName.clear();
            working.effBegin = working.effPlayed = working.effEnd = nullptr;
            mAnimations.push_back(working);
        } else if (property.key.starts_with(kAnimationLoad)) {
            // A template is copied into the node, so the settings applied below change this node's
            // copy and not the template. A name the node already has, or one without a template,
            // adds nothing.
            const sAnimation* loaded = FindAnimationTemplate(property.value);
            if (!HasAnimation(property.value) && loaded != nullptr)
                mAnimations.push_back(*loaded);
        }
    }
    // One working key serves all the animations. Whatever ParseKeyString leaves untouched carries
    // over from the key parsed before it, so the ascending frame order matters.
    sAnimKey workingKey;
    for (sAnimation& animation : mAnimations)
        ReadPropertyAnimationSettings(animation, workingKey);
    SyncTickFlags();
}

void sObj::ReadPropertyAnimationSettings(sAnimation& animation, sAnimKey& workingKey) const {
    const std::string& name = animation.name;
    if (const std::string rate = AnimationProperty(this, "_iAniRate", name); !rate.empty())
        animation.rate = Orvel::TextToInt(rate);
    if (const std::string type = AnimationProperty(this, "_sAnimType", name); !type.empty())
        animation.type = AnimationTypeFromText(type);
    SetNameIfGiven(animation.effBeginName, AnimationProperty(this, "_sEffBegin", name));
    SetNameIfGiven(animation.effPlayedName, AnimationProperty(this, "_sEffPlayed", name));
    SetNameIfGiven(animation.effEndName, AnimationProperty(this, "_sEffEnd", name));
    SetNameIfGiven(animation.soundBeginName, AnimationProperty(this, "_sSoundBegin", name));
    SetNameIfGiven(animation.soundEndName, AnimationProperty(this, "_sSoundEnd", name));
    // A fixed wait takes precedence: the random one is read only when the fixed one is not given.
    // With neither, the wait settings stay as they were.
    if (const std::string wait = AnimationProperty(this, "_fTimeWait", name); !wait.empty()) {
        animation.waitTime = Orvel::TextToFloat(wait);
        animation.randomWait = false;
    } else if (const std::string randomWait = AnimationProperty(this, "_fTimeWaitRnd", name); !randomWait.empty()) {
        animation.waitTime = Orvel::TextToFloat(randomWait);
        animation.randomWait = true;
    }
    for (const std::int32_t k : PropertyKeyFrames(*this, name, animation.keyCount)) {
        const std::string text = GetProperty(this, "_sAniKey_" + name + "_" + std::to_string(k + 1));
        if (text.empty())
            continue;
        ParseKeyString(workingKey, text);
        // Set after the parse, so the frame number from the property's name wins over anything the
        // parse wrote.
        workingKey.frame = k;
        bool replaced = false;
        // A key for a frame the animation already has replaces that key, so the node's own
        // property wins over a loaded template. A new frame is appended at the end.
        for (sAnimKey& key : animation.keys) {
            if (key.frame == k) {
                key = workingKey;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            animation.keys.push_back(workingKey);
    }
}

#pragma once

namespace Orvel {

class ResourceManager;
class SoundManager;

// Where scene nodes find their images, fonts and sounds: the application's managers for a
// scene in the game, a test's own ones elsewhere. Either may be null (nothing is then found).
struct SceneServices {
    ResourceManager* resources = nullptr;
    SoundManager* sounds = nullptr;
};

} // namespace Orvel

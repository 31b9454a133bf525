#include "game/services/SceneView.h"

namespace Orvel {

SceneView gSceneView;

} // namespace Orvel

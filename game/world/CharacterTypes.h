#pragma once

namespace Orvel {

// Registers the customer and the entrance with the scene's object factory ("customer",
// "entrance") and their kinds with the prototype registry. Called at start-up, before anything
// loads.
void RegisterCharacterTypes();

} // namespace Orvel

#pragma once

namespace Orvel {

// Registers the classes of the cafe's world objects with the scene's object factory (base,
// item, table, kitchen, plate, cook, dummy, chargeable item, waiter) and their kinds with the
// prototype registry (item, charge, table, plate, waiter, and the cook's). Called at start-up,
// before anything loads.
void RegisterWorldObjectTypes();

} // namespace Orvel

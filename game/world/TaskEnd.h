#pragma once

namespace Orvel {

// How the level ends an object's waiter task: served (the object keeps its served wish),
// cancelled, or dropped (cancelled, and what the wish booked - a table, a reserved charge - is
// freed).
enum class TaskEnd { Served, Cancelled, Dropped };

} // namespace Orvel

#pragma once

namespace Orvel {

// Where the game's loaders report their progress (a fraction 0..1, handed down as from + span
// pairs). The game application points it at its loading screens' bar; until then reports go
// nowhere. Callable from the loading thread.
using LoadingProgressSink = void (*)(float fraction);
void SetLoadingProgressSink(LoadingProgressSink sink);
void ReportLoadingProgress(float fraction);

} // namespace Orvel

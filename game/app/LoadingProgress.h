#pragma once

namespace Orvel {

// What the loading thread reports and the loading views show. The thread only stores the
// values; the loading screen and the level-loading dialog read them in their updates, so
// no view is touched from the thread.

// The first load's bar, 0..1.
void SetFirstLoadBar(float value);
float FirstLoadBar();
// A loader's progress (the game database, a scene, the shop), 0..1.
void SetLoadingProgress(float fraction);
float LoadingProgress();
// Both back to 0 before a new job.
void ResetLoadingProgress();

// For scripted runs: the first load stops when its bar reaches the value (the loading
// thread waits in SetFirstLoadBar) until it is released. Released also at shut-down.
void HoldFirstLoadAt(float value);
void ReleaseFirstLoad();

} // namespace Orvel

#pragma once

#include <string_view>

namespace Orvel {

class SoundBank;
class SoundInstance;
class SoundManager;
struct sSoundDef;

// A repeating sound of a game object (a cook at work, an item recharging): a variant picked
// from a named sound of the bank, and the instance playing it while started. Started twice,
// it still holds one instance.
class SoundLoopHandle {
public:
    // An empty name clears the definition; an unknown one leaves none. The instance stays.
    void Assign(std::string_view name, const SoundBank* bank);
    void Assign(std::string_view name);
    // Plays the definition's sound looping (with the slot's own volume and pan) unless an
    // instance is already held.
    void Start(SoundManager* sounds);
    void Start();
    void Stop(SoundManager* sounds);
    void Stop();

    const sSoundDef* Definition() const { return mDefinition; }
    SoundInstance* Instance() const { return mInstance; }

private:
    const sSoundDef* mDefinition = nullptr;
    SoundInstance* mInstance = nullptr; // released through the manager's pool
};

} // namespace Orvel

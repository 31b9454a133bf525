#pragma once

#include <cstdint>

namespace Orvel {

class cGenericProto;
class cObject;
struct cAction;

// What a table needs of the customers seated at it: their patience for the waiting bonus, being
// served what the table brought, their reaction to the order's minigame, and their kind and
// partner when they pay. The customer class answers it.
class cGuest {
public:
    virtual ~cGuest() = default;

    // Patience / 20000: 0..6.
    virtual std::int32_t GetPatienceLevel() const = 0;
    // The table's wish was served to the guest.
    virtual void ServeWish(const cAction* action) = 0;
    // The guest's reaction to a minigame result; false when the guest leaves.
    virtual bool ReactToMiniGame(std::int32_t result, std::int32_t value, std::int32_t reward) = 0;
    // The guest's customer kind, and the guest it came with (or null).
    virtual cGenericProto* GetGuestKind() const = 0;
    virtual cObject* GetPartner() const = 0;
};

} // namespace Orvel

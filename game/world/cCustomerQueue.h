#pragma once

#include "engine/graphics/FloatPoint.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvel {

class cCustomer;

// A waiting line on the floor: the seat queue behind the door or the exit queue before it. A
// place holds one customer or the two of a pair side by side, each on the point of its seat;
// places are scattered a little by the game's generator; when a place empties, everyone behind
// moves up one place.
class cCustomerQueue {
public:
    static constexpr std::int32_t kSeatQueue = 0;
    static constexpr std::int32_t kExitQueue = 1;

    struct Place {
        cCustomer* seat[2] = {nullptr, nullptr};
        FloatPoint offset;
    };

    void SetMode(std::int32_t mode) { mMode = mode; }
    // The keys "pos0_x" .. "noise_y" and "queue_size" of the section; missing ones read as 0.
    void Read(std::string_view file, std::string_view section);
    // A customer whose partner holds a place may join it; anyone else while places are left.
    bool CanJoin(const cCustomer& customer) const;
    // Puts the customer at its partner's place or at a new place at the back, and tells it where.
    void Add(cCustomer& customer);
    // Takes the customer out; when its place empties, everyone behind moves up and is told.
    void Remove(const cCustomer& customer);

    // The point of seat s at place n, its scatter included.
    FloatPoint GetSeatPoint(std::size_t place, std::int32_t seat) const;
    // Seat s of the front place without scatter (pos0 or pos1).
    FloatPoint GetFrontPoint(std::int32_t seat) const { return seat == 0 ? mPos0 : mPos1; }
    const std::vector<Place>& GetPlaces() const { return mPlaces; }
    bool IsEmpty() const { return mPlaces.empty(); }
    std::int32_t GetQueueSize() const { return mQueueSize; }

    // Layout, for levels that build their queues without a file.
    void SetLayout(FloatPoint pos0, FloatPoint pos1, FloatPoint step, FloatPoint noise, std::int32_t queueSize);

private:
    void Tell(std::size_t place, std::int32_t seat) const;

    std::vector<Place> mPlaces;
    FloatPoint mPos0;
    FloatPoint mPos1;
    FloatPoint mStep;
    FloatPoint mNoise;
    std::int32_t mQueueSize = 0;
    std::int32_t mMode = kSeatQueue;
};

} // namespace Orvel

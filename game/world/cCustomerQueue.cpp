/*
 * Keeps the places of a waiting line, front first, and tells customers where to stand. A place's
 * index decides its point: the seat's base plus index times step, plus the scatter drawn when the
 * place was made. Add and Remove change the list and pass the index and point on through Tell,
 * which reads them from the list, so the list has to be changed first.
 */
#include "game/world/cCustomerQueue.h"

#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/world/cCustomer.h"

#include <algorithm>

namespace Orvel {

void cCustomerQueue::Read(std::string_view file, std::string_view section) {
    mPos0 = {ReadIniFloat(file, section, "pos0_x"), ReadIniFloat(file, section, "pos0_y")};
    mPos1 = {ReadIniFloat(file, section, "pos1_x"), ReadIniFloat(file, section, "pos1_y")};
    mStep = {ReadIniFloat(file, section, "step_x"), ReadIniFloat(file, section, "step_y")};
    mQueueSize = ReadIniInt(file, section, "queue_size");
    mNoise = {ReadIniFloat(file, section, "noise_x"), ReadIniFloat(file, section, "noise_y")};
}

void cCustomerQueue::SetLayout(FloatPoint pos0, FloatPoint pos1, FloatPoint step, FloatPoint noise,
                               std::int32_t queueSize) {
    mPos0 = pos0;
    mPos1 = pos1;
    mStep = step;
    mNoise = noise;
    mQueueSize = queueSize;
}

FloatPoint cCustomerQueue::GetSeatPoint(std::size_t place, std::int32_t seat) const {
    const FloatPoint base = seat == 0 ? mPos0 : mPos1;
    // A place beyond the end has no scatter yet. With pos0 (100, 50) and step (10, 0), seat 0 of
    // place 2 is (120, 50) before scatter.
    const FloatPoint offset = place < mPlaces.size() ? mPlaces[place].offset : FloatPoint{};
    const auto n = static_cast<float>(place);
    return {base.x + n * mStep.x + offset.x, base.y + n * mStep.y + offset.y};
}

// A partner's place is open to the customer even when the queue is full, since joining it adds no
// place.
bool cCustomerQueue::CanJoin(const cCustomer& customer) const {
    for (const Place& place : mPlaces)
        for (const cCustomer* held : place.seat)
            if (held != nullptr && held->GetPartner() == &customer)
                return true;
    return static_cast<std::int32_t>(mPlaces.size()) < mQueueSize;
}

void cCustomerQueue::Tell(std::size_t place, std::int32_t seat) const {
    cCustomer* customer = mPlaces[place].seat[seat];
    if (customer != nullptr)
        customer->SetQueuePlace(mMode, static_cast<std::int32_t>(place), GetSeatPoint(place, seat));
}

// The queue size is not checked here; CanJoin does that.
void cCustomerQueue::Add(cCustomer& customer) {
    const std::int32_t seat = customer.GetSeat() != 0 ? 1 : 0;
    if (customer.GetPartner() != nullptr) {
        for (std::size_t n = 0; n < mPlaces.size(); ++n) {
            const cCustomer* other = mPlaces[n].seat[1 - seat];
            if (other != nullptr && other->GetPartner() == &customer) {
                mPlaces[n].seat[seat] = &customer;
                Tell(n, seat);
                return;
            }
        }
    }
    // The scatter is drawn once and moves up with its place.
    Place place;
    // Two draws in this order: y first, then x.
    place.offset.y = GameRandomFloat(mNoise.y);
    place.offset.x = GameRandomFloat(mNoise.x);
    place.seat[seat] = &customer;
    mPlaces.push_back(place);
    Tell(mPlaces.size() - 1, seat);
}

void cCustomerQueue::Remove(const cCustomer& customer) {
    for (std::size_t n = 0; n < mPlaces.size(); ++n) {
        Place& place = mPlaces[n];
        for (cCustomer*& held : place.seat)
            if (held == &customer)
                held = nullptr;
        // One of a pair may leave while the other keeps the place.
        if (place.seat[0] != nullptr || place.seat[1] != nullptr)
            continue;
        mPlaces.erase(mPlaces.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t moved = 0; moved < mPlaces.size(); ++moved) {
            Tell(moved, 0);
            Tell(moved, 1);
        }
        // The erase left the reference and the loop's index out of date, so the search ends here.
        return;
    }
}

} // namespace Orvel

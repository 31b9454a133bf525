/*
 * Lets customers into a running level and finds them somewhere to sit. The kinds named by the task
 * are collected and their prototypes loaded; UpdateSpawning then counts a timer down and, once it
 * has run out, SpawnCustomers picks a kind and puts one customer or a linked pair into the scene.
 * CollectSeatItems has to run before FindFreeTable and FindFreePlace, since both search the list
 * it builds. Both also check the customers inside, so a place someone is heading for is not given
 * away twice.
 */
#include "game/level/cGame.h"
#include "game/objects/GameRandom.h"
#include "game/world/PicturePrefetch.h"
#include "game/world/Profiles.h"
#include "game/world/ProtoRegistry.h"
#include "game/world/cCustomer.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cGameData.h"
#include "game/world/cItemProto.h"
#include "game/world/cItemSlot.h"
#include "game/world/cScene.h"
#include "game/world/cTable.h"
#include "game/world/cTask.h"

#include <algorithm>

namespace Orvel {

namespace {

// A kind's position in kKindNames picks its path here, so both lists must keep the same order.
constexpr std::array<const char*, 9> kKindPaths{
    "DATA\\OBJECTS\\BEAVER\\beaver", "DATA\\OBJECTS\\PANDA\\panda",       "DATA\\OBJECTS\\CAT\\cat",
    "DATA\\OBJECTS\\FOX\\fox",       "DATA\\OBJECTS\\DOG\\dog",           "DATA\\OBJECTS\\TURTLE\\turtle",
    "DATA\\OBJECTS\\BUNNY\\bunny",   "DATA\\OBJECTS\\SQUIRREL\\squirrel", "DATA\\OBJECTS\\SHEEP\\sheep"};

std::int32_t CustomerPlaces(const cItem& item) {
    const cItemProto* proto = item.GetItemProto();
    return proto != nullptr ? proto->GetSlotCount(cItemSlot::kCustomer) : 0;
}

} // namespace

std::vector<std::string> cGame::KindPicturePaths() const {
    std::vector<std::string> paths;
    for (const std::string& kind : mKinds) {
        // For an unknown kind std::find gives the end, so the index is the length of kKindNames
        // and the check below skips it.
        const auto index = std::find(kKindNames.begin(), kKindNames.end(), kind) - kKindNames.begin();
        if (index >= static_cast<std::ptrdiff_t>(kKindPaths.size()))
            continue;
        for (const char* part : {"_stay.ini", "_body.ini", "_foot.ini"})
            for (std::string& path :
                 PicturePathsOfIniFile(kKindPaths[static_cast<std::size_t>(index)] + std::string(part)))
                paths.push_back(std::move(path));
    }
    return paths;
}

// Adds the task's kinds to the list, leaving out unknown names and repeats, then returns a
// prototype map for the whole list. Null means there is no game data.
std::shared_ptr<cProtoMap> cGame::PickCustomerKinds(const cTask& task, std::vector<std::string>& kinds, float from,
                                                    float span) {
    for (const std::string* name : {&task.c0, &task.c1, &task.c2, &task.c3}) {
        const bool known = std::find(kKindNames.begin(), kKindNames.end(), *name) != kKindNames.end();
        if (known && std::find(kinds.begin(), kinds.end(), *name) == kinds.end())
            kinds.push_back(*name);
    }
    if (gGameData == nullptr)
        return nullptr;
    // The published kinds are only read here: a screen on the main thread may use them.
    const std::shared_ptr<cProtoMap>& published = gGameData->GetPublishedLevelProtos();
    const auto isPublished = [&published](const std::string& kind) {
        return published != nullptr && ProtoMapFind(*published, kind) != nullptr;
    };
    // An empty list also passes all_of, so it gets the published map as well.
    if (published != nullptr && std::all_of(kinds.begin(), kinds.end(), isPublished))
        return published;
    auto level = std::make_shared<cProtoMap>();
    // The kinds share the progress evenly: from 0.2 with a span of 0.6 and three kinds, the loads
    // start at 0.2, 0.4 and 0.6.
    const float step = kinds.empty() ? 0.0f : span / static_cast<float>(kinds.size());
    float at = from;
    for (const std::string& kind : kinds) {
        if (std::unique_ptr<cGenericProto> proto = CreateProto("customer")) {
            const auto index = std::find(kKindNames.begin(), kKindNames.end(), kind) - kKindNames.begin();
            proto->Load(kKindPaths[static_cast<std::size_t>(index)], at, step);
            (*level)[kind] = std::move(proto);
        }
        // Moves on even when no prototype was made, so later kinds keep their own shares.
        at += step;
    }
    return level;
}

// Alternates between calm and rush phases when both counts are set. The call that flips the phase
// already uses the new one, so respawn_count1 of 3 and respawn_count of 5 give three rush
// intervals, then five calm ones.
std::int32_t cGame::NextSpawnInterval() {
    const cTask& t = *mTask;
    if (t.respawn_count1 > 0 && t.respawn_count > 0) {
        if (--mRushCounter <= 0) {
            mRush = !mRush;
            mRushCounter = mRush ? t.respawn_count1 : t.respawn_count;
        }
        if (mRush)
            return t.respawn_base1 + RandomBelow(t.respawn_delta1);
    }
    return t.respawn_base + RandomBelow(t.respawn_delta);
}

void cGame::UpdateSpawning() {
    // These conditions also hold the timer: while the seat queue is full it does not run down, and
    // it goes on from the same value afterwards.
    if (mClock > mTimeLimit || AreGoalsSettled() ||
        static_cast<std::int32_t>(mSeatQueue.GetPlaces().size()) >= mTask->queue)
        return;
    // The tick that brings the timer to zero still returns; the customers come on the next one.
    if (mSpawnTimer > 0) {
        mSpawnTimer -= kTick;
        return;
    }
    mSpawnTimer = NextSpawnInterval();
    SpawnCustomers(0.0f);
}

void cGame::SpawnCustomers(float fraction) {
    const auto count = static_cast<std::int32_t>(mKinds.size());
    if (count == 0)
        return;
    const std::int32_t r0 = NextRandom15();
    // The counter holds how many further spawns keep the current kind. With rapid_base 3 and a
    // draw of 0 it becomes 2, so this spawn and the next two share a kind.
    if (mRapidCounter <= 0) {
        mRapidCounter = RandomBelow(mTask->rapid_delta) + mTask->rapid_base - 1;
        std::int32_t k = 0;
        const cTaskGoal* goal = RandomBelow(100) < GetKindGoalUrgency(cTaskGoal::kSimCustomer)
                                    ? PickKindGoal(cTaskGoal::kSimCustomer)
                                    : nullptr;
        if (goal != nullptr)
            k = std::clamp(goal->index, 0, count - 1);
        else
            k = RandomBelow(count);
        // Steps on by at least one and at most count - 1 places, so with several kinds the new one
        // always differs, even if a goal asked for the current one. With four kinds and k = 2,
        // draws 0, 1 and 2 give 3, 0 and 1.
        if (k == mCurrentKind)
            k = (RandomBelow(count - 1) + k + 1) % count;
        mCurrentKind = k;
    } else {
        --mRapidCounter;
    }
    const std::int32_t side = ScaleRandom15(r0, 2);
    cCustomer* first = SpawnCustomer(false, fraction, side, mCurrentKind);
    // A percentage: with pair at 30, draws 0 to 29 bring a partner.
    if (RandomBelow(100) >= mTask->pair)
        return;
    std::int32_t partnerKind = mCurrentKind;
    if (RandomBelow(100) >= mTask->simular_pair) {
        const auto* current = dynamic_cast<const cCustomerProto*>(FindLevelProto(mKinds[mCurrentKind]));
        // Runs from a random kind to the end of the list without wrapping round. If no other kind
        // there shares a liked food, the partner is of the first customer's kind.
        for (std::int32_t d = RandomBelow(count); d < count; ++d) {
            const auto* other = dynamic_cast<const cCustomerProto*>(FindLevelProto(mKinds[d]));
            if (d != mCurrentKind && current != nullptr && other != nullptr &&
                current->SharesLikedFood(mEpisode, *other)) {
                partnerKind = d;
                break;
            }
        }
    }
    cCustomer* second = SpawnCustomer(true, fraction, side, partnerKind);
    // Linked both ways or not at all, so a customer whose partner failed to spawn is treated as
    // single.
    if (first != nullptr && second != nullptr) {
        first->SetPartner(second);
        second->SetPartner(first);
    }
}

cCustomer* cGame::SpawnCustomer(bool second, float fraction, std::int32_t side, std::int32_t kind) {
    cSceneObject* made = mScene->Spawn(cObject::kTypeCustomer, mKinds[static_cast<std::size_t>(kind)], "customer");
    auto* customer = dynamic_cast<cCustomer*>(made);
    if (customer == nullptr)
        return nullptr;
    // Set before OnSceneLoaded, so the spawn details are already in place when it runs.
    customer->SetSpawnInfo(second ? 1 : 0, fraction, side != 0);
    customer->OnSceneLoaded();
    return customer;
}

// Rebuilds the list from scratch. Its order is that of the scene layer, and the searches below
// take the first match, so the layer order decides which seat is filled first.
void cGame::CollectSeatItems() {
    mSeatItems.clear();
    for (const auto& object : mScene->GetLayer(cScene::kObjectLayer)) {
        auto* item = dynamic_cast<cItem*>(object.get());
        if (item != nullptr && !item->HasFlag(cSceneObject::kHidden) &&
            (item->GetType() == cObject::kTypeItem || item->GetType() == cObject::kTypeTable) &&
            CustomerPlaces(*item) > 0)
            mSeatItems.push_back(item);
    }
}

namespace {

// An item a customer is already on its way to counts as reserved.
bool IsClaimed(const cItem& item, const std::vector<cCustomer*>& inside) {
    // Customers no longer alive are passed over, so their last table does not stay reserved.
    return std::any_of(inside.begin(), inside.end(),
                       [&](const cCustomer* c) { return c->HasFlag(cSceneObject::kAlive) && c->GetTable() == &item; });
}

// Guests waiting at a thing stand on its places "customer0" and, for a pair, "customer1": those
// must be free, not just as many others.
bool AreWaitingPlacesFree(const cItem& item, std::int32_t need) {
    const cItemProto* proto = item.GetItemProto();
    if (proto == nullptr)
        return false;
    for (std::int32_t seat = 0; seat < need; ++seat) {
        const cItemSlot* slot = item.FindSlot("customer" + std::to_string(seat));
        // Occupants are numbered by the slot's position in the prototype's slot array, hence the
        // pointer difference.
        if (slot == nullptr || item.GetOccupant(static_cast<std::int32_t>(slot - proto->GetSlots().data())) != nullptr)
            return false;
    }
    return true;
}

} // namespace

// Takes the first table that is wholly empty: a single customer is not put at a table for four
// where one guest already sits.
cObject* cGame::FindFreeTable(const cCustomer& customer) {
    const std::int32_t need = customer.GetPartner() != nullptr ? 2 : 1;
    for (cItem* item : mSeatItems) {
        auto* table = dynamic_cast<cTable*>(item);
        if (table == nullptr || table->HasFlag(cSceneObject::kHidden) || IsClaimed(*table, mInside) ||
            CustomerPlaces(*table) < need || table->GetTableState() != cTable::kFree ||
            table->GetOccupiedCount(cItemSlot::kCustomer) > 0)
            continue;
        return table;
    }
    return nullptr;
}

// The counterpart for seat items that are not tables, where guests wait.
cObject* cGame::FindFreePlace(const cCustomer& customer) {
    const std::int32_t need = customer.GetPartner() != nullptr ? 2 : 1;
    for (cItem* item : mSeatItems) {
        if (item->GetType() == cObject::kTypeTable || item->HasFlag(cSceneObject::kHidden) ||
            IsClaimed(*item, mInside) || !AreWaitingPlacesFree(*item, need))
            continue;
        return item;
    }
    return nullptr;
}

// Goes through the scene itself, not the seat list, so hidden tables count too. Without tables the
// answer is true.
bool cGame::AreTablesFree() const {
    for (const auto& object : mScene->GetLayer(cScene::kObjectLayer))
        if (const auto* table = dynamic_cast<const cTable*>(object.get()))
            if (table->GetTableState() != cTable::kFree)
                return false;
    return true;
}

bool cGame::IsNobodyWaitingForTable() const {
    // One reserved table still passes; a second one does not.
    return mReservedTables <= 1 && mSeatQueue.IsEmpty();
}

bool cGame::IsClosing() const {
    return mClock > mTimeLimit || AreGoalsSettled();
}

// Keeps a bare pointer that IsClaimed later follows, so the customer must be taken out before it
// is destroyed.
void cGame::AddCustomerInside(cCustomer& customer) {
    mInside.push_back(&customer);
}

void cGame::RemoveCustomerInside(cCustomer& customer) {
    const auto found = std::find(mInside.begin(), mInside.end(), &customer);
    if (found != mInside.end())
        mInside.erase(found);
}

// The position in this level's own kinds, not in kKindNames; -1 when the level does not use the
// kind.
std::int32_t cGame::GetKindIndex(std::string_view kindName) const {
    const auto found = std::find(mKinds.begin(), mKinds.end(), kindName);
    return found == mKinds.end() ? -1 : static_cast<std::int32_t>(found - mKinds.begin());
}

} // namespace Orvel

/*
 * Runs a cook who turns open requests and shortfalls against gFoodPlan into dishes, one at a time.
 * Update hands the end of a clip pass to StepStates, which moves the cook between idling, resting
 * and cooking. While cooking, ProduceStep picks a food through ChooseFood, counts up the time and
 * lets FinishDish book the result. Finished dishes are counted per food in mMade; mReserved and
 * the requests marked done are claims on them, and Consume settles both when a dish is taken.
 * gFoodPlan is not a member of the cook, yet it is saved and restored with it.
 */
#include "game/world/cCook.h"
#include "game/world/OrderKinds.h"

#include "game/objects/GameRandom.h"
#include "game/services/GameHelpers.h"
#include "game/world/WorldDrawing.h"
#include "game/world/cCookProto.h"
#include "game/world/cGameData.h"
#include "game/world/cLevelServices.h"
#include "game/world/cSaveReader.h"
#include "game/world/cSaveWriter.h"

#include <algorithm>

namespace Orvel {

namespace {

constexpr std::int32_t kCookSelectLevel = 16;
constexpr std::int32_t kDefaultProduct = 4;

} // namespace

cCook::cCook() {
    mFlags |= kCanSelect;
    mSelectLevel = kCookSelectLevel;
}

cCook::~cCook() {
    mWorkSound.Stop();
}

void cCook::ReadIni(const std::string& file, const std::string& section) {
    cItem::ReadIni(file, section);
    const std::int32_t product = ReadIniInt(file, section, "product");
    // Zero counts as not given and becomes the default product.
    mProduct = product != 0 ? product : kDefaultProduct;
    mPlateOffset = {static_cast<float>(ReadIniInt(file, section, "plate_x")),
                    static_cast<float>(ReadIniInt(file, section, "plate_y"))};
}

cItemProto* cCook::GetProto() const {
    return gGameData != nullptr ? dynamic_cast<cItemProto*>(gGameData->GetCookProto()) : nullptr;
}

void cCook::Init() {
    cItem::Init();
    mCookProto = dynamic_cast<cCookProto*>(GetItemProto());
    mWorkSound.Assign("COOK_WORK");
    // The clips belong to the kind, so the table has to be set before the first PlayClip. Without
    // a kind PlayClip does nothing, but the states still run.
    if (mCookProto != nullptr)
        mSprite.SetClipTable(mCookProto->GetClips());
    PlayClip(cCookProto::kIdle, {.loop = true});
    mCookState = kIdle;
}

void cCook::PlayClip(std::size_t clip, ClipPlay play) {
    if (mCookProto != nullptr)
        mSprite.Play(clip, {.loop = play.loop, .backward = play.backward, .force = true});
}

std::int32_t cCook::GetMade(std::int32_t food) const {
    return IsFood(food) ? mMade[static_cast<std::size_t>(food)] : 0;
}

std::int32_t cCook::GetReserved(std::int32_t food) const {
    return IsFood(food) ? mReserved[static_cast<std::size_t>(food)] : 0;
}

void cCook::Reserve(std::int32_t food) {
    if (IsFood(food))
        ++mReserved[static_cast<std::size_t>(food)];
}

void cCook::Unreserve(std::int32_t food) {
    // Stops at 0, so releasing a food that has no reservation changes nothing.
    if (IsFood(food))
        mReserved[static_cast<std::size_t>(food)] = std::max(mReserved[static_cast<std::size_t>(food)] - 1, 0);
}

// Dishes that nobody has a claim on: 3 made, 1 reserved and 1 finished request leave 1. Open
// requests do not count, as their dish is not made yet.
std::int32_t cCook::FreeCount(std::int32_t food) const {
    if (!IsFood(food))
        return 0;
    const auto promised = std::count_if(mRequests.begin(), mRequests.end(), [food](const cCookRequest& request) {
        return request.food == food && request.done != 0;
    });
    return mMade[static_cast<std::size_t>(food)] - mReserved[static_cast<std::size_t>(food)] -
           static_cast<std::int32_t>(promised);
}

// The same requester may stand in the list several times for one food, each entry being one dish.
// Foods outside the range are dropped here, because the cooking code uses request.food as an index
// without checking it again.
void cCook::AddRequest(cObject* requester, std::int32_t food) {
    if (IsFood(food))
        mRequests.push_back({food, requester, 0});
}

void cCook::RemoveRequest(const cObject* requester, std::int32_t food) {
    const auto found = std::find_if(mRequests.begin(), mRequests.end(), [&](const cCookRequest& request) {
        return request.requester == requester && request.food == food;
    });
    // Removes one entry, the oldest match; further requests for the same food stay.
    if (found != mRequests.end())
        mRequests.erase(found);
}

// Takes one dish out of the stock together with its reservation and the requester's entry. Each
// part copes with having nothing to remove, so a dish can also be taken without a request.
void cCook::Consume(const cObject* requester, std::int32_t food) {
    if (!IsFood(food))
        return;
    std::int32_t& made = mMade[static_cast<std::size_t>(food)];
    made = std::max(made - 1, 0);
    Unreserve(food);
    RemoveRequest(requester, food);
}

bool cCook::IsRequestDone(const cObject* requester, std::int32_t food) const {
    const auto found = std::find_if(mRequests.begin(), mRequests.end(), [&](const cCookRequest& request) {
        return request.requester == requester && request.food == food;
    });
    // With several matching entries the oldest one decides.
    return found != mRequests.end() && found->done != 0;
}

std::int32_t cCook::GetFoodAvailability(std::int32_t food) const {
    if (!IsFood(food))
        return 0;
    // With none in stock, the dish being cooked counts by its progress: half of kDishMs gives half
    // of kFullAvailability. The multiplication comes first, since dividing the integers first
    // would give 0 until the end.
    if (mCookState == kCooking && mCurrentFood == food && mMade[static_cast<std::size_t>(food)] == 0)
        return mElapsed * kFullAvailability / kDishMs;
    return mMade[static_cast<std::size_t>(food)] - mReserved[static_cast<std::size_t>(food)] >= 1 ? kFullAvailability
                                                                                                  : 0;
}

// There is work when a request is still open or a food has fewer dishes than its plan. While the
// start dialog is pending the cook does not begin, whatever is waiting.
bool cCook::HasWork() const {
    const cLevelServices* level = GetLevelServices();
    if (level == nullptr || level->IsStartDialogPending())
        return false;
    if (std::any_of(mRequests.begin(), mRequests.end(), [](const cCookRequest& request) { return request.done == 0; }))
        return true;
    for (std::size_t f = 0; f < mMade.size(); ++f)
        if (mMade[f] < gFoodPlan[f])
            return true;
    return false;
}

// Picks in three rounds: open requests for foods with a plan above zero, then stock below its
// plan, then open requests for foods with a plan of zero. Within a round of requests the oldest
// wins.
bool cCook::ChooseFood() {
    const auto pickRequest = [this](bool stocked) {
        for (const cCookRequest& request : mRequests) {
            if (request.done != 0 || (gFoodPlan[static_cast<std::size_t>(request.food)] > 0) != stocked)
                continue;
            mCurrentFood = request.food;
            mCurrentRequester = request.requester;
            return true;
        }
        return false;
    };
    if (pickRequest(true))
        return true;
    // The food with the fewest dishes below its target, the lowest number on ties.
    for (std::int32_t level = 0; level < kFoodCount; ++level) {
        // With plans of 2 and 3 and stocks of 1 and 1, level 0 finds nothing and level 1 takes the
        // first food. A food with a plan of zero is not picked here, as its count is never below
        // zero.
        for (std::size_t f = 0; f < mMade.size(); ++f) {
            if (mMade[f] <= level && mMade[f] < gFoodPlan[f]) {
                mCurrentFood = static_cast<std::int32_t>(f);
                // A dish for the stock has no requester, which lets FinishDish give it to whoever
                // has asked for this food by then.
                mCurrentRequester = nullptr;
                return true;
            }
        }
    }
    return pickRequest(false);
}

// One tick of cooking. Returns false when there is nothing to cook or the dish has just been
// finished, and StepStates then goes back to idle. A food already chosen is kept until it is done,
// even if a more pressing request arrives.
bool cCook::ProduceStep() {
    if (!IsFood(mCurrentFood) && !ChooseFood())
        return false;
    mElapsed += 10;
    if (mElapsed < kDishMs)
        return true;
    FinishDish();
    return false;
}

void cCook::FinishDish() {
    // A dish made for a requester marks that requester's entry alone; a stock dish marks the
    // oldest open entry for the food. If the request was removed in the meantime, nothing is
    // marked and the dish simply joins the stock.
    const auto found = std::find_if(mRequests.begin(), mRequests.end(), [this](const cCookRequest& request) {
        return request.done == 0 && request.food == mCurrentFood &&
               (mCurrentRequester == nullptr || request.requester == mCurrentRequester);
    });
    if (found != mRequests.end())
        found->done = 1;
    // Counted before mCurrentFood is reset, because the food is the index. The -1 makes the next
    // ProduceStep choose again.
    ++mMade[static_cast<std::size_t>(mCurrentFood)];
    mCurrentFood = -1;
    mElapsed = 0;
    mCurrentRequester = nullptr;
    PlayWorldSound("FOOD_COMPLETE");
}

// Also called in the middle of a dish to change the clip; mElapsed and the chosen food are left
// alone, so the progress goes on.
void cCook::StartCooking() {
    const std::int32_t r = RandomBelow(100);
    PlayClip(r < 50 ? cCookProto::kAction0 : cCookProto::kAction1, {.loop = true});
    mCookState = kCooking;
    mWorkSound.Start();
}

void cCook::Update() {
    cItem::Update();
    // Runs after the base update and acts on the pass flag as it stands then.
    StepStates(mPassEnded);
}

void cCook::StepStates(bool passEnded) {
    switch (mCookState) {
        case kIdle:
            // Work is looked for on every idle tick, without waiting for the clip to end. Resting
            // has a 30 in 100 chance at the end of each pass.
            if (HasWork()) {
                StartCooking();
            } else if (passEnded && RandomBelow(100) < 30) {
                mCookState = kSettling;
                PlayClip(cCookProto::kIdleIn, {});
            }
            break;
        case kSettling:
            if (passEnded) {
                mCookState = kResting;
                PlayClip(cCookProto::kRest, {.loop = true});
            }
            break;
        case kResting:
            // Work does not break off the rest at once: the cook stays until the pass ends, then
            // plays the clip backward to get up, and starts cooking from idle.
            if (passEnded && (RandomBelow(100) < 70 || HasWork())) {
                mCookState = kGettingUp;
                PlayClip(cCookProto::kRest, {.backward = true});
            }
            break;
        case kGettingUp:
            if (passEnded) {
                mCookState = kIdle;
                PlayClip(cCookProto::kIdle, {.loop = true});
            }
            break;
        case kCooking:
            // Each finished dish leads back to idle; if more work is waiting, the next tick starts
            // cooking again.
            if (!ProduceStep()) {
                PlayClip(cCookProto::kIdle, {.loop = true});
                mCookState = kIdle;
                mWorkSound.Stop();
            } else if (passEnded && RandomBelow(100) < 30) {
                StartCooking();
            }
            break;
        default:
            mCookState = kIdle;
            break;
    }
}

void cCook::DropDeadLinks() {
    cItem::DropDeadLinks();
    // Entries without a requester are kept; just those whose object is no longer alive go.
    std::erase_if(mRequests, [](const cCookRequest& request) {
        return request.requester != nullptr && !request.requester->HasFlag(kAlive);
    });
    // The dish itself goes on. With the requester cleared it counts as a stock dish, so FinishDish
    // may give it to another open request for the same food.
    if (mCurrentRequester != nullptr && !mCurrentRequester->HasFlag(kAlive))
        mCurrentRequester = nullptr;
}

void cCook::SetSoundsEnabled(bool enabled) {
    // The sound comes back just when a dish is being cooked, so switching sounds on does not make
    // an idle cook noisy.
    if (!enabled)
        mWorkSound.Stop();
    else if (mCookState == kCooking)
        mWorkSound.Start();
}

void cCook::Draw(const SceneColors& colors, std::uint8_t drawMode) {
    if (HasFlag(kHidden))
        return;
    cItem::Draw(colors, drawMode);
    if (gGameData == nullptr)
        return;
    // All foods share one picture, so the row shows the total number of dishes and not which foods
    // they are.
    std::int32_t dishes = 0;
    for (std::int32_t made : mMade)
        dishes += made;
    const FloatPoint step = mCookProto != nullptr ? mCookProto->GetPlateStep() : FloatPoint{};
    FloatPoint at{mPosition.x + mPlateOffset.x, mPosition.y + mPlateOffset.y};
    for (std::int32_t i = 0; i < dishes; ++i, at = {at.x + step.x, at.y + step.y})
        DrawCentred(gGameData->GetCarryIcon(kCarryFood).image, at, 1.0f, colors, drawMode);
    if (IsFood(mCurrentFood))
        DrawTimerBar(GetBarPoint(), mElapsed, kDishMs, colors, drawMode);
}

// The requests are left to SaveLinks, since they point to other objects.
void cCook::SaveState(cSaveWriter& writer) const {
    cItem::SaveState(writer);
    writer.WriteMarker("plate_big");
    writer.WriteByte(static_cast<std::uint8_t>(mCookState));
    writer.WriteInt(mCurrentFood);
    writer.WriteInt(mElapsed);
    for (std::uint8_t target : gFoodPlan)
        writer.WriteByte(target);
    for (std::int32_t reserved : mReserved)
        writer.WriteInt(reserved);
    for (std::int32_t made : mMade)
        writer.WriteInt(made);
    writer.WriteInt(mProduct);
    writer.WriteMarker("plate_end");
}

bool cCook::LoadState(cSaveReader& reader) {
    if (!cItem::LoadState(reader) || !reader.ExpectMarker("plate_big"))
        return false;
    // Everything is read into locals first and taken over after the checks, so a broken save
    // changes neither the cook's own fields nor gFoodPlan.
    const std::int32_t state = reader.ReadByte();
    const std::int32_t currentFood = reader.ReadInt();
    const std::int32_t elapsed = reader.ReadInt();
    std::array<std::uint8_t, kFoodCount> targets{};
    for (std::uint8_t& target : targets)
        target = reader.ReadByte();
    std::array<std::int32_t, kFoodCount> reserved{};
    std::array<std::int32_t, kFoodCount> made{};
    for (std::int32_t& count : reserved)
        count = reader.ReadInt();
    for (std::int32_t& count : made)
        count = reader.ReadInt();
    const std::int32_t product = reader.ReadInt();
    reader.ExpectMarker("plate_end");
    const bool countsValid = std::all_of(reserved.begin(), reserved.end(), [](std::int32_t n) { return n >= 0; }) &&
                             std::all_of(made.begin(), made.end(), [](std::int32_t n) { return n >= 0; });
    if (state > kCooking || currentFood < -1 || currentFood >= kFoodCount || elapsed < 0 || elapsed > kDishMs ||
        !countsValid)
        reader.Fail();
    if (reader.HasFailed())
        return false;
    mCookState = state;
    mCurrentFood = currentFood;
    mElapsed = elapsed;
    gFoodPlan = targets;
    mReserved = reserved;
    mMade = made;
    mProduct = product;
    // The kind is looked up and its clip table set again here, as Init does, because neither is
    // part of the saved fields.
    mCookProto = dynamic_cast<cCookProto*>(GetItemProto());
    if (mCookProto != nullptr)
        mSprite.SetClipTable(mCookProto->GetClips());
    return true;
}

void cCook::SaveLinks(cSaveWriter& writer) const {
    cItem::SaveLinks(writer);
    writer.WriteMarker("link_cook_beg");
    writer.WriteInt(static_cast<std::int32_t>(mRequests.size()));
    for (const cCookRequest& request : mRequests) {
        writer.WriteMarker("plate_req_beg");
        writer.WriteInt(request.food);
        writer.WriteByte(request.done);
        WriteObjectLink(writer, request.requester);
        writer.WriteMarker("plate_req_end");
    }
    WriteObjectLink(writer, mCurrentRequester);
    writer.WriteMarker("link_cook_end");
}

bool cCook::LoadLinks(cSaveReader& reader) {
    if (!cItem::LoadLinks(reader) || !reader.ExpectMarker("link_cook_beg"))
        return false;
    // A request takes at least its two markers, the food, the flag and the link.
    constexpr std::int32_t kSmallestRequest = 2 * 4 + 13 + 13 + 4 + 1 + 4;
    const std::int32_t count = reader.ReadCount(kSmallestRequest);
    std::vector<cCookRequest> requests;
    for (std::int32_t i = 0; i < count && !reader.HasFailed(); ++i) {
        cCookRequest request;
        reader.ExpectMarker("plate_req_beg");
        request.food = reader.ReadInt();
        request.done = reader.ReadByte();
        request.requester = ReadObjectLink(reader);
        reader.ExpectMarker("plate_req_end");
        // ChooseFood and FinishDish index their arrays with this number, so a bad one must fail
        // the load, as AddRequest keeps it out in play.
        if (!IsFood(request.food))
            reader.Fail();
        requests.push_back(request);
    }
    cObject* current = ReadObjectLink(reader);
    reader.ExpectMarker("link_cook_end");
    if (reader.HasFailed())
        return false;
    // The list and the current requester are replaced together, after everything has been read
    // without failure.
    mRequests = std::move(requests);
    mCurrentRequester = current;
    return true;
}

} // namespace Orvel

// Lets the nine customer kinds walk into an episode's cafe through its door and queue for a table,
// drawn as the level draws its scene, into a PNG after the given number of 10 ms updates.
//
//   customershow [--data FOLDER] [--episode N] [--ticks N] [--out FILE.png] [--pairs 1] [--thing NAME]
//
// The data folder is the working folder's, else the build's (--data names it).
// No waiter works here: the customers wait in the seat queue with their table wish. With
// "--pairs 1" they come two by two (each kind with the next), as the level's pairs do. With
// "--thing NAME" the first to look for a place waits at that thing instead (a full cafe's pair
// standing on its places), the others queue.
#include "engine/files/ImageFiles.h"
#include "engine/files/ImageLibImage.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/MemoryImage.h"
#include "engine/swtri/SpanRoutineTable.h"
#include "game/drivers/ProgramSupport.h"
#include "game/objects/GameRandom.h"
#include "game/services/GameGraphicsScope.h"
#include "game/services/GameHelpers.h"
#include "game/services/cImageCache.h"
#include "game/world/CharacterTypes.h"
#include "game/world/WorldObjectTypes.h"
#include "game/world/cAction.h"
#include "game/world/cCustomer.h"
#include "game/world/cCustomerLevel.h"
#include "game/world/cCustomerProto.h"
#include "game/world/cCustomerQueue.h"
#include "game/world/cEntrance.h"
#include "game/world/cGameData.h"
#include "game/world/cLevelServices.h"
#include "game/world/cScene.h"
#include "tools/common/ArgumentReader.h"
#include "tools/common/ToolHelp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Orvel;

constexpr std::string_view kHelp =
    "customershow: lets the nine customer kinds walk into an episode's cafe through its door\n"
    "and queue for a table, drawn as the level draws its scene, into a PNG after the given\n"
    "number of 10 ms updates; prints each customer's state and place. No waiter works here.\n"
    "\n"
    "usage: customershow [--data FOLDER] [--episode N] [--ticks N] [--out FILE.png]\n"
    "                    [--pairs 1] [--thing NAME]\n"
    "\n"
    "  --data FOLDER   the folder that holds the game's data (default: the working folder, else\n"
    "                  the build's, found from the program's own folder)\n"
    "  --episode N     the episode whose cafe they walk into (default 0)\n"
    "  --ticks N       the updates of 10 ms before the picture (default 3000)\n"
    "  --out FILE.png  the picture to write (default customers.png)\n"
    "  --pairs 1       they come two by two, as a level's pairs do\n"
    "  --thing NAME    the first to look for a place waits at that thing instead\n"
    "  --help          this text\n";

// The order counts. Guests come in from the front of this list, and GetKindIndex returns a name's
// place in it, so "beaver" is 0 and "sheep" is 8. The names also serve as prototype keys and, in
// upper case, as folder names.
constexpr const char* kKinds[] = {"beaver", "panda", "cat", "fox", "dog", "turtle", "bunny", "squirrel", "sheep"};

// Data paths as the game writes them ("DATA\ORDERS\x.tga") as the data folder holds them.
std::unique_ptr<Image> LoadPicture(const std::string& path) {
    // "DATA\ORDERS\x.tga" becomes "data/orders/x.tga". The lambda takes an unsigned char because
    // tolower is undefined for negative values, which a plain char may hold.
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    std::unique_ptr<ImageLib::Image> loaded = LoadImageFile(file);
    // The name as asked is tried first, then the same stem with .png, .jpg and .tga until one
    // loads. A name without a dot gets no second try.
    const std::size_t dot = file.find_last_of('.');
    for (const char* other : {".png", ".jpg", ".tga"})
        if (!loaded && dot != std::string::npos)
            loaded = LoadImageFile(file.substr(0, dot) + other);
    // The message gives the path as the game wrote it, not the changed one, and the caller gets a
    // null picture.
    if (!loaded) {
        std::fprintf(stderr, "missing picture %s\n", path.c_str());
        return nullptr;
    }
    auto image = std::make_unique<MemoryImage>();
    image->SetPixels(loaded->Pixels().data(), loaded->GetWidth(), loaded->GetHeight(), true);
    return image;
}

// The level as far as waiting customers need it: the door, the queues and the table action.
class QueueLevel final : public cLevelServices, public cCustomerLevel {
public:
    // One action stands for every table wish: FindAction, FindActionByOrder and GetTableAction all
    // hand out the address of mTable, so pointers got by different ways compare equal. It lives
    // inside the level, so the level must outlast whoever keeps such a pointer.
    QueueLevel() {
        mTable.name = "table";
        mTable.orderId = 0;
    }
    void RemoveTask(cObject&, TaskEnd) override {}
    void ScoreWish(cObject&, const cAction*) override {}
    void OnObjectServed(cObject&) override {}
    // Any name but "table" gives null, as do the getters for the other actions below, so a table
    // is the one wish this level can supply.
    cAction* FindAction(std::string_view name) override { return name == "table" ? &mTable : nullptr; }
    // The order number is ignored; the name alone decides.
    cAction* FindActionByOrder(std::int32_t, std::string_view name) override { return FindAction(name); }
    cAction* GetFoodBackAction() override { return nullptr; }
    cAction* GetBillAction(bool) override { return nullptr; }
    cAction* GetCleanAction() override { return nullptr; }
    cCook* GetCook() override { return nullptr; }
    cObject* GetKitchen() override { return nullptr; }
    bool IsStartDialogPending() const override { return false; }
    bool IsEndSequenceRunning() const override { return false; }
    bool IsMinigameOpen() const override { return false; }
    void TriggerTutorial(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const cAction*) override {}

    cEntrance* GetEntrance() override { return entrance; }
    cCustomerQueue& GetSeatQueue() override { return seatQueue; }
    cCustomerQueue& GetExitQueue() override { return exitQueue; }
    void AddCustomerInside(cCustomer& customer) override { mInside.push_back(&customer); }
    // Compares addresses; a customer that is not in the list leaves it as it was.
    void RemoveCustomerInside(cCustomer& customer) override { std::erase(mInside, &customer); }
    const std::vector<cCustomer*>& GetCustomersInside() const override { return mInside; }
    // There is never a free table, which is what keeps the guests standing in the seat queue.
    cObject* FindFreeTable(const cCustomer&) override { return nullptr; }
    // Null unless --thing named an object. Then it is that object until SendToThing has placed one
    // guest and clears the field.
    cObject* FindFreePlace(const cCustomer&) override { return thing; }
    void ChangeReservedTables(std::int32_t) override {}
    bool IsNobodyWaitingForTable() const override { return false; }
    bool IsClosing() const override { return false; }
    cAction* GetTableAction() override { return &mTable; }
    cAction* GetFoodAction() override { return nullptr; }
    cAction* GetKaraokeAction() override { return nullptr; }
    cAction* ChooseNextWish(cCustomer&, const cAction*, std::int32_t) override { return nullptr; }
    bool IsFoodReady(const cCustomer&, std::int32_t) override { return false; }
    bool HasKaraokeRoom(std::int32_t) override { return false; }
    std::int32_t GetSingingCount() const override { return 0; }
    void StartSong(cCustomer&) override {}
    void EndSong(cCustomer&) override {}
    std::int32_t GetCafeRating() const override { return 0; }
    // The search compares characters, not pointers, because one side is a string_view. "fox" gives
    // 3, an unknown kind -1.
    std::int32_t GetKindIndex(std::string_view name) const override {
        const auto found = std::find(std::begin(kKinds), std::end(kKinds), name);
        return found == std::end(kKinds) ? -1 : static_cast<std::int32_t>(found - std::begin(kKinds));
    }
    void CountAngryReaction() override {}
    void CountAngryDeparture(FloatPoint) override {}
    void ReportServedCustomer(std::int32_t, std::int32_t, std::int32_t, FloatPoint) override {}
    void ReportServedPair(std::int32_t, std::int32_t, std::int32_t, std::int32_t, FloatPoint) override {}
    void CountVeryHappyCustomer() override {}
    void ReportOrder(std::int32_t, std::int32_t, std::int32_t, FloatPoint) override {}
    void ReportFood(std::int32_t, std::int32_t, std::int32_t, FloatPoint) override {}
    void ReportDance(std::int32_t, FloatPoint) override {}
    // Hands the sum back unchanged, as this level keeps no account of its own.
    std::int32_t AddMinigameMoney(cCustomer&, std::int32_t money) override { return money; }
    void ShowCaption(const std::string&, FloatPoint) override {}
    void ShowHeartsCaption(const std::string&, FloatPoint) override {}
    void ShowDanceHeartCaption(const std::string&, FloatPoint) override {}
    void ShowReaction(Reaction, FloatPoint) override {}
    void PlaySound(std::string_view) override {}

    // Both pointers are borrowed from the scene, which owns the objects. They hold only while the
    // scene lives.
    cEntrance* entrance = nullptr;
    cObject* thing = nullptr;
    cCustomerQueue seatQueue;
    cCustomerQueue exitQueue;

private:
    cAction mTable;
    std::vector<cCustomer*> mInside;
};

// The first guest (with its partner) wishing in the seat queue is served its table wish as the
// waiter serves it; with no table free, the level gives it the thing to wait at.
void SendToThing(cScene& scene, QueueLevel& level) {
    // "First" means first in the object layer's order, which need not be the order in the queue.
    // The cast passes over objects of the layer that are not customers.
    for (const auto& object : scene.GetLayer(cScene::kObjectLayer)) {
        auto* customer = dynamic_cast<cCustomer*>(object.get());
        // Both conditions must hold: a guest still walking in has no wish to serve yet. If nobody
        // qualifies, level.thing stays set and the next update tries again.
        if (customer == nullptr || !customer->IsWishing() || !customer->IsInSeatQueue())
            continue;
        // The three calls go through a service in its order, and level.thing must still be set
        // while they run so that FindFreePlace can return it.
        customer->StartService(1, false);
        customer->OnServiceDone();
        customer->CompleteWish();
        // Cleared after one guest, so the others find no place and keep queueing, and the main
        // loop stops calling this function.
        level.thing = nullptr;
        return;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (Tools::HelpAsked(argc, argv))
        return Tools::PrintHelp(kHelp);
    std::optional<std::filesystem::path> named;
    std::string out = "customers.png";
    int episode = 0;
    long ticks = 3000;
    bool pairs = false;
    std::string thing;
    Orvel::Tools::ArgumentReader args(argc, argv);
    // An argument that none of the branches takes ends the run with the usage text, before any
    // data is read.
    while (args.Next()) {
        if (args.Value("--episode", episode) || args.Value("--ticks", ticks) || args.Value("--pairs", pairs) ||
            args.Value("--thing", thing))
            continue;
        // A path given with --out is made absolute at once, against the folder that is current
        // now. Entering the data folder comes later, and the picture is written last of all.
        if (const std::optional<std::string_view> folder = args.Value("--data"))
            named = std::filesystem::path(*folder);
        else if (const std::optional<std::string_view> file = args.Value("--out"))
            out = std::filesystem::absolute(*file).string();
        else
            return Tools::UsageError(kHelp);
    }
    if (!EnterGameData(named, argv[0], "customershow"))
        return 1;
    InitSpanRoutineTable();
    // A fixed seed starts the random numbers at the same point in each run, so pictures made with
    // the same options can be compared.
    gRandomSeed = 4711;
    // The cache gets its pictures through LoadPicture and is published globally before anything is
    // loaded. It is declared before the database, which is built on it, so it also outlives it.
    cImageCache cache(LoadPicture);
    gImageCache = &cache;
    RegisterWorldObjectTypes();
    RegisterCharacterTypes();
    auto database = std::make_unique<cGameData>(cache);
    gGameData = database.get();
    database->LoadCommon(0.0f, 1.0f);
    database->LoadEpisode(episode, true, 0.0f, 1.0f);
    // For "beaver" the path is "DATA\OBJECTS\BEAVER\beaver": the folder in upper case, the file as
    // listed. The prototype is stored under the plain kind name, the same name Spawn is given
    // below, so this loop has to run before the first guest comes.
    for (const char* kind : kKinds) {
        auto proto = std::make_unique<cCustomerProto>();
        std::string upper = kind;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        proto->Load("DATA\\OBJECTS\\" + upper + "\\" + kind, 0.0f, 1.0f);
        database->GetLevelProtos()[kind] = std::move(proto);
    }

    // Declared before the scene, so the early returns too destroy the scene first, while the level
    // it was given still exists.
    QueueLevel level;
    auto scene = std::make_unique<cScene>();
    scene->SetLevel(&level);
    // The episode's common path stem: the scene is loaded from it, and the queues read the file it
    // names with ".map" added.
    const std::string base = EpisodeFilePath(episode, "");
    if (!LoadScene(*scene, base, 0.0f, 1.0f)) {
        std::fprintf(stderr, "the scene of episode %d does not load\n", episode);
        return 1;
    }
    // The level's door is "entrance0"; older scenes named it "entrance".
    level.entrance = dynamic_cast<cEntrance*>(scene->FindObject("entrance0"));
    if (level.entrance == nullptr)
        level.entrance = dynamic_cast<cEntrance*>(scene->FindObject("entrance"));
    if (level.entrance == nullptr) {
        std::fprintf(stderr, "episode %d has no entrance\n", episode);
        return 1;
    }
    // The lookup runs only when --thing was given. An unknown name and an object that is not a
    // cObject both end up as null here and stop the run.
    if (!thing.empty() && (level.thing = dynamic_cast<cObject*>(scene->FindObject(thing))) == nullptr) {
        std::fprintf(stderr, "episode %d has no %s\n", episode, thing.c_str());
        return 1;
    }
    // Both queues read the same map file, each under its own name, and both are set up before the
    // first guest is spawned.
    level.seatQueue.SetMode(cCustomerQueue::kSeatQueue);
    level.seatQueue.Read(base + ".map", "seat_queue");
    level.exitQueue.SetMode(cCustomerQueue::kExitQueue);
    level.exitQueue.Read(base + ".map", "exit_queue");

    std::size_t spawned = 0;
    for (long tick = 0; tick < ticks; ++tick) {
        // One arrival every 250 updates, or 2.5 seconds, starting with update 0. Single guests
        // come at 0, 250 and so on up to 2000, so the default 3000 updates bring in all nine. In
        // pairs the last arrival is at 1000.
        if (tick % 250 == 0 && spawned < std::size(kKinds)) {
            const std::size_t count = pairs ? 2 : 1;
            // Alternates from one arrival to the next, not from one guest to the next: in pairs
            // spawned runs 0, 2, 4, which divided by 2 gives 0, 1, 2 and so true, false, true.
            // Both partners get the same side.
            const bool side = spawned / count % 2 == 0;
            cCustomer* first = nullptr;
            for (std::size_t seat = 0; seat < count; ++seat) {
                // The remainder matters for the fifth pair: with spawned at 8 the seats take kinds
                // 8 and 0, the sheep with a second beaver.
                const std::string kind = kKinds[(spawned + seat) % std::size(kKinds)];
                auto* customer = dynamic_cast<cCustomer*>(scene->Spawn(cObject::kTypeCustomer, kind, kind));
                if (customer == nullptr)
                    continue;
                // The scene was loaded before this guest existed, so its OnSceneLoaded is called
                // by hand, after the spawn info has been set.
                customer->SetSpawnInfo(static_cast<std::int32_t>(seat), 0.0f, side);
                customer->OnSceneLoaded();
                // Partners are linked both ways, and only when both were made. If the first is
                // missing, the second comes alone.
                if (seat == 0) {
                    first = customer;
                } else if (first != nullptr) {
                    first->SetPartner(customer);
                    customer->SetPartner(first);
                }
            }
            // Moves on by the number asked for, even if a spawn gave null, so the schedule goes on
            // to the next kinds. With pairs it ends at 10, not 9.
            spawned += count;
        }
        if (level.thing != nullptr)
            SendToThing(*scene, level);
        // Dead objects are purged last, once Update has finished with the scene's objects for this
        // round.
        scene->TickWaitTimers();
        scene->Update();
        scene->PurgeDeadObjects();
    }

    MemoryImage screen;
    screen.InitEmpty(1024, 768);
    Graphics graphics(&screen);
    {
        // The scope covers just the drawing; the block ends it before the pixels are read.
        const GameGraphicsScope scope(graphics);
        scene->SetView({0.0f, 525.0f}, {1024.0f, 768.0f}, 1024.0f / 1400.0f);
        scene->Draw();
    }

    // Despite its name, inside counts the guests standing in the seat queue, not those in the
    // level's list of customers inside.
    int waiting = 0;
    int inside = 0;
    for (const auto& object : scene->GetLayer(cScene::kObjectLayer))
        if (const auto* customer = dynamic_cast<const cCustomer*>(object.get())) {
            inside += customer->IsInSeatQueue() ? 1 : 0;
            waiting += customer->GetState() == cCustomer::kWishing ? 1 : 0;
            std::printf("%-9s state %2d at (%.0f, %.0f)\n", customer->GetSubType().c_str(), customer->GetState(),
                        customer->GetPosition().x, customer->GetPosition().y);
        }
    // The screen's buffer is made on the first drawing: with no picture drawn it is not there yet.
    const std::uint32_t* drawn = screen.GetPixels();
    // Copies all 1024 * 768 = 786432 pixels, so the size must match the one given to InitEmpty
    // above and to WritePngFile below.
    std::vector<std::uint32_t> pixels(drawn, drawn + 1024 * 768);
    const bool written = WritePngFile(out, 1024, 768, pixels);
    std::printf("episode %d after %ld updates: %zu customers came, %d in the seat queue, %d wishing; %s\n", episode,
                ticks, spawned, inside, waiting, written ? out.c_str() : "the picture could not be written");
    // Taken down in reverse: the scene goes while the database and the picture cache are still
    // published, then the database, and the cache pointer is cleared last.
    scene.reset();
    gGameData = nullptr;
    database.reset();
    gImageCache = nullptr;
    return written ? 0 : 1;
}

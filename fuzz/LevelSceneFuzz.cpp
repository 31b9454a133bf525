/*
 * Drives a scene loaded from arbitrary bytes through the calls that follow a load: grid rebuild,
 * path search, picks, one update and a purge. Sections of object type 0 become objects of the
 * small class below, which takes its fields from the ini section, resolves its owner once the
 * scene is loaded and blocks grid cells around itself. Each run changes the current directory and
 * the ini cache, both shared by the process, and resets them before it ends.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzInputFile.h"
#include "game/objects/IniReader.h"
#include "game/services/GameHelpers.h"
#include "game/world/SceneObjectFactory.h"
#include "game/world/cScene.h"

// One input is the map file and all four layer files of a scene: load it, block the walk grid
// under the objects, find a path across it and pick at a few points.
namespace {

class FuzzObject : public Orvel::cSceneObject {
public:
    void ReadIni(const std::string& file, const std::string& section) override {
        // The file's x is shifted left by 700 and y is taken as it stands, so x=700, y=500 gives
        // the position (0, 500).
        mPosition = {Orvel::ReadIniFloat(file, section, "x") - 700.0f, Orvel::ReadIniFloat(file, section, "y")};
        mSize = Orvel::ReadIniFloat(file, section, "size");
        mLevel = Orvel::ReadIniInt(file, section, "select_level");
        mOwnerName = Orvel::ReadIniString(file, section, "owner");
        SetFlag(kHidden, Orvel::ReadIniInt(file, section, "hidden") != 0);
    }
    void Init() override {}
    void OnSceneLoaded() override {
        // ReadIni keeps only the owner's name, because the object it names may be read later; with
        // an empty name mOwner stays null.
        if (!mOwnerName.empty())
            mOwner = GetScene()->FindObject(mOwnerName);
    }
    bool TickWaitTimer() override { return false; }
    void Update() override {}
    void DropDeadLinks() override {}
    void SetSoundsEnabled(bool) override {}
    void DrawTree(const Orvel::SceneColors&) override {}
    void DrawLate(const Orvel::SceneColors&) override {}
    void UpdateSortKey(Orvel::FloatPoint) override {}
    bool HitTest(Orvel::FloatPoint world, Orvel::FloatPoint) override {
        // A square with half side mSize, edges included. A negative size can't be hit, since fabs
        // never goes below zero.
        return std::fabs(world.x - mPosition.x) <= mSize && std::fabs(world.y - mPosition.y) <= mSize;
    }
    std::int32_t GetSelectLevel() const override { return mLevel; }
    cSceneObject* GetOwner() const override { return mOwner; }
    void BlockWalkGrid(Orvel::cTileMap& grid) override {
        // A diamond around the position; the fifth point repeats the first to close the outline.
        const Orvel::FloatPoint outline[5] = {{-mSize, 0}, {0, -mSize}, {mSize, 0}, {0, mSize}, {-mSize, 0}};
        grid.BlockPolygon(mPosition, outline, 1);
    }

private:
    Orvel::FloatPoint mPosition;
    float mSize = 0.0f;
    std::int32_t mLevel = 0;
    std::string mOwnerName;
    cSceneObject* mOwner = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs once per process, so type 0 is registered a single time however
    // many inputs follow.
    static const bool registered = [] {
        Orvel::RegisterSceneObjectType(0, [] { return std::make_unique<FuzzObject>(); });
        return true;
    }();
    static_cast<void>(registered);
    const Orvel::Fuzz::InputFile map("scene.map");
    if (!map.Write(data, size))
        return 0;
    const std::filesystem::path previous = std::filesystem::current_path();
    // The game opens its level files by relative name.
    std::filesystem::current_path(std::filesystem::path(map.Path()).parent_path());
    const std::string base = "scene";
    // Without options copy_file throws if the target exists, so the folder must not hold copies
    // from an earlier run.
    for (const char* extension : {".bk0", ".bk1", ".obj", ".frt"})
        std::filesystem::copy_file("scene.map", base + extension);
    // Each run reuses the same relative file names, so values cached from the previous input must
    // not answer for this one.
    Orvel::IniFileFreeCache();

    Orvel::cScene scene;
    if (scene.Load(base, 0.0f, 1.0f)) {
        scene.RebuildWalkGrid();
        scene.GetPathFinder().FindPath({-690.0f, 10.0f}, {690.0f, 1040.0f});
        for (float x : {-700.0f, 0.0f, 700.0f})
            scene.PickObject({x, 500.0f}, {1.0f, 1.0f});
        scene.Update();
        scene.PurgeDeadObjects();
    }
    Orvel::IniFileFreeCache();
    std::filesystem::current_path(previous);
    return 0;
}

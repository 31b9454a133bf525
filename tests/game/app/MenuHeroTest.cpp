#include <string>
#include <vector>

#include "FrontFixture.h"
#include "game/app/cMenuHero.h"
#include "game/objects/GameRandom.h"
#include "game/objects/IniReader.h"

namespace Orvel {
namespace {

class MenuHero : public Test::FrontFixture {
protected:
    // Clips of four frames over 40 ms (a pass is 4 ticks), or without pictures.
    void WriteHero(std::int32_t idle, std::int32_t idleDelta, std::int32_t action, std::int32_t actionDelta,
                   bool pictures) {
        mData.Write("data/images/menu/hero/strip.tga", Tga(8, 16));
        std::string ini = "[param]\nx=100\ny=200\nidle_time=" + std::to_string(idle) +
                          "\nidle_time_delta=" + std::to_string(idleDelta) + "\naction_time=" + std::to_string(action) +
                          "\naction_time_delta=" + std::to_string(actionDelta) + "\n";
        for (const char* clip : {"idle", "action_in", "action"}) {
            ini += std::string("[") + clip + "]\n";
            if (pictures)
                ini += "name=data\\images\\menu\\hero\\strip.tga\n";
            ini += "frames=4\ntime=40\n";
        }
        mData.Write("data/images/menu/hero/hero_menu.ini", ini);
        // The INI reader keeps the files it read.
        IniFileFreeCache();
    }
    // The state after each tick.
    std::string Run(cMenuHero& hero, int ticks) {
        std::string states;
        for (int i = 0; i < ticks; ++i) {
            hero.Update();
            states += static_cast<char>('0' + hero.GetState());
        }
        return states;
    }
};

TEST_F(MenuHero, PhasesWaitForTheEndOfAPass) {
    struct Case {
        const char* what;
        std::int32_t idle, idleDelta, action, actionDelta;
        bool pictures;
        std::string states;
    };
    const Case cases[] = {
        // A pass is 4 ticks: the idle time 0 still waits for the end of the idle pass, the action
        // of 50 ms for the second pass after it started.
        {"whole passes", 0, 0, 50, 0, true, "000111122222222333300001"},
        // Countdowns that run out inside a pass wait for its end.
        {"inside a pass", 30, 0, 20, 0, true, "00011112222333300"},
        // A clip without a picture never ends a pass: the figure (which draws nothing) idles.
        {"no pictures", 0, 0, 0, 0, false, "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHero(c.idle, c.idleDelta, c.action, c.actionDelta, c.pictures);
        cMenuHero hero;
        gRandomSeed = 1;
        hero.Load();
        EXPECT_EQ(hero.GetState(), cMenuHero::kIdle);
        EXPECT_EQ(hero.GetCountdown(), c.idle);
        EXPECT_EQ(hero.GetSprite().GetClip() != nullptr && hero.GetSprite().GetClip()->image != nullptr, c.pictures);
        EXPECT_EQ(Run(hero, static_cast<int>(c.states.size())), c.states);
    }
}

TEST_F(MenuHero, RandomPartsComeFromTheGamesGenerator) {
    WriteHero(1000, 2000, 500, 800, false);
    cMenuHero hero;
    gRandomSeed = 12345;
    const std::int32_t expected = 1000 + RandomBelow(2000);
    gRandomSeed = 12345;
    hero.Load();
    EXPECT_EQ(hero.GetCountdown(), expected);
}

} // namespace
} // namespace Orvel

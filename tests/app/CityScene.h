// The driving scene as the garage hands over to it, built in-process for the app's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "driving/GameManager.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryPrefBackend.h"

namespace rs::test {

// The city with the save holding `saved`, one frame in: the mission of "SeciliGorev" is shown
// and guided to.
class CityScene {
public:
    static constexpr double frame = 1.0 / 60.0;

    explicit CityScene(std::vector<PrefEntry> saved = {})
        : capture(log),
          game(options(), log, std::make_unique<MemoryPrefBackend>(std::move(saved))) {
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        EXPECT_TRUE(game.start(error)) << error;
        EXPECT_TRUE(game.runtime().loadScene(Game::drivingScene, error)) << error;
        game.runtime().step(frame);
        manager = game.runtime().activeScene()->findObjectOfType<GameManager>();
    }
    static GameOptions options() {
        GameOptions o;
        o.culture = "en-US";
        return o;
    }

    Log log;
    // What the scene logged from its start on.
    LogCapture capture;
    Game game;
    GameManager* manager = nullptr;
};

}  // namespace rs::test

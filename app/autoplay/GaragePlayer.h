// Garage player: a whole game's visit back to the garage, through its controls: the cheapest
// vehicle the money buys, a paint colour, an exhaust and a plate in the modify mode.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rs {

class Game;

class GaragePlayer {
public:
    // What the player tells the bot: a line for each step, and each price paid as the garage's
    // price label showed it.
    struct Report {
        std::function<void(const std::string&)> event;
        std::function<void(long long)> paid;
    };

    static constexpr const char* plate = "RS 2025";

    GaragePlayer(Game& game, Report report);

    // One frame of shopping; true once the modify mode is closed again with all of it done.
    bool play();

private:
    // A step is retried every frame until it is done; it may ask for seconds to pass first.
    struct Step {
        std::function<bool()> run;
        double thenWait = 0;
    };

    bool click(const std::string& path);
    bool buy(const std::string& what);
    bool chooseVehicle();
    bool browse();

    Game& game_;
    Report report_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    double waitUntil_ = 0;
    int target_ = 0;
};

}  // namespace rs

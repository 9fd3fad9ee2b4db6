// City player: plays missions in one driving scene, frame by frame, through the controls: the
// drive to the slot, the park button, the task, the trailer's pick-up and delivery, the finish
// panel, and the fuel station on the way when the tank runs low.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/Driver.h"
#include "app/autoplay/RoutePlanner.h"
#include "app/autoplay/TaskPlayer.h"
#include "platform/core/Types.h"

namespace rs {

class Game;
class GameManager;
class RouteGuide;
class Scene;
class SceneObject;
class VehicleController;

class CityPlayer {
public:
    struct Completion {
        int mission;
        MissionKind kind;
        double seconds;
        // The fee as the finish panel counted it up.
        long long fee;
    };
    // What the player tells the bot: a line for each event, progress that is no event (metres
    // gained, fuel flowing), each mission completed, and the money the screens showed paid in
    // (the advert bonus) or out (fuel, as the money panel shows it: "-N"), and each advert
    // watched for a refill of an empty tank.
    struct Report {
        std::function<void(const std::string&)> event;
        std::function<void()> progressed;
        std::function<void(const Completion&)> completed;
        std::function<void(long long)> bonus = [](long long) {};
        std::function<void(long long)> fuelPaid = [](long long) {};
        std::function<void()> refilled = [] {};
    };

    // Below this share of a full tank the player drives to the fuel station (unless told
    // otherwise); it stands at the pump until the gauge passes the other.
    static constexpr float refuelBelow = 0.3f;
    static constexpr float refuelTo = 0.9f;

    CityPlayer(Game& game, Scene& scene, float cruiseKmh, Report report,
               float refuelAt = refuelBelow);
    ~CityPlayer();

    // Whether the scene has a vehicle to drive, a route guide and a controller.
    bool ready() const { return driver_ != nullptr; }
    // One frame of play; after a completion it takes the finish panel's advert bonus first when
    // `bonus` holds, then continues with the next mission only while `goOn` holds.
    void play(bool goOn, bool bonus = false);
    // The finish panel stands with its fee counted up (and the bonus taken, if it was asked
    // for): the mission is over and nothing more is pressed there.
    bool finished() const { return finishSeen_ && !wantsBonus_; }

    const std::string& where() const { return where_; }
    // The last frame was played on the road: driving, turning, backing or standing at the pump,
    // not behind the black cover, a panel or a paused screen.
    bool onTheRoad() const { return onTheRoad_; }
    Vec3 position() const;

private:
    enum class Phase {
        // To the slot on the guide's route, or on the player's own where the guide's leads back
        // past a trailer or from the fuel station.
        Drive,
        ToStation,
        AtPump,
        // A trailer stands in the lane behind its slot: the player passes it, stops ahead of the
        // slot and backs in, presses the park button and backs on onto the drawbar.
        PassTrailer,
        BackIntoSlot,
        Hitch,
        // With the trailer, on the player's own route, which never turns round.
        Tow,
    };

    void beginMission();
    // `ownWay`: on the player's own route, leaving ahead (from the fuel station).
    void planApproach(bool ownWay = false);
    void ownRouteTo(Vec3 goal, Vec3 arriveAlong);
    void drive();
    void followGuide();
    void pressPark();
    bool lowOnFuel() const;
    void headForStation();
    void toStation();
    void atPump();
    void passTrailer();
    void hitch();
    void finish(bool goOn, bool bonus);
    void takeBonus();
    void refillTheTank();
    void watchFuelCharge();
    void handlePausedScreens();
    const SceneObject* openPanel() const;
    void playTask(const SceneObject& panel);
    float fuel() const;
    void say(const std::string& line) { report_.event(line); }

    Game& game_;
    Report report_;
    float cruiseKmh_;
    float refuelAt_;
    GameManager* manager_ = nullptr;
    VehicleController* car_ = nullptr;
    RouteGuide* guide_ = nullptr;
    std::unique_ptr<Driver> driver_;
    std::optional<RoutePlanner> planner_;
    const SceneObject* station_ = nullptr;

    std::string where_ = "city";
    int mission_ = 0;
    MissionKind kind_ = MissionKind::Battery;
    Phase phase_ = Phase::Drive;
    double missionStart_ = 0;
    double driven_ = 0;
    Vec3 lastPosition_;
    bool parkWasShown_ = false;
    bool finishSeen_ = false;
    // The bonus was asked for and has not been paid yet.
    bool wantsBonus_ = false;
    // When the advert (the bonus, or the refill) may be asked for again.
    double askAgainAt_ = 0;
    int bonusAsks_ = 0;
    // The out-of-fuel panel's advert: asks so far, and the gauge when it ran dry.
    int refillAsks_ = 0;
    float dryGauge_ = 0;
    std::string lastCharge_;
    bool ownRoute_ = false;
    bool onTheRoad_ = false;
    // The last trailer was left behind the vehicle at its checkpoint.
    bool trailerBehind_ = false;
    bool pickedUp_ = false;
    bool missedDrawbar_ = false;
    // The fuel station asked for money the player does not have: no more visits this mission.
    bool cannotPay_ = false;
    std::vector<Vec3> guideRoute_;
    float bestRemaining_ = 0;
    float lastFuel_ = 0;
    std::unique_ptr<TaskPlayer> task_;
};

}  // namespace rs

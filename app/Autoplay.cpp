// Autoplay: the garage's mission pick, then the drive to the slot on the route guide's waypoints.
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/RouteFollower.h"
#include "driving/GameManager.h"
#include "platform/input/Controls.h"
#include "platform/nav/RouteGuide.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {

// Plays the game frame by frame: runAutoplay steps the runtime, then lets the bot look at the
// active scene and press controls, until the bot returns an exit code. The bot goes from the
// garage to the mission list, waits for the city to load, and drives there. On the road the route
// follower turns the guide's waypoints into throttle, brake and steering demands, which become
// held or pulsed buttons. Each printed event, and each gain along the route, restarts the clock
// that ends a stuck run.
constexpr double frameTime = 1.0 / 60.0;
// Seconds without progress after which the bot gives up. They are counted in frames of 1/60 s,
// which is game time while the game runs, so a game paused for good ends the run as well.
constexpr double patience = 300;
// Route metres the bot has to gain on its best so far for that to count as progress.
constexpr float progressStep = 1.0f;
// The wheel is left alone while it is this close to where the bot wants it, in degrees.
constexpr float steerTolerance = 1.0f;

constexpr const char* playButton = "Canvas/PlayBtn";
constexpr const char* gasPedal = "Canvas/SurusPanel/Gaz";
constexpr const char* brakePedal = "Canvas/SurusPanel/Fren";
constexpr const char* steerLeft = "Canvas/SurusPanel/Dugmeler/Sol";
constexpr const char* steerRight = "Canvas/SurusPanel/Dugmeler/Sag";
constexpr const char* startEngine = "Canvas/SurusPanel/StartE";
constexpr const char* blackCover = "Canvas/SiyahEkran";
constexpr const char* parkButton = "Canvas/ParkEt";

// A path that is not in the scene counts as not shown: without the cover the bot drives at once,
// and without the park button it never parks.
bool shown(const Scene& scene, const char* path) {
    SceneObject* object = scene.find(path);
    return object != nullptr && object->activeInHierarchy();
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A control the bot keeps pressed across frames, pressed and let go through the controls layer.
class Held {
public:
    explicit Held(const char* path) : path_(path) {}

    // Calls the controls layer only on a change, so it can be called every frame. A hold that is
    // not answered leaves down_ false: it is tried again on the next call, and nothing is released
    // that was not held.
    void set(Controls& controls, bool down) {
        if (down && !down_) {
            down_ = controls.hold(path_).answered();
        } else if (!down && down_) {
            controls.release(path_);
            down_ = false;
        }
    }
    // A pedal worked in pulses: over a run of frames it is down for `share` of them.
    void pulse(Controls& controls, float share) {
        // Shares add up, and each whole one is paid with one pressed frame. A share of 0.75 runs
        // 0.75, 1.5, 1.25, 1.0, so the pedal is up for one frame and down for three, and the count
        // is back at 0.
        owed_ += share;
        bool down = owed_ >= 1;
        if (down) {
            owed_ -= 1;
        }
        set(controls, down);
    }

private:
    const char* path_;
    bool down_ = false;
    float owed_ = 0;
};

}  // namespace

class Autoplay::Bot {
public:
    Bot(Game& game, const AutoplayOptions& options, std::ostream& out)
        : game_(game), options_(options), out_(out) {
        // The standard fixes the generator's sequence but not the distribution's, so a seed gives
        // the same speed only with the same standard library.
        std::mt19937_64 random(options.seed);
        cruiseKmh_ = std::uniform_real_distribution<float>(44, 52)(random);
    }

    // Gives no value while the run goes on. The stop reason is read before the scene is used, and
    // done_ before the patience test, so a finished run is not reported as stuck.
    std::optional<int> afterFrame() {
        if (const auto& reason = game_.runtime().stopReason()) {
            out_ << "autoplay: the run ended: " << *reason << "\n";
            return 1;
        }
        Scene* scene = game_.runtime().activeScene();
        if (scene != nullptr && scene->buildIndex() == Game::drivingScene) {
            inCity(*scene);
        } else {
            onTheRoad_ = false;
            inGarage();
        }
        if (done_) {
            return 0;
        }
        if (game_.runtime().unscaledTime() - lastProgress_ > patience) {
            out_ << where_ << ": no progress for 5 minutes of game time" << position()
                 << "; last event: " << lastEvent_ << "\n";
            return 1;
        }
        return std::nullopt;
    }

    bool onTheRoad() const { return onTheRoad_; }

private:
    enum class Stage { Garage, MissionList, Loading, Driving };

    void event(const std::string& what) {
        out_ << where_ << ": " << what << "\n";
        lastEvent_ = what;
        progressed();
    }
    void progressed() { lastProgress_ = game_.runtime().unscaledTime(); }

    std::string position() const {
        if (car_ == nullptr) {
            return " in the garage";
        }
        Vec3 p = car_->object().worldPosition();
        return " at (" + oneDecimal(p.x) + ", " + oneDecimal(p.y) + ", " + oneDecimal(p.z) + ")";
    }

    // The highest open mission, as the garage's list shows it.
    void inGarage() {
        Controls& controls = game_.controls();
        // A press that is not answered leaves the stage as it is, so the same button is tried
        // again on the next frame.
        if (stage_ == Stage::Garage && controls.click(playButton).answered()) {
            // The number becomes part of a button's path, so it is kept within the list: a saved
            // value equal to missionCount gives missionCount - 1, the last mission.
            mission_ = std::clamp(game_.prefs().getInt(keys::KilitliGorev), 0, missionCount - 1);
            stage_ = Stage::MissionList;
            event("opens the mission list; missions 0 to " + std::to_string(mission_) +
                  " are open");
        } else if (stage_ == Stage::MissionList) {
            std::string button = "Canvas/MissionPanel/Missions/Mission" + std::to_string(mission_);
            if (controls.click(button).answered()) {
                // No branch here handles Loading, so the bot presses nothing more until the
                // driving scene is active.
                stage_ = Stage::Loading;
                event("picks mission " + std::to_string(mission_));
            }
        }
    }

    void inCity(Scene& scene) {
        Controls& controls = game_.controls();
        // Runs only on the first frame in the city. The mission number is read back from the save
        // instead of relying on the bot's own pick, and it labels the events that follow.
        if (stage_ != Stage::Driving) {
            stage_ = Stage::Driving;
            GameManager* manager = scene.findObjectOfType<GameManager>();
            car_ = manager == nullptr ? nullptr : manager->aracBileseni();
            guide_ = manager == nullptr ? nullptr : manager->routeGuide;
            mission_ = game_.prefs().getInt(keys::SeciliGorev);
            where_ = "mission " + std::to_string(mission_);
            startedAt_ = game_.runtime().time();
            if (car_ != nullptr) {
                // Without this starting point the first frame would add the way from
                // lastPosition_'s initial value to the distance driven.
                lastPosition_ = car_->object().worldPosition();
                follower_ = RouteFollower(followerSettings(*car_));
            }
            event("in the city with vehicle " +
                  std::to_string(game_.prefs().getInt(keys::SeciliArac)));
        }
        // With no car or no guide nothing counts as progress any more, so afterFrame ends the run
        // when the patience is used up.
        if (car_ == nullptr || guide_ == nullptr) {
            return;
        }
        Vec3 at = car_->object().worldPosition();
        // Only movement on the ground plane counts, not height: a frame that moves the car 3 m in
        // x and 4 m in z adds 5 m.
        driven_ += std::hypot(at.x - lastPosition_.x, at.z - lastPosition_.z);
        lastPosition_ = at;

        // While the cover is up the bot touches no control; a button it already holds stays held.
        onTheRoad_ = !shown(scene, blackCover);
        if (!onTheRoad_) {
            return;
        }
        if (shown(scene, parkButton)) {
            park();
            return;
        }
        // Tried on every frame of driving, so the engine is started again whenever its button
        // answers.
        if (controls.click(startEngine).answered()) {
            event("starts the engine");
        }
        followRoute();
    }

    RouteFollower::Settings followerSettings(VehicleController& car) const {
        RouteFollower::Settings settings;
        settings.cruiseKmh = cruiseKmh_;
        settings.maxSteerDegrees = car.tuning.maxSteerAngle;
        settings.wheelbase = car.tuning.wheelbase;
        return settings;
    }

    void followRoute() {
        Controls& controls = game_.controls();
        const std::vector<Vec3>& route = guide_->route();
        if (route.empty()) {
            // With no route the car is kept on the full brake until the guide has one. This is not
            // progress, so waiting too long ends the run.
            gas_.set(controls, false);
            brake_.set(controls, true);
            return;
        }
        // Compared by value with the bot's own copy. A new route needs a new best: if 100 m were
        // kept from the old one, a new route of 250 m would show no progress until less than 99 m
        // remained.
        if (route != route_) {
            route_ = route;
            follower_.setRoute(route_, route_.back());
            bestRemaining_ = guide_->remainingMetres();
            event("follows a route of " + oneDecimal(guide_->remainingMetres()) + " m to the slot");
        }
        // The best moves only by more than a whole step, so slow gains still add up: from 200 m,
        // 199.5 changes nothing and 198.9 counts.
        if (guide_->remainingMetres() < bestRemaining_ - progressStep) {
            bestRemaining_ = guide_->remainingMetres();
            progressed();
        }

        Quat turn = car_->object().worldRotation();
        // The car's heading is its local z axis turned into world space.
        DriveDemand demand = follower_.drive(car_->object().worldPosition(), turn.rotate({0, 0, 1}),
                                             car_->speedKmh());
        gas_.pulse(controls, demand.throttle);
        brake_.pulse(controls, demand.brake);
        // The demand is a fraction of the car's largest steering angle: 0.5 with a maximum of 30
        // asks for 15 degrees.
        steer(demand.steer * car_->tuning.maxSteerAngle);
    }

    // The touch buttons turn the wheel while held and let it come back when released, so the bot
    // holds the side it wants the wheel to go to until the wheel is there.
    void steer(float wantDegrees) {
        Controls& controls = game_.controls();
        VehicleDynamics* dynamics = car_->dynamics();
        float now = dynamics == nullptr ? 0 : dynamics->steerAngle();
        // At most one side is held. For a wanted 10 degrees, right is held at 8, neither at 9.5,
        // and left at 11.5. Without the tolerance the bot would switch sides at the smallest
        // difference.
        bool right = wantDegrees > now + steerTolerance;
        bool left = wantDegrees < now - steerTolerance;
        left_.set(controls, left);
        right_.set(controls, right);
    }

    void park() {
        Controls& controls = game_.controls();
        // A held button stays down until it is released, so all four are let go before the run is
        // reported.
        gas_.set(controls, false);
        brake_.set(controls, false);
        left_.set(controls, false);
        right_.set(controls, false);
        ++played_;
        event("parked in the slot after " + oneDecimal(game_.runtime().time() - startedAt_) +
              " s of game time, " + std::to_string(static_cast<long>(std::lround(driven_))) +
              " m driven");
        // Changed only after the parking event, so that line still carries the mission's name.
        where_ = "autoplay";
        if (played_ < options_.missions) {
            event(std::to_string(played_) + " of " + std::to_string(options_.missions) +
                  " missions played; in this build a mission ends at the park button");
        }
        done_ = true;
    }

    // The game and the stream are held by reference and must outlive the bot; the options are
    // copied.
    Game& game_;
    AutoplayOptions options_;
    std::ostream& out_;
    float cruiseKmh_ = 48;

    Stage stage_ = Stage::Garage;
    std::string where_ = "garage";
    std::string lastEvent_ = "started";
    double lastProgress_ = 0;
    int mission_ = 0;
    int played_ = 0;
    bool done_ = false;
    bool onTheRoad_ = false;

    // Not owned. Both are null until the first frame in the city, and stay null if the scene has
    // no GameManager.
    VehicleController* car_ = nullptr;
    RouteGuide* guide_ = nullptr;
    RouteFollower follower_;
    std::vector<Vec3> route_;
    // The fewest metres left so far on the current route, the mark that progress is measured
    // against.
    float bestRemaining_ = 0;
    double startedAt_ = 0;
    double driven_ = 0;
    Vec3 lastPosition_;

    Held gas_{gasPedal};
    Held brake_{brakePedal};
    Held left_{steerLeft};
    Held right_{steerRight};
};

Autoplay::Autoplay(Game& game, const AutoplayOptions& options, std::ostream& out)
    : bot_(std::make_unique<Bot>(game, options, out)) {}

// Defaulted here, where Bot is a complete type, because destroying the unique_ptr needs its full
// definition.
Autoplay::~Autoplay() = default;

std::optional<int> Autoplay::afterFrame() {
    return bot_->afterFrame();
}

bool Autoplay::onTheRoad() const {
    return bot_->onTheRoad();
}

int runAutoplay(Game& game, const AutoplayOptions& options, std::ostream& out) {
    Autoplay bot(game, options, out);
    for (;;) {
        // Each step gets the same frame length, not a measured one, so the game time that passes
        // does not depend on how fast the machine runs the loop.
        game.runtime().step(frameTime);
        if (std::optional<int> code = bot.afterFrame()) {
            return *code;
        }
    }
}

}  // namespace rs

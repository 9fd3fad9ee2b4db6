// Autoplay: the garage's mission pick, then mission after mission in the city: the drive, the
// park button, the task, the finish panel, and the fuel station on the way when the tank runs low.
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/autoplay/Driver.h"
#include "app/autoplay/PanelControls.h"
#include "app/autoplay/TaskPlayer.h"
#include "driving/GameManager.h"
#include "platform/input/Controls.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {

constexpr double frameTime = 1.0 / 60.0;
// Seconds without progress after which the bot gives up. They are counted in frames of 1/60 s,
// which is game time while the game runs, so a game paused for good ends the run as well.
constexpr double patience = 300;
// Route metres the bot has to gain on its best so far for that to count as progress.
constexpr float progressStep = 1.0f;

constexpr const char* playButton = "Canvas/PlayBtn";

bool shown(const SceneObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The bot's lines group thousands with commas in every culture, so a run reads the same anywhere.
std::string grouped(long long value) {
    static const NumberFormat format("en-US");
    return format.grouped(value);
}

// The mission message the park button puts up names the task.
std::optional<MissionKind> kindFromMessage(const SceneObject* message) {
    auto* label = message == nullptr ? nullptr : message->getComponent<Text>();
    if (label == nullptr) {
        return std::nullopt;
    }
    struct Said {
        const char* text;
        MissionKind kind;
    };
    static constexpr Said messages[] = {{"Fill vehicle battery!", MissionKind::Battery},
                                        {"Change tires!", MissionKind::Tyre},
                                        {"Tow the vehicle!", MissionKind::Tow},
                                        {"Refuel the vehicle!", MissionKind::Refuel},
                                        {"Take car trailer!", MissionKind::Trailer}};
    for (const Said& said : messages) {
        if (label->text == said.text) {
            return said.kind;
        }
    }
    return std::nullopt;
}

class Bot {
public:
    Bot(Game& game, const AutoplayOptions& options, std::ostream& out)
        : game_(game), options_(options), out_(out) {
        Random random(options.seed);
        cruiseKmh_ = static_cast<float>(44 + 8 * random.unit());
    }

    int run() {
        for (;;) {
            game_.runtime().step(frameTime);
            if (const auto& reason = game_.runtime().stopReason()) {
                out_ << "autoplay: the run ended: " << *reason << "\n";
                return 1;
            }
            Scene* scene = game_.runtime().activeScene();
            if (scene != nullptr && scene->buildIndex() == Game::drivingScene) {
                inCity(*scene);
            } else {
                inGarage();
            }
            if (completed_ >= options_.missions) {
                out_ << "autoplay: " << completed_ << (completed_ == 1 ? " mission" : " missions")
                     << " complete in " << oneDecimal(game_.runtime().time() - runStart_)
                     << " s of game time: fees " << grouped(fees_) << ", money "
                     << grouped(game_.prefs().getInt(keys::Para)) << "\n";
                return 0;
            }
            if (game_.runtime().unscaledTime() - lastProgress_ > patience) {
                out_ << where_ << ": no progress for 5 minutes of game time" << position()
                     << "; last event: " << lastEvent_ << "\n";
                return 1;
            }
        }
    }

private:
    enum class Stage { Garage, MissionList, Loading, City };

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
        if (stage_ == Stage::Garage && controls.click(playButton).answered()) {
            mission_ = std::clamp(game_.prefs().getInt(keys::KilitliGorev), 0, missionCount - 1);
            stage_ = Stage::MissionList;
            event("opens the mission list; missions 0 to " + std::to_string(mission_) +
                  " are open");
        } else if (stage_ == Stage::MissionList) {
            std::string button = "Canvas/MissionPanel/Missions/Mission" + std::to_string(mission_);
            if (controls.click(button).answered()) {
                stage_ = Stage::Loading;
                event("picks mission " + std::to_string(mission_));
            }
        }
    }

    // A driving scene the bot has not played in yet: the garage's pick, or the fresh scene that
    // follows the last mission.
    void enterCity(Scene& scene) {
        stage_ = Stage::City;
        scene_ = &scene;
        manager_ = scene.findObjectOfType<GameManager>();
        car_ = manager_ == nullptr ? nullptr : manager_->aracBileseni();
        guide_ = manager_ == nullptr ? nullptr : manager_->routeGuide;
        driver_.reset();
        task_.reset();
        route_.clear();
        if (manager_ == nullptr || car_ == nullptr || guide_ == nullptr) {
            event("finds no vehicle to drive in the city");
            return;
        }
        if (completed_ == 0) {
            runStart_ = game_.runtime().time();
        }
        driver_ = std::make_unique<Driver>(game_.controls(), game_.runtime().registry(),
                                           *manager_->SurusPanel, *car_,
                                           scene.findObjectOfType<RoadNetwork>(), cruiseKmh_,
                                           [this](const std::string& line) { event(line); });
        beginMission();
        event("in the city with vehicle " + std::to_string(game_.prefs().getInt(keys::SeciliArac)));
    }

    void beginMission() {
        mission_ = game_.prefs().getInt(keys::SeciliGorev);
        where_ = "mission " + std::to_string(mission_);
        missionStart_ = game_.runtime().time();
        lastPosition_ = car_->object().worldPosition();
        driven_ = 0;
        kind_.reset();
        parkWasShown_ = shown(manager_->ParkEt);
        finishSeen_ = false;
    }

    void inCity(Scene& scene) {
        if (&scene != scene_) {
            enterCity(scene);
        }
        if (driver_ == nullptr) {
            return;
        }
        Vec3 at = car_->object().worldPosition();
        driven_ += std::hypot(at.x - lastPosition_.x, at.z - lastPosition_.z);
        lastPosition_ = at;

        if (shown(manager_->FinishPanel)) {
            finish();
            return;
        }
        if (const SceneObject* panel = openPanel()) {
            playTask(*panel);
            return;
        }
        if (task_ != nullptr) {
            task_->stop(game_.controls());
            task_.reset();
        }
        if (shown(manager_->SiyahEkran)) {
            driver_->hold();
            return;
        }
        bool park = shown(manager_->ParkEt);
        bool parkAppeared = park && !parkWasShown_;
        parkWasShown_ = park;
        if (parkAppeared) {
            pressPark();
            return;
        }
        followGuide();
    }

    void followGuide() {
        const std::vector<Vec3>& route = guide_->route();
        if (route.empty()) {
            driver_->hold();
            return;
        }
        if (route != route_) {
            route_ = route;
            event("follows a route of " + oneDecimal(guide_->remainingMetres()) + " m to the slot");
            driver_->setRoute(route_, route_.back());
            bestRemaining_ = guide_->remainingMetres();
        }
        if (guide_->remainingMetres() < bestRemaining_ - progressStep) {
            bestRemaining_ = guide_->remainingMetres();
            progressed();
        }
        driver_->drive(static_cast<float>(frameTime));
    }

    void pressPark() {
        driver_->letGo();
        event("parked in the slot after " + oneDecimal(game_.runtime().time() - missionStart_) +
              " s of game time, " + std::to_string(static_cast<long>(std::lround(driven_))) +
              " m driven");
        if (game_.controls().click(manager_->ParkEt->path()).answered() && !kind_) {
            kind_ = kindFromMessage(manager_->GorevYazi);
            if (kind_) {
                event(std::string("presses the park button: a ") + kindWord(*kind_) + " mission");
            }
        }
    }

    // The task panel copy under the panel holder, once the park button has opened it.
    const SceneObject* openPanel() const {
        const SceneObject* holder = manager_->GorevPanelKonum;
        if (!shown(holder)) {
            return nullptr;
        }
        for (const auto& child : holder->children()) {
            if (child->activeInHierarchy() && !child->removalPending()) {
                return child.get();
            }
        }
        return nullptr;
    }

    void playTask(const SceneObject& panel) {
        if (task_ == nullptr) {
            if (!kind_ || (task_ = taskPlayerFor(*kind_)) == nullptr) {
                return;
            }
        }
        TaskPlayer::Context context{game_.controls(), game_.runtime().registry(), panel,
                                    [this](const std::string& line) { event(line); }};
        task_->play(context);
    }

    // The fee counts up on the finish panel; once it stands, the bot reads it and continues.
    void finish() {
        driver_->letGo();
        auto* bonus = manager_->ReklamliOdulText;
        if (finishSeen_ || bonus == nullptr || bonus->text.empty()) {
            return;
        }
        finishSeen_ = true;
        int fee = game_.prefs().getInt(keys::UcretTam);
        fees_ += fee;
        ++completed_;
        out_ << where_ << " (" << (kind_ ? kindWord(*kind_) : "unknown") << ") complete after "
             << oneDecimal(game_.runtime().time() - missionStart_) << " s of game time: fee "
             << grouped(fee) << ", money " << grouped(game_.prefs().getInt(keys::Para)) << "\n";
        lastEvent_ = "completed the mission";
        progressed();
        if (completed_ >= options_.missions) {
            return;
        }
        std::string next = findControl(*manager_->FinishPanel, game_.runtime().registry(),
                                       "GameManager.NextLevel");
        if (!next.empty() && game_.controls().click(next).answered()) {
            beginMission();
            route_.clear();
            event("continues with the next mission");
        }
    }

    Game& game_;
    AutoplayOptions options_;
    std::ostream& out_;
    float cruiseKmh_ = 48;

    Stage stage_ = Stage::Garage;
    std::string where_ = "garage";
    std::string lastEvent_ = "started";
    double lastProgress_ = 0;
    int mission_ = 0;
    int completed_ = 0;
    long long fees_ = 0;
    double runStart_ = 0;

    Scene* scene_ = nullptr;
    GameManager* manager_ = nullptr;
    VehicleController* car_ = nullptr;
    RouteGuide* guide_ = nullptr;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<TaskPlayer> task_;

    std::optional<MissionKind> kind_;
    double missionStart_ = 0;
    double driven_ = 0;
    Vec3 lastPosition_;
    bool parkWasShown_ = false;
    bool finishSeen_ = false;
    std::vector<Vec3> route_;
    float bestRemaining_ = 0;
};

}  // namespace

int runAutoplay(Game& game, const AutoplayOptions& options, std::ostream& out) {
    return Bot(game, options, out).run();
}

}  // namespace rs

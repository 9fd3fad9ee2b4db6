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
#include "app/autoplay/CityPlayer.h"
#include "app/autoplay/LineText.h"
#include "app/autoplay/TaskPlayer.h"
#include "platform/input/Controls.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {

constexpr double frameTime = 1.0 / 60.0;
// Seconds without progress after which the bot gives up. They are counted in frames of 1/60 s,
// which is game time while the game runs, so a game paused for good ends the run as well.
constexpr double patience = 300;

constexpr const char* playButton = "Canvas/PlayBtn";
constexpr const char* consentRefusal = "ConsentForm/NoConsent";

}  // namespace

class Autoplay::Bot {
public:
    Bot(Game& game, const AutoplayOptions& options, std::ostream& out)
        : game_(game), options_(options), out_(out) {
        Random random(options.seed);
        cruiseKmh_ = static_cast<float>(44 + 8 * random.unit());
    }

    std::optional<int> afterFrame() {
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
                 << " complete in " << decimals(game_.runtime().time() - runStart_, 1)
                 << " s of game time: fees " << money(fees_) << ", money "
                 << money(game_.prefs().getInt(keys::Para)) << "\n";
            return 0;
        }
        if (game_.runtime().unscaledTime() - lastProgress_ > patience) {
            out_ << where() << ": no progress for 5 minutes of game time" << position()
                 << "; last event: " << lastEvent_ << "\n";
            return 1;
        }
        return std::nullopt;
    }

    bool onTheRoad() const {
        Scene* scene = game_.runtime().activeScene();
        return city_ != nullptr && scene == scene_ && city_->onTheRoad();
    }

private:
    enum class Stage { Garage, MissionList, Loading };

    void event(const std::string& what) {
        out_ << where() << ": " << what << "\n";
        lastEvent_ = what;
        progressed();
    }
    void progressed() { lastProgress_ = game_.runtime().unscaledTime(); }

    std::string where() const { return city_ != nullptr ? city_->where() : "garage"; }

    std::string position() const {
        if (city_ == nullptr || !city_->ready()) {
            return " in the garage";
        }
        Vec3 p = city_->position();
        return " at (" + decimals(p.x, 1) + ", " + decimals(p.y, 1) + ", " + decimals(p.z, 1) + ")";
    }

    // The highest open mission, as the garage's list shows it, once the consent form a first
    // launch asks first is answered: it lies over the whole garage until then.
    void inGarage() {
        Controls& controls = game_.controls();
        if (controls.click(consentRefusal).answered()) {
            event("answers the consent form");
        } else if (stage_ == Stage::Garage && controls.click(playButton).answered()) {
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
    void inCity(Scene& scene) {
        if (&scene != scene_) {
            scene_ = &scene;
            if (completed_ == 0) {
                runStart_ = game_.runtime().time();
            }
            city_.reset();
            city_ = std::make_unique<CityPlayer>(
                game_, scene, cruiseKmh_,
                CityPlayer::Report{[this](const std::string& line) { event(line); },
                                   [this] { progressed(); },
                                   [this](const CityPlayer::Completion& done) { complete(done); }});
            event(city_->ready() ? "in the city with vehicle " +
                                       std::to_string(game_.prefs().getInt(keys::SeciliArac))
                                 : "finds no vehicle to drive in the city");
        }
        city_->play(completed_ < options_.missions);
    }

    void complete(const CityPlayer::Completion& done) {
        int fee = game_.prefs().getInt(keys::UcretTam);
        fees_ += fee;
        ++completed_;
        out_ << "mission " << done.mission << " (" << kindWord(done.kind) << ") complete after "
             << decimals(done.seconds, 1) << " s of game time: fee " << money(fee) << ", money "
             << money(game_.prefs().getInt(keys::Para)) << "\n";
        lastEvent_ = "completed mission " + std::to_string(done.mission);
        progressed();
    }

    Game& game_;
    AutoplayOptions options_;
    std::ostream& out_;
    float cruiseKmh_ = 48;

    Stage stage_ = Stage::Garage;
    std::string lastEvent_ = "started";
    double lastProgress_ = 0;
    int mission_ = 0;
    int completed_ = 0;
    long long fees_ = 0;
    double runStart_ = 0;

    Scene* scene_ = nullptr;
    std::unique_ptr<CityPlayer> city_;
};

Autoplay::Autoplay(Game& game, const AutoplayOptions& options, std::ostream& out)
    : bot_(std::make_unique<Bot>(game, options, out)) {}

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
        game.runtime().step(frameTime);
        if (std::optional<int> code = bot.afterFrame()) {
            return *code;
        }
    }
}

}  // namespace rs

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
#include "app/autoplay/GaragePlayer.h"
#include "app/autoplay/LineText.h"
#include "app/autoplay/PanelControls.h"
#include "app/autoplay/TaskPlayer.h"
#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {

constexpr double frameTime = 1.0 / 60.0;
// Seconds without progress after which the bot gives up. They are counted in frames of 1/60 s,
// which is game time while the game runs, so a game paused for good ends the run as well.
constexpr double patience = 300;

constexpr const char* playButton = "Canvas/PlayBtn";
constexpr const char* moneyLabel = "Canvas/Header/ParaText";
// The whole game's missions: the 25 in order, mission 24's follow-up, one more after the garage.
constexpr int followUp = missionCount + 1;
constexpr int wholeGame = missionCount + 2;
// A whole game burns about half a tank in one scene: it tops up below this, so the fuel station
// has its part in the run too.
constexpr float wholeGameRefuelBelow = 0.7f;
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
        if (whole_ && completed_ >= wholeGame && city_ != nullptr && city_->finished()) {
            return summary();
        }
        if (!whole_ && completed_ >= options_.missions && city_ != nullptr && city_->finished()) {
            out_ << "autoplay: " << completed_ << (completed_ == 1 ? " mission" : " missions")
                 << " complete in " << decimals(game_.runtime().time() - runStart_, 1)
                 << " s of game time: fees " << money(fees_) << ", " << advertRewards()
                 << ", money " << money(game_.prefs().getInt(keys::Para)) << "\n";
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
    enum class Stage { Garage, Shopping, MissionList, Loading };

    // The whole game's money as the screens showed it, against the store.
    int summary() {
        long long counted = startMoney_ + fees_ + bonuses_ - fuel_ - purchases_;
        int stored = game_.prefs().getInt(keys::Para);
        out_ << "autoplay: the whole game, " << completed_ << " missions in "
             << decimals(game_.runtime().time() - runStart_, 1) << " s of game time: money "
             << money(startMoney_) << " + fees " << money(fees_) << " + bonuses " << money(bonuses_)
             << " - fuel " << money(fuel_) << " - purchases " << money(purchases_) << " = "
             << money(counted) << " (" << advertRewards() << "); the store holds " << money(stored)
             << (counted == stored ? "\n" : ": they disagree\n");
        return counted == stored ? 0 : 1;
    }

    // The adverts watched for a reward: the finish panel's bonuses and the refills of an empty
    // tank.
    std::string advertRewards() const {
        return "advert rewards: " + std::to_string(bonusesTaken_) +
               (bonusesTaken_ == 1 ? " bonus" : " bonuses") + " of " + money(bonuses_) + ", " +
               std::to_string(refills_) + (refills_ == 1 ? " refill" : " refills");
    }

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
        if (Scene* scene = game_.runtime().activeScene(); scene != scene_) {
            scene_ = scene;
            garageVisit();
        }
        if (controls.click(consentRefusal).answered()) {
            event("answers the consent form");
            return;
        }
        if (stage_ == Stage::Shopping) {
            if (!shopping_->play()) {
                return;
            }
            shopping_.reset();
            stage_ = Stage::Garage;
        }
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

    // The first visit reads the money the game starts with; a whole game's return after the
    // follow-up goes shopping before the last mission.
    void garageVisit() {
        city_.reset();
        stage_ = Stage::Garage;
        if (!startRead_) {
            startRead_ = true;
            SceneObject* label = scene_ == nullptr ? nullptr : scene_->find(moneyLabel);
            startMoney_ = label == nullptr ? game_.prefs().getInt(keys::Para)
                                           : shownNumber(label->getComponent<Text>());
        } else if (whole_) {
            stage_ = Stage::Shopping;
            shopping_ = std::make_unique<GaragePlayer>(
                game_, GaragePlayer::Report{[this](const std::string& line) { event(line); },
                                            [this](long long price) { purchases_ += price; }});
            event("back in the garage with " + money(game_.prefs().getInt(keys::Para)));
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
                CityPlayer::Report{
                    [this](const std::string& line) { event(line); }, [this] { progressed(); },
                    [this](const CityPlayer::Completion& done) { complete(done); },
                    [this](long long bonus) {
                        bonuses_ += bonus;
                        ++bonusesTaken_;
                    },
                    [this](long long paid) { fuel_ += paid; }, [this] { ++refills_; }},
                whole_ ? wholeGameRefuelBelow : CityPlayer::refuelBelow);
            event(city_->ready() ? "in the city with vehicle " +
                                       std::to_string(game_.prefs().getInt(keys::SeciliArac))
                                 : "finds no vehicle to drive in the city");
        }
        // Every second mission's bonus is taken.
        if (!whole_) {
            city_->play(completed_ < options_.missions, completed_ % 2 == 1);
            return;
        }
        // The 25 chain on, the last one into the follow-up's fresh scene, and from the
        // follow-up's finish panel the bot goes back to the garage.
        city_->play(completed_ < followUp, completed_ % 2 == 1);
        if (completed_ == followUp && city_->finished() && !leaving_) {
            const SceneObject* panel = game_.runtime().activeScene()->find("Canvas/FinishPanel");
            std::string garage = panel == nullptr
                                     ? std::string()
                                     : findControl(*panel, game_.runtime().registry(),
                                                   "GameManager.SahneGonder", OpArg{0});
            if (!garage.empty() && game_.controls().click(garage).answered()) {
                leaving_ = true;
                event("goes back to the garage");
            }
        }
    }

    void complete(const CityPlayer::Completion& done) {
        long long fee = whole_ ? done.fee : game_.prefs().getInt(keys::UcretTam);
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
    // All 25 missions asked for: the whole game, from the first one to the shopping after them.
    bool whole_ = options_.missions == missionCount;

    Stage stage_ = Stage::Garage;
    std::string lastEvent_ = "started";
    double lastProgress_ = 0;
    int mission_ = 0;
    int completed_ = 0;
    long long fees_ = 0;
    double runStart_ = 0;
    bool startRead_ = false;
    long long startMoney_ = 0;
    long long bonuses_ = 0;
    int bonusesTaken_ = 0;
    int refills_ = 0;
    long long fuel_ = 0;
    long long purchases_ = 0;
    bool leaving_ = false;
    std::unique_ptr<GaragePlayer> shopping_;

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

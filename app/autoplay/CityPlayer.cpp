// City player: what is on screen decides each frame (a paused screen, the finish panel, a task
// panel, the park button), then the phase of the mission drives on.
#include "app/autoplay/CityPlayer.h"

#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "app/autoplay/Flat.h"
#include "app/autoplay/LineText.h"
#include "app/autoplay/PanelControls.h"
#include "driving/BenzinManager.h"
#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "platform/core/Scene.h"
#include "platform/input/Controls.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"

namespace rs {

using namespace flat;

namespace {

constexpr float frameTime = 1.0f / 60.0f;
// Metres of the route the player has to gain on its best so far for that to count as progress.
constexpr float progressStep = 1.0f;
// With a trailer the player keeps to this, so the trailer follows round the corners.
constexpr float towingKmh = 28;
// Passing a trailer that stands behind its slot, in metres along the slot's way: the slot's line
// is left this far before the trailer, the oncoming lane beside it is kept from this far before
// the trailer to this far past the slot, and the player stops this far past the slot, straight on
// its line for the last stretch, to back in.
constexpr float leaveLine = 25;
constexpr float oncomingLane = 5.5f;
constexpr float passFrom = -11, passTo = 3;
constexpr float stopAhead = 24, straightBeforeStop = 6;
// Backing onto the trailer, the vehicle's hitch point aims this far past the drawbar's eye (m).
constexpr float pastTheEye = 0.3f;
// The fuel station is driven into from the street this far before its pump; the player stops
// this far on past the pump's middle and this far nearer the street (m).
constexpr float stationEntry = 13;
constexpr float pumpOn = 1, pumpNearer = 0.5f;
// Seconds an advert (the bonus, the refill) is given to pay before it is asked for again, and
// the asks after which the bot gives it up (the network may fail every request).
constexpr double advertRetrySeconds = 1;
constexpr int advertAsksAtMost = 5;

bool shown(const SceneObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

MissionKind kindOf(const GorevManager* mission) {
    if (mission == nullptr) {
        return MissionKind::Battery;
    }
    switch (mission->HangiPanel) {
        case GorevManager::Paneller::Aku:
            return MissionKind::Battery;
        case GorevManager::Paneller::Lastik:
            return MissionKind::Tyre;
        case GorevManager::Paneller::Cekici:
            return MissionKind::Tow;
        case GorevManager::Paneller::Yakit:
            return MissionKind::Refuel;
        case GorevManager::Paneller::AracCek:
            return MissionKind::Trailer;
    }
    return MissionKind::Battery;
}

Vec3 along(Vec3 from, Vec3 way, float metres) {
    return shifted(from, scaled(unit(of(way)), metres));
}

}  // namespace

CityPlayer::CityPlayer(Game& game, Scene& scene, float cruiseKmh, Report report, float refuelAt)
    : game_(game), report_(std::move(report)), cruiseKmh_(cruiseKmh), refuelAt_(refuelAt) {
    manager_ = scene.findObjectOfType<GameManager>();
    car_ = manager_ == nullptr ? nullptr : manager_->aracBileseni();
    guide_ = manager_ == nullptr ? nullptr : manager_->routeGuide;
    if (car_ == nullptr || guide_ == nullptr || manager_->SurusPanel == nullptr) {
        return;
    }
    auto* roads = scene.findObjectOfType<RoadNetwork>();
    if (roads != nullptr) {
        planner_.emplace(*roads);
    }
    if (auto* pump = scene.findObjectOfType<BenzinManager>()) {
        station_ = &pump->object();
    }
    driver_ = std::make_unique<Driver>(
        game.controls(), game.runtime().registry(), *manager_->SurusPanel, *car_,
        planner_ ? &*planner_ : nullptr, cruiseKmh, [this](const std::string& line) { say(line); });
    beginMission();
}

CityPlayer::~CityPlayer() = default;

Vec3 CityPlayer::position() const {
    return car_ == nullptr ? Vec3{} : car_->object().worldPosition();
}

float CityPlayer::fuel() const {
    return manager_->BenzinCircle == nullptr ? 1.0f : manager_->BenzinCircle->fillAmount();
}

void CityPlayer::beginMission() {
    mission_ = game_.prefs().getInt(keys::SeciliGorev);
    where_ = "mission " + std::to_string(mission_);
    kind_ = kindOf(manager_->gorevManager);
    missionStart_ = game_.runtime().time();
    lastPosition_ = position();
    driven_ = 0;
    parkWasShown_ = shown(manager_->ParkEt);
    finishSeen_ = false;
    wantsBonus_ = false;
    askAgainAt_ = 0;
    bonusAsks_ = 0;
    pickedUp_ = false;
    missedDrawbar_ = false;
    cannotPay_ = false;
    planApproach();
}

// Where the guide's route cannot be taken as it comes, the player plans its own.
void CityPlayer::planApproach(bool ownWay) {
    ownRoute_ = false;
    guideRoute_.clear();
    driver_->setCruise(cruiseKmh_);
    phase_ = Phase::Drive;
    GorevManager* mission = manager_->gorevManager;
    if (mission == nullptr || !planner_) {
        return;
    }
    if (kind_ == MissionKind::Trailer && !pickedUp_ && manager_->truckTrailer != nullptr) {
        passTrailer();
    } else if (kind_ == MissionKind::Trailer && pickedUp_ && mission->SonrakiCP != nullptr) {
        driver_->setCruise(std::min(cruiseKmh_, towingKmh));
        phase_ = Phase::Tow;
        ownRouteTo(mission->SonrakiCP->worldPosition(),
                   facing(mission->SonrakiCP->worldRotation()));
    } else if (trailerBehind_ || ownWay) {
        ownRouteTo(mission->object().worldPosition(), facing(mission->object().worldRotation()));
    }
}

void CityPlayer::ownRouteTo(Vec3 goal, Vec3 arriveAlong) {
    std::vector<Vec3> route =
        planner_->ahead(position(), facing(car_->object().worldRotation()), goal, arriveAlong);
    if (route.empty()) {
        say("finds no way on ahead; follows the route guide");
        return;
    }
    ownRoute_ = true;
    driver_->setRoute(route, goal);
    bestRemaining_ = driver_->remaining();
    say("follows its own route of " + decimals(driver_->remaining(), 1) +
        " m, never turning round");
}

void CityPlayer::play(bool goOn, bool bonus) {
    onTheRoad_ = false;
    if (driver_ == nullptr) {
        return;
    }
    watchFuelCharge();
    Vec3 at = position();
    driven_ += std::hypot(at.x - lastPosition_.x, at.z - lastPosition_.z);
    lastPosition_ = at;

    if (shown(manager_->FinishPanel)) {
        finish(goOn, bonus);
        return;
    }
    if (shown(manager_->GameOverPanel) || shown(manager_->BenzinOverPanel) ||
        shown(manager_->ReklamPanel)) {
        handlePausedScreens();
        return;
    }
    if (const SceneObject* panel = openPanel()) {
        driver_->letGo();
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
    onTheRoad_ = true;
    if (parkAppeared) {
        pressPark();
        return;
    }
    switch (phase_) {
        case Phase::Drive:
        case Phase::Tow:
            drive();
            break;
        case Phase::ToStation:
            toStation();
            break;
        case Phase::AtPump:
            atPump();
            break;
        case Phase::PassTrailer:
            if (lowOnFuel()) {
                headForStation();
            } else if (driver_->drive(frameTime)) {
                phase_ = Phase::BackIntoSlot;
                say("stops ahead of the slot to back into it");
            }
            break;
        case Phase::BackIntoSlot:
            driver_->backTo(manager_->gorevManager->object().worldPosition(),
                            facing(manager_->gorevManager->object().worldRotation()));
            break;
        case Phase::Hitch:
            hitch();
            break;
    }
    if (driver_->remaining() < bestRemaining_ - progressStep) {
        bestRemaining_ = driver_->remaining();
        report_.progressed();
    }
}

void CityPlayer::drive() {
    if (phase_ == Phase::Drive && lowOnFuel()) {
        headForStation();
        return;
    }
    if (ownRoute_) {
        driver_->drive(frameTime);
    } else {
        followGuide();
    }
}

void CityPlayer::followGuide() {
    const std::vector<Vec3>& route = guide_->route();
    if (route.empty()) {
        driver_->hold();
        return;
    }
    if (route != guideRoute_) {
        guideRoute_ = route;
        say("follows a route of " + decimals(guide_->remainingMetres(), 1) + " m to the slot");
        driver_->setRoute(guideRoute_, guideRoute_.back());
        bestRemaining_ = driver_->remaining();
    }
    driver_->drive(frameTime);
}

void CityPlayer::pressPark() {
    driver_->letGo();
    bool checkpoint = kind_ == MissionKind::Trailer && pickedUp_;
    say(std::string(checkpoint ? "parked at the checkpoint after " : "parked in the slot after ") +
        decimals(game_.runtime().time() - missionStart_, 1) + " s of game time, " +
        std::to_string(static_cast<long>(std::lround(driven_))) + " m driven");
    if (!game_.controls().click(manager_->ParkEt->path()).answered()) {
        return;
    }
    trailerBehind_ = false;
    if (kind_ != MissionKind::Trailer) {
        say(std::string("presses the park button: a ") + kindWord(kind_) + " mission");
    } else if (!checkpoint) {
        phase_ = Phase::Hitch;
        say("presses the park button: a trailer mission; backs onto the trailer's drawbar");
    }
}

bool CityPlayer::lowOnFuel() const {
    return station_ != nullptr && planner_ && !cannotPay_ && fuel() < refuelAt_;
}

// Into the fuel station off the street, along it with the station on the right, to stop over the
// pump volume's middle.
void CityPlayer::headForStation() {
    auto* volume = station_->getComponent<TriggerVolume>();
    Quat turn = station_->worldRotation();
    Vec3 centre =
        station_->worldPosition() + turn.rotate(volume == nullptr ? Vec3{} : volume->center);
    Vec3 size = volume == nullptr ? Vec3{1, 1, 1} : volume->size;
    Vec3 length = turn.rotate(size.x >= size.z ? Vec3{1, 0, 0} : Vec3{0, 0, 1});
    Flat off = between(planner_->onCentreLine(centre), centre);
    Flat way = unit(of(length));
    if (dot(rightOf(way), off) < 0) {
        way = scaled(way, -1);
    }
    Vec3 wayOn{way.x, 0, way.z};
    Vec3 entry = planner_->onCentreLine(along(centre, wayOn, -stationEntry));
    Vec3 stop = shifted(along(centre, wayOn, pumpOn), scaled(unit(off), -pumpNearer));
    std::vector<Vec3> route =
        planner_->ahead(position(), facing(car_->object().worldRotation()), entry, wayOn);
    if (route.empty()) {
        return;
    }
    route.push_back(stop);
    phase_ = Phase::ToStation;
    driver_->setRoute(route, stop);
    bestRemaining_ = driver_->remaining();
    lastFuel_ = fuel();
    say("drives to the fuel station with the gauge at " + decimals(fuel(), 2));
}

void CityPlayer::toStation() {
    if (driver_->drive(frameTime)) {
        phase_ = Phase::AtPump;
        say("stops at the pump");
    }
}

void CityPlayer::atPump() {
    driver_->hold();
    if (fuel() > lastFuel_) {
        report_.progressed();
    }
    lastFuel_ = fuel();
    if (fuel() > refuelTo) {
        say("fills up to " + decimals(fuel(), 2));
        planApproach(true);
    }
}

void CityPlayer::passTrailer() {
    SceneObject& slot = manager_->gorevManager->object();
    Vec3 at = slot.worldPosition();
    Vec3 way = facing(slot.worldRotation());
    Flat w = unit(of(way));
    Flat left = scaled(rightOf(w), -1);
    Vec3 trailer = manager_->truckTrailer->object().worldPosition();
    float behind = dot(between(at, trailer), w);
    Vec3 before = along(at, way, behind - leaveLine);
    std::vector<Vec3> route = planner_->ahead(position(), facing(car_->object().worldRotation()),
                                              planner_->onCentreLine(before), way);
    if (route.empty()) {
        say("finds no way to the trailer's slot");
        return;
    }
    std::vector<Vec3> path = driver_->lanePath(route, before);
    path.push_back(shifted(along(at, way, behind + passFrom), scaled(left, oncomingLane)));
    path.push_back(shifted(along(at, way, passTo), scaled(left, oncomingLane)));
    path.push_back(along(at, way, stopAhead - straightBeforeStop));
    path.push_back(along(at, way, stopAhead));
    driver_->setPath(path);
    bestRemaining_ = driver_->remaining();
    phase_ = Phase::PassTrailer;
    say("drives past the trailer behind the slot, " + decimals(driver_->remaining(), 1) + " m");
}

void CityPlayer::hitch() {
    TrailerCoupling* trailer = manager_->truckTrailer;
    if (trailer == nullptr) {
        return;
    }
    if (trailer->hitched()) {
        pickedUp_ = true;
        say("hitches the trailer");
        planApproach();
        return;
    }
    SceneObject& slot = manager_->gorevManager->object();
    Vec3 way = facing(slot.worldRotation());
    const SceneObject& body = trailer->object();
    Vec3 eye = body.worldPosition() + body.worldRotation().rotate(trailer->hitchPoint);
    // The vehicle's centre where its hitch point is a little past the drawbar's eye.
    Vec3 stop = along(eye, way, -car_->hitchPoint.z - pastTheEye);
    if (driver_->backTo(stop, way) && !missedDrawbar_) {
        missedDrawbar_ = true;
        say("misses the drawbar");
    }
}

// The fee counts up on the finish panel; once it stands, the mission is done. The advert bonus
// answers from then on: it pays the fee again, and the panel shows twice the fee and "Taken".
void CityPlayer::finish(bool goOn, bool bonus) {
    driver_->letGo();
    auto* bonusText = manager_->ReklamliOdulText;
    if (!finishSeen_) {
        if (bonusText == nullptr || bonusText->text.empty()) {
            return;
        }
        finishSeen_ = true;
        wantsBonus_ = bonus;
        trailerBehind_ = kind_ == MissionKind::Trailer;
        report_.completed({mission_, kind_, game_.runtime().time() - missionStart_,
                           shownNumber(manager_->FParaText)});
        return;
    }
    if (wantsBonus_) {
        takeBonus();
        return;
    }
    if (!goOn) {
        return;
    }
    std::string next =
        findControl(*manager_->FinishPanel, game_.runtime().registry(), "GameManager.NextLevel");
    if (!next.empty() && game_.controls().click(next).answered()) {
        say("continues with the next mission");
        beginMission();
    }
}

void CityPlayer::takeBonus() {
    if (manager_->ReklamliOdulText->text == "Taken") {
        wantsBonus_ = false;
        long long twice = shownNumber(manager_->FParaText);
        long long fee = game_.prefs().getInt(keys::UcretTam);
        say("takes the advert bonus: the panel shows " + money(twice) + ", twice the fee");
        report_.bonus(twice - fee);
        return;
    }
    // An advert that failed to load shows nothing; the slot loads again, so the bot asks again.
    double now = game_.runtime().unscaledTime();
    if (now < askAgainAt_) {
        return;
    }
    if (bonusAsks_ == advertAsksAtMost) {
        wantsBonus_ = false;
        say("no advert came after " + std::to_string(bonusAsks_) +
            " asks; goes on without the bonus");
        return;
    }
    std::string advert = findControl(*manager_->FinishPanel, game_.runtime().registry(),
                                     "reklamkontrol.ShowRewardedAd");
    if (!advert.empty() && game_.controls().click(advert).answered()) {
        say(bonusAsks_ == 0 ? "watches the advert for the bonus"
                            : "no advert came; asks for the bonus again");
        askAgainAt_ = now + advertRetrySeconds;
        ++bonusAsks_;
    }
}

// The advert refills the gauge and leaves the game paused under the panel: once the gauge stands
// above where it ran dry, the panel's resume goes on. An advert that does not come is asked for
// again a few times; then the bot waits, and the stuck rule ends the run.
void CityPlayer::refillTheTank() {
    const ComponentRegistry& registry = game_.runtime().registry();
    const float gauge = manager_->BenzinCircle->fillAmount();
    if (refillAsks_ > 0 && gauge > dryGauge_) {
        std::string resume =
            findControl(*manager_->BenzinOverPanel, registry, "GameManager.ZamanDur", OpArg{1.0f});
        if (!resume.empty() && game_.controls().click(resume).answered()) {
            say("the advert refilled the tank to " + decimals(gauge, 2) + "; drives on");
            report_.refilled();
            refillAsks_ = 0;
        }
        return;
    }
    double now = game_.runtime().unscaledTime();
    if (refillAsks_ == advertAsksAtMost || (refillAsks_ > 0 && now < askAgainAt_)) {
        return;
    }
    std::string refill =
        findControl(*manager_->BenzinOverPanel, registry, "reklamkontrol.ShowRewardedAd");
    if (!refill.empty() && game_.controls().click(refill).answered()) {
        say(refillAsks_ == 0 ? "out of fuel: watches the advert for a refill"
                             : "out of fuel: no advert came; asks for the refill again");
        if (refillAsks_ == 0) {
            dryGauge_ = gauge;
        }
        askAgainAt_ = now + advertRetrySeconds;
        ++refillAsks_;
    }
}

// The money panel shows what leaving the pump cost, "-N", for a few seconds.
void CityPlayer::watchFuelCharge() {
    const Text* charge = manager_->GiderText;
    std::string now = charge == nullptr ? std::string() : charge->text;
    if (now != lastCharge_ && !now.empty() && now.front() == '-') {
        long long paid = shownNumber(charge);
        say("pays " + money(paid) + " for the fuel");
        report_.fuelPaid(paid);
    }
    lastCharge_ = now;
}

void CityPlayer::handlePausedScreens() {
    driver_->letGo();
    Controls& controls = game_.controls();
    const ComponentRegistry& registry = game_.runtime().registry();
    if (shown(manager_->GameOverPanel)) {
        std::string retry =
            findControl(*manager_->GameOverPanel, registry, "GameManager.SahneGonder", OpArg{1});
        if (!retry.empty() && controls.click(retry).answered()) {
            say("the mission failed; plays it again");
        }
        return;
    }
    if (shown(manager_->BenzinOverPanel)) {
        refillTheTank();
        return;
    }
    std::string resume =
        findControl(*manager_->ReklamPanel, registry, "GameManager.ZamanDur", OpArg{1.0f});
    if (!resume.empty() && controls.click(resume).answered()) {
        say("has no money for fuel; drives on");
        cannotPay_ = true;
        planApproach(true);
    }
}

// The task panel copy under the panel holder, once the park button has opened it.
const SceneObject* CityPlayer::openPanel() const {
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

void CityPlayer::playTask(const SceneObject& panel) {
    if (task_ == nullptr && (task_ = taskPlayerFor(kind_)) == nullptr) {
        return;
    }
    TaskPlayer::Context context{game_.controls(), game_.runtime().registry(), panel,
                                [this](const std::string& line) { say(line); }};
    task_->play(context);
}

}  // namespace rs

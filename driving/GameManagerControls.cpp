// Driving-scene controller: the fuel gauge, the speed fix, the engine buttons, the gear mode, the
// horn and the control mode, and what the vehicle package asks of the scene.
#include <optional>

#include "driving/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Checked.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "state/Keys.h"

namespace rs {

namespace {

constexpr float fuelPerFrame = 0.000008f;
constexpr float lowFuel = 0.2f;
constexpr float emptyFuel = 0.11f;
constexpr float refillFuel = 0.9f;

// Below this the stop-engine button shows: the vehicle stands.
constexpr float standingKmh = 0.5f;
constexpr int speedFixFloor = 30;
constexpr int speedFixSkipped = 25;

constexpr Color white{1, 1, 1, 1};
constexpr Color green{0, 1, 0, 1};

}  // namespace

// Counts frames, not seconds, as the gauge always has: a paused game with the throttle open
// and the engine running drains too.
void GameManager::drainFuel() {
    VehicleController* motor = aracBileseni();
    if (!GazAcik || motor == nullptr || !motor->engineRunning()) {
        return;
    }
    BenzinCircle->setFillAmount(BenzinCircle->fillAmount() - fuelPerFrame);
    if (BenzinCircle->fillAmount() <= lowFuel) {
        BenzinCircle->color = BenzinRenk;
    }
    if (BenzinCircle->fillAmount() <= emptyFuel) {
        prefs().setInt(keys::HangiOdul, 1);
        StartStop(true);
        BenzinOverPanel->setActive(true);
        if (reklam != nullptr) {
            reklam->showBanner();
        }
        runtime().setTimeScale(0);
    }
}

void GameManager::holdSpeed() {
    if (!HisSabitMi) {
        return;
    }
    VehicleController* motor = aracBileseni();
    if (motor == nullptr) {
        return;
    }
    if (static_cast<double>(motor->speedKmh()) < HizLimit - 1.0) {
        prefs().setFloat(keys::GazBas, 1);
        GazAcik = true;
    } else {
        prefs().setFloat(keys::GazBas, 0);
    }
}

void GameManager::showStopButton() {
    VehicleController* motor = aracBileseni();
    if (motor == nullptr || !motor->engineRunning()) {
        return;
    }
    StopE->setActive(motor->speedKmh() <= standingKmh);
}

void GameManager::BenzinAzalt(bool i) {
    if (BenzinCircle->fillAmount() == 0) {
        BenzinOverPanel->setActive(true);
        runtime().setTimeScale(0);
        return;
    }
    GazAcik = i;
}

void GameManager::BenzinEkle() {
    BenzinCircle->setFillAmount(refillFuel);
    BenzinCircle->color = BeyazBenzinRenk;
}

void GameManager::HizSabitle() {
    HisSabitMi = !HisSabitMi;
    BenzinAzalt(HisSabitMi);
    if (HisSabitMi) {
        HizSabitImg->color = green;
        HizSabitOnay->color = green;
    } else {
        HizSabitImg->color = white;
        HizSabitOnay->color = BenzinRenk;
    }
}

void GameManager::HizSabitFalse() {
    HisSabitMi = false;
}

// While the speed fix is on, the driving buttons take the throttle it wrote for them.
std::optional<float> GameManager::throttleOverride() {
    if (!HisSabitMi) {
        return std::nullopt;
    }
    return prefs().getFloat(keys::GazBas);
}

// A driver who brakes takes over from the speed fix, as drivers expect of a cruise control.
void GameManager::brakePressed() {
    HizSabitFalse();
}

SceneObject* GameManager::releaseButton() {
    return DorseBtn;
}

bool GameManager::finishPanelShown() {
    return FinishPanel->activeInHierarchy();
}

// A target the other steps took below 30 stays there: only targets of 30 and up move.
void GameManager::HizlimKont(int i) {
    if (HizLimit >= speedFixFloor) {
        HizLimit += i;
        if (HizLimit == speedFixSkipped) {
            HizLimit = speedFixFloor;
        }
    }
    HizSabitText->text = NumberFormat::plain(HizLimit);
}

void GameManager::KornaButtonDown(int sesClip) {
    AudioClip* clip = checkedRef(Sesler, sesClip, log(), "Sesler", "a horn button");
    if (clip == nullptr) {
        return;
    }
    SesKaynagi->loop = true;
    SesKaynagi->clip = clip;
    SesKaynagi->play();
}

void GameManager::KornaButtonUp() {
    SesKaynagi->loop = false;
    SesKaynagi->stop();
    SesKaynagi->clip = nullptr;
}

void GameManager::GearSec(int i) {
    VehicleController* motor = aracBileseni();
    GearPanel->setActive(i == 0);
    if (motor != nullptr) {
        motor->setSemiAutomatic(i == 0);
    }
    prefs().setInt(keys::SeciliGear, i);
}

void GameManager::StartStop(bool aktif) {
    VehicleController* motor = aracBileseni();
    if (aktif) {
        if (motor != nullptr) {
            motor->killEngine();
        }
        StartE->setActive(true);
        StopE->setActive(false);
    } else {
        if (motor != nullptr) {
            motor->startEngine();
        }
        StartE->setActive(false);
        StopE->setActive(true);
    }
}

void GameManager::GameOverElfreni() {
    StartStop(true);
    StartE->setActive(false);
    SceneObject* secili = arac();
    if (auto* body = secili == nullptr ? nullptr : secili->getComponent<RigidBody>()) {
        body->setConstraints(RigidBody::Constraints::FreezeAll);
    }
}

void GameManager::KontrolcuSec(int i) {
    switch (i) {
        case 0:
            VehicleController::setMobileControlMode(MobileControlMode::TouchButtons);
            break;
        case 1:
            VehicleController::setMobileControlMode(MobileControlMode::SteeringWheel);
            break;
        case 2:
            VehicleController::setMobileControlMode(MobileControlMode::Tilt);
            break;
        default:
            break;
    }
}

}  // namespace rs

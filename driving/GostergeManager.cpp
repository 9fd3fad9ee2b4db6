// Driving-screen gauges: the speed fix's light, the goal line and the camera view.
#include "driving/GostergeManager.h"

#include <string>

#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/nav/RouteGuide.h"
#include "platform/nav/RouteIndicator.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/PlayerCamera.h"
#include "state/Keys.h"

namespace rs {

void GostergeManager::describe(Describe<GostergeManager>& d) {
    d.bind("HizSabitYazilari", &GostergeManager::HizSabitYazilari)
        .bind("AcikRenk", &GostergeManager::AcikRenk)
        .optional()
        .bind("KapaliRenk", &GostergeManager::KapaliRenk)
        .optional()
        .bind("GorevSatiri", &GostergeManager::GorevSatiri)
        .bind("Kamera", &GostergeManager::Kamera)
        .optional()
        .op("KameraDegistir", &GostergeManager::KameraDegistir);
}

// The save is outside input: a view it cannot name is logged and the chase view taken.
void GostergeManager::start() {
    gameManager = scene().findObjectOfType<GameManager>();
    if (Kamera == nullptr) {
        Kamera = scene().findObjectOfType<PlayerCamera>();
    }
    int view = prefs().getInt(keys::KameraModu);
    if (view < 0 || view >= PlayerCamera::viewCount) {
        log().error("KameraModu " + std::to_string(view) + " names no camera view; chasing");
        view = 0;
    }
    if (Kamera != nullptr) {
        Kamera->setView(static_cast<PlayerCamera::View>(view));
    }
}

void GostergeManager::update() {
    lightSpeedFix();
    writeGoal();
}

void GostergeManager::KameraDegistir() {
    if (Kamera == nullptr) {
        return;
    }
    const int next = (static_cast<int>(Kamera->view()) + 1) % PlayerCamera::viewCount;
    Kamera->setView(static_cast<PlayerCamera::View>(next));
    prefs().setInt(keys::KameraModu, next);
}

void GostergeManager::lightSpeedFix() {
    const int on = gameManager != nullptr && gameManager->HisSabitMi ? 1 : 0;
    if (on == lit_) {
        return;
    }
    lit_ = on;
    for (Text* label : HizSabitYazilari) {
        label->color = on != 0 ? AcikRenk : KapaliRenk;
    }
}

// Rebuilt only when the mission, its kind or the distance shown changes, so a frame makes no text.
void GostergeManager::writeGoal() {
    RouteGuide* guide = gameManager == nullptr ? nullptr : gameManager->routeGuide;
    const GorevManager* gorev = gameManager == nullptr ? nullptr : gameManager->gorevManager;
    const int mission =
        prefs().getInt(keys::FreeAktif) == 1 ? -1 : prefs().getInt(keys::SeciliGorev);
    const int kind = mission >= 0 && gorev != nullptr ? static_cast<int>(gorev->HangiPanel) : -1;
    std::string distance = mission >= 0 && guide != nullptr && guide->guiding()
                               ? RouteIndicator::distanceText(guide->remainingMetres())
                               : std::string();
    if (mission == shownMission_ && kind == shownKind_ && distance == shownDistance_) {
        return;
    }
    shownMission_ = mission;
    shownKind_ = kind;
    shownDistance_ = std::move(distance);
    // Written into the label's own text, whose room stays from one line to the next, so a new
    // distance allocates nothing once the longest line has been shown.
    std::string& line = GorevSatiri->text;
    if (mission < 0) {
        line.assign("Free drive");
        return;
    }
    line.assign("Mission ");
    line.append(std::to_string(mission + 1));
    if (kind >= 0) {
        line.append(" \u00b7 ");
        line.append(GorevManager::mesaj(gorev->HangiPanel));
    }
    if (!shownDistance_.empty()) {
        line.append(" \u00b7 ");
        line.append(shownDistance_);
    }
}

}  // namespace rs

// Fuel station: fuel flows in steps of 0.001 per physics step while the vehicle stands at the
// pump and the money covers it; a player without money is offered an advert instead.
#include "driving/BenzinManager.h"

#include <cmath>
#include <string>

#include "driving/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "state/Keys.h"

namespace rs {

namespace {

constexpr float durmusKmh = 0.9f;
constexpr float dolumSiniri = 0.9f;
constexpr float adim = 0.001f;
constexpr float dusukYakit = 0.2f;
constexpr float depoFiyati = 150.0f;
constexpr int pompaSesi = 2;
constexpr double yaziSuresi = 3;
constexpr double panelSuresi = 4;

bool oyuncu(const SceneObject& o) {
    return o.tag() == "Player";
}

}  // namespace

void BenzinManager::describe(Describe<BenzinManager>& d) {
    d.op("GelirGiderTextSilici", &BenzinManager::GelirGiderTextSilici)
        .op("ParaPanelKapat", &BenzinManager::ParaPanelKapat);
}

void BenzinManager::start() {
    gameManager = scene().findObjectOfType<GameManager>();
    if (gameManager == nullptr) {
        return;
    }
    aracBileseni = gameManager->aracBileseni();
    reklam = scene().findObjectOfType<Adverts>();
    gameManager->ParaGuncelle(gameManager->ParaText);
}

int BenzinManager::maliyet() const {
    float unrounded = odeme * depoFiyati;
    return static_cast<int>(std::nearbyint(unrounded));
}

void BenzinManager::onTriggerEnter(SceneObject& other) {
    if (!oyuncu(other) || gameManager == nullptr) {
        return;
    }
    // An earlier visit's clean-up would clear this visit's total and make its fuel free.
    cancel(&BenzinManager::GelirGiderTextSilici);
    cancel(&BenzinManager::ParaPanelKapat);
    gameManager->ParaPanel->setActive(true);
    if (prefs().getInt(keys::Para) > 0) {
        return;
    }
    gameManager->ReklamPanel->setActive(true);
    if (reklam != nullptr) {
        reklam->showBanner();
    }
    gameManager->ParaGuncelle(gameManager->ParaText);
    prefs().setInt(keys::HangiOdul, 1);
    runtime().setTimeScale(0);
}

void BenzinManager::onTriggerStay(SceneObject& other) {
    if (gameManager == nullptr) {
        return;
    }
    AudioSource& ses = *gameManager->SesKaynagi;
    if (!oyuncu(other) || aracBileseni == nullptr || aracBileseni->speedKmh() > durmusKmh) {
        ses.stop();
        return;
    }
    gameManager->ParaPanel->setActive(true);
    if (!ses.isPlaying()) {
        ses.playOneShot(gameManager->Sesler[pompaSesi]);
    }
    Image& gosterge = *gameManager->BenzinCircle;
    if (gosterge.fillAmount() > dolumSiniri || prefs().getInt(keys::Para) <= 0) {
        ses.stop();
        return;
    }
    // The cost is checked before each step, so a visit never costs more than the money held.
    if (maliyet() < prefs().getInt(keys::Para)) {
        gosterge.setFillAmount(gosterge.fillAmount() + adim);
        odeme += adim;
        if (gosterge.fillAmount() >= dusukYakit) {
            gosterge.color = gameManager->BeyazBenzinRenk;
        }
    } else {
        ses.stop();
    }
}

void BenzinManager::onTriggerExit(SceneObject& other) {
    if (!oyuncu(other) || gameManager == nullptr) {
        return;
    }
    int para = prefs().getInt(keys::Para);
    if (para > 0) {
        int ucret = maliyet();
        prefs().setInt(keys::Para, para - ucret <= 0 ? 0 : para - ucret);
        gameManager->GiderText->text = "-" + NumberFormat::plain(ucret);
        gameManager->ParaGuncelle(gameManager->ParaText);
        gameManager->SesKaynagi->stop();
        // Charged once: coming back before the clean-up must not charge this fuel again.
        odeme = 0;
    }
    schedule(&BenzinManager::GelirGiderTextSilici, yaziSuresi);
    schedule(&BenzinManager::ParaPanelKapat, panelSuresi);
    gameManager->ReklamPanel->setActive(false);
}

void BenzinManager::GelirGiderTextSilici() {
    gameManager->GiderText->text.clear();
    odeme = 0;
}

void BenzinManager::ParaPanelKapat() {
    gameManager->ParaPanel->setActive(false);
}

}  // namespace rs

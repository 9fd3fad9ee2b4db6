// Repair task: the four hands-on tasks of the task panels, each ending the mission once.
#include "driving/TamirManager.h"

#include <string>

#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Animator.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// The numbers are positions in GameManager's Sesler for the cable and nut sounds, which playOnce
// plays. The winch and pump numbers go to KornaButtonDown instead, and are paired with
// KornaButtonUp on release.
constexpr int kabloSesi = 7;
constexpr int somunSesi = 8;
constexpr int vincSesi = 9;
constexpr int pompaSesi = 2;

constexpr double akuBeklemesi = 1.2;
constexpr double somunBeklemesi = 1.2;
constexpr double lastikGitmeSuresi = 1.1;
constexpr double lastikGelmeSuresi = 1.0;
constexpr double pompaGecikmesi = 1.0;
constexpr double pompaAdimi = 0.1;
// A full tank takes 100 steps of 0.1 seconds, so 10 seconds of pumping, and 100 steps of 0.01 move
// the gauge by 1.0, its whole range. Change the step count and the step size together.
constexpr int doluAdim = 100;
constexpr float adimYakiti = 0.01f;

// The tyre panel's layout of ResetObjeler.
constexpr int eskiLastik = 0;
// Entries 1 to 5 are the nuts taken off and 7 to 11 those put on, with the tyres at 0 and 6. The
// steps find the next nut by adding one, so the order in the scene matters.
constexpr int sonSokulen = 5;
constexpr int yeniLastik = 6;
constexpr int ilkTakilan = 7;
constexpr int sonTakilan = 11;
// The fuel panel has its own ResetObjeler, so this 0 does not clash with the old tyre's.
constexpr int yakitGostergesi = 0;

}  // namespace

void TamirManager::describe(Describe<TamirManager>& d) {
    // Optional because only the tyre and fuel tasks look anything up in the list.
    d.bind("ResetObjeler", &TamirManager::ResetObjeler)
        .optional()
        .op("CableBool", &TamirManager::CableBool)
        .op("LastikSok", &TamirManager::LastikSok)
        .op("LastikTak", &TamirManager::LastikTak)
        .op("KancaTak", &TamirManager::KancaTak)
        .op("AracCekDown", &TamirManager::AracCekDown)
        .op("AracCekSalUp", &TamirManager::AracCekSalUp)
        .op("BenzinDoldurDown", &TamirManager::BenzinDoldurDown)
        .op("BenzinDoldurUp", &TamirManager::BenzinDoldurUp);
}

// A panel copy is enabled as it is made, and a player may press its buttons before its first
// frame: both controllers are found here already.
void TamirManager::onEnable() {
    gorevManager = scene().findObjectOfType<GorevManager>();
    gameManager = scene().findObjectOfType<GameManager>();
}

void TamirManager::start() {
    gameManager = scene().findObjectOfType<GameManager>();
}

// All four tasks end here. KlonGPanel is cleared along with the panel because GorevManager reads a
// set pointer as a panel still open.
void TamirManager::gorevBitir() {
    if (gorevManager != nullptr && gorevManager->KlonGPanel != nullptr) {
        gorevManager->KlonGPanel->destroy();
        gorevManager->KlonGPanel = nullptr;
    }
    if (gameManager != nullptr) {
        gameManager->LevelSonuKapatici();
    }
}

void TamirManager::playOnce(int clip) {
    if (gameManager != nullptr) {
        gameManager->SesKaynagi->playOneShot(gameManager->Sesler[static_cast<size_t>(clip)]);
    }
}

// Looks in the panel's own list, whereas prop looks in the mission's AracObjeler; both log a bad
// index and return null, so a task skips that step and goes on.
SceneObject* TamirManager::widget(int i) {
    if (i < 0 || static_cast<size_t>(i) >= ResetObjeler.size()) {
        log().error("task panel '" + object().path() + "' has no ResetObjeler entry " +
                    std::to_string(i) + "; step skipped");
        return nullptr;
    }
    return ResetObjeler[static_cast<size_t>(i)];
}

SceneObject* TamirManager::prop(int i) {
    if (gorevManager == nullptr || i < 0 ||
        static_cast<size_t>(i) >= gorevManager->AracObjeler.size()) {
        log().error("the active mission has no prop " + std::to_string(i) + "; step skipped");
        return nullptr;
    }
    return gorevManager->AracObjeler[static_cast<size_t>(i)];
}

// Prop 1 is the same entry that openTask treats as the truck in a tow mission.
Animator* TamirManager::cekici() {
    SceneObject* truck = prop(1);
    return truck == nullptr ? nullptr : truck->getComponent<Animator>();
}

void TamirManager::enableButton(SceneObject& nut, bool enabled) {
    if (auto* button = nut.getComponent<Button>()) {
        button->interactable = enabled;
    }
}

void TamirManager::showMarker(SceneObject& nut) {
    if (!nut.children().empty()) {
        nut.children().front()->setActive(true);
    }
}

// The cables may be connected in either order: 1 sets the red flag, 0 the blue, and the task ends
// 1.2 seconds after both are set.
void TamirManager::CableBool(int i) {
    playOnce(kabloSesi);
    if (i == 1) {
        RedCable = true;
    } else if (i == 0) {
        BlueCable = true;
    }
    if (BlueCable && RedCable) {
        schedule(&TamirManager::AkuAnimBekle, akuBeklemesi);
    }
}

void TamirManager::AkuAnimBekle() {
    gorevBitir();
}

// The scheduled step takes no argument, so SayiTut carries the nut's index to it. The button is
// disabled at once, so the same nut cannot be pressed again during the wait.
void TamirManager::LastikSok(int i) {
    SayiTut = i;
    if (SceneObject* nut = widget(i)) {
        enableButton(*nut, false);
    }
    playOnce(somunSesi);
    schedule(&TamirManager::VidaBekleSok, somunBeklemesi);
}

// Acts on the nut SayiTut names when it runs, which a later tap may have changed.
void TamirManager::VidaBekleSok() {
    SceneObject* nut = widget(SayiTut);
    if (nut == nullptr) {
        return;
    }
    nut->setActive(false);
    // Removing nut 1 marks and unlocks nut 2, and so on up to 5. Nut 5 has no successor, since
    // entry 6 is the new tyre.
    if (SayiTut != sonSokulen) {
        if (SceneObject* next = widget(SayiTut + 1)) {
            showMarker(*next);
            enableButton(*next, true);
        }
    }
    // The last nut being hidden is what shows that the tyre is loose.
    SceneObject* last = widget(sonSokulen);
    if (last != nullptr && !last->activeInHierarchy()) {
        startRoutine(LastikDegis());
    }
}

// Runs the swap in two places at once: the panel's tyres are animated while props 0 and 1, the
// mission's own tyres, are switched to match. Both panel tyres are needed before anything changes.
Routine TamirManager::LastikDegis() {
    SceneObject* eski = widget(eskiLastik);
    SceneObject* yeni = widget(yeniLastik);
    if (eski == nullptr || yeni == nullptr) {
        co_return;
    }
    if (auto* anim = eski->getComponent<Animator>()) {
        anim->play("LastikGider");
    }
    if (SceneObject* patlak = prop(0)) {
        patlak->setActive(false);
    }
    // The old tyre stays active while its animation plays; hiding it sooner would cut the movement
    // short.
    co_await waitSeconds(lastikGitmeSuresi);
    eski->setActive(false);
    yeni->setActive(true);
    if (auto* anim = yeni->getComponent<Animator>()) {
        anim->play("LastikGelir");
    }
    co_await waitSeconds(lastikGelmeSuresi);
    if (SceneObject* takili = prop(1)) {
        takili->setActive(true);
    }
    // Entry 7 gets only its marker here; entries 8 to 11 get marker and button from VidaBekleTak.
    if (SceneObject* first = widget(ilkTakilan)) {
        showMarker(*first);
    }
}

// A nut counts as fitted once its image is enabled, where LastikSok's step hides the whole object.
void TamirManager::LastikTak(int i) {
    SayiTut = i;
    playOnce(somunSesi);
    if (SceneObject* nut = widget(i)) {
        if (auto* image = nut->getComponent<Image>()) {
            image->setEnabled(true);
        }
    }
    schedule(&TamirManager::VidaBekleTak, somunBeklemesi);
    // Checked after this nut's own image is enabled, so fitting nut 11 counts itself and schedules
    // the end of the task.
    SceneObject* last = widget(sonTakilan);
    auto* lastImage = last == nullptr ? nullptr : last->getComponent<Image>();
    if (lastImage != nullptr && lastImage->enabled()) {
        schedule(&TamirManager::LastikAnimBekle, somunBeklemesi);
    }
}

void TamirManager::VidaBekleTak() {
    SceneObject* nut = widget(SayiTut);
    if (nut == nullptr) {
        return;
    }
    enableButton(*nut, false);
    if (SayiTut != sonTakilan) {
        if (SceneObject* next = widget(SayiTut + 1)) {
            showMarker(*next);
            enableButton(*next, true);
        }
    }
}

void TamirManager::LastikAnimBekle() {
    // This is the prop that openTask switched on for the tyre mission.
    if (SceneObject* kriko = prop(3)) {
        kriko->setActive(false);
    }
    gorevBitir();
}

// The animation is started and then held at speed 0, so the truck waits at the beginning of the
// pull until AracCekDown lets it run.
void TamirManager::KancaTak() {
    playOnce(kabloSesi);
    if (Animator* anim = cekici()) {
        anim->play("AracCek");
        anim->setSpeed(0);
    }
}

void TamirManager::AracCekDown() {
    if (Animator* anim = cekici()) {
        anim->setSpeed(1);
    }
    if (gameManager != nullptr) {
        gameManager->KornaButtonDown(vincSesi);
    }
}

// Speed 0 pauses the animation where it stands, so the next press carries on from there.
void TamirManager::AracCekSalUp() {
    if (Animator* anim = cekici()) {
        anim->setSpeed(0);
    }
    if (gameManager != nullptr) {
        gameManager->KornaButtonUp();
    }
}

// Pumping begins only after a one-second hold; a shorter press adds no fuel.
void TamirManager::BenzinDoldurDown() {
    schedule(&TamirManager::Benzinekle, pompaGecikmesi);
}

void TamirManager::Benzinekle() {
    // In the fuel task this flag means the pump is running. It must be set before the routine
    // starts, because BenzinEk tests it first.
    BlueCable = true;
    startRoutine(BenzinEk());
    if (gameManager != nullptr) {
        gameManager->KornaButtonDown(pompaSesi);
    }
}

// SayiTut counts the steps here and is not reset on release, so a player who lets go at step 40
// needs 60 more.
Routine TamirManager::BenzinEk() {
    while (BlueCable) {
        co_await waitSeconds(pompaAdimi);
        ++SayiTut;
        if (SceneObject* gosterge = widget(yakitGostergesi)) {
            if (auto* image = gosterge->getComponent<Image>()) {
                image->setFillAmount(image->fillAmount() + adimYakiti);
            }
        }
        if (SayiTut == doluAdim) {
            if (SceneObject* araba = prop(1)) {
                araba->setActive(false);
            }
            gorevBitir();
            // The player is still holding the button when the tank fills, so the release is
            // carried out here to end the pump sound.
            BenzinDoldurUp();
            co_return;
        }
    }
}

// A release within the start delay withdraws the start it scheduled: the pump runs only while
// its button is held.
void TamirManager::BenzinDoldurUp() {
    BlueCable = false;
    cancel(&TamirManager::Benzinekle);
    // Stopping the routine during its wait means an unfinished 0.1-second step adds nothing to the
    // gauge or the count.
    stopAllRoutines();
    if (gameManager != nullptr) {
        gameManager->KornaButtonUp();
    }
}

}  // namespace rs

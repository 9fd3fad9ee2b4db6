// Driving-scene controller: start-up, vehicle placement, missions and the vehicle controls. The
// scene's one contract; the operations of each concern live in their own source file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Types.h"
#include "platform/vehicle/ThrottleOverride.h"
#include "platform/vehicle/TrailerHost.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class Text;
class Image;
class Slider;
class Camera;
class AudioSource;
class AudioClip;
class VehicleController;
class RouteGuide;
class Adverts;
class Button;
class GorevManager;
class TrailerCoupling;

class GameManager : public Component, public ThrottleOverride, public TrailerHost {
public:
    static void describe(Describe<GameManager>& d);

    // Start-up and mission activation (GameManager.cpp).
    void AracAc();
    void GorevAc();
    void SiyahEkranKapat();
    void ZamanDur(float i);

    // Mission flow (GameManagerMissions.cpp).
    void ParkEtButton();
    Routine GorevTextYaz(std::string yaz);
    void LevelSonuKapatici();
    void NextLevel();
    void SahneGonder(int i);
    void SahneGonderDirekt(int i);
    void ParaGuncelle(Text* i);

    // Vehicle controls (GameManagerControls.cpp).
    void BenzinAzalt(bool i);
    void BenzinEkle();
    void HizSabitle();
    void HizSabitFalse();
    void HizlimKont(int i);
    void KornaButtonDown(int sesClip);
    void KornaButtonUp();
    void GearSec(int i);
    void StartStop(bool aktif);
    void GameOverElfreni();
    void KontrolcuSec(int i);

    // Quality and sound settings (GameManagerSettings.cpp).
    void SetQuality(int kalite);
    void HangiSetButton(int KaliteMode);
    void SetSesLevel(float sliderValue);

    // Fitted parts, camber and plate on the driven vehicle.
    void ParcaAc();
    void Kamberci();
    void PlakaYazdir();
    void PlakaRenk(int RenkSayi);

    // What the vehicle package's driving buttons and trailer coupling ask of the scene.
    std::optional<float> throttleOverride() override;
    void brakePressed() override;
    SceneObject* releaseButton() override;
    bool finishPanelShown() override;

    // The driven vehicle's controller, `Araclar["SeciliArac"]`; nullptr when the stored index
    // names no vehicle (logged).
    VehicleController* aracBileseni();

    // Scene bindings, in declared order.
    std::vector<SceneObject*> Araclar;
    std::vector<SceneObject*> Gorevler;
    std::vector<SceneObject*> GorevKonum;
    std::vector<SceneObject*> GorevPaneller;
    std::vector<SceneObject*> Egzozlar;
    std::vector<SceneObject*> Korumalar;
    std::vector<SceneObject*> Guneslikler;
    std::vector<Text*> Plaka;
    std::vector<Text*> KaliteText;
    Text* ParaText = nullptr;
    Text* GiderText = nullptr;
    Text* FParaText = nullptr;
    Text* TParatext = nullptr;
    Text* ReklamliOdulText = nullptr;
    Text* HizSabitText = nullptr;
    SceneObject* AracKonum = nullptr;
    SceneObject* ParaPanel = nullptr;
    SceneObject* ReklamPanel = nullptr;
    SceneObject* GameOverPanel = nullptr;
    SceneObject* StopE = nullptr;
    SceneObject* StartE = nullptr;
    SceneObject* SurusPanel = nullptr;
    SceneObject* FinishPanel = nullptr;
    SceneObject* SiyahEkran = nullptr;
    SceneObject* BenzinOverPanel = nullptr;
    SceneObject* ParkEt = nullptr;
    SceneObject* GorevYazi = nullptr;
    SceneObject* GearPanel = nullptr;
    SceneObject* GorevCam = nullptr;
    SceneObject* GorevPanelKonum = nullptr;
    SceneObject* DorseBtn = nullptr;
    SceneObject* FreeObjeler = nullptr;
    SceneObject* PauseBtn = nullptr;
    Image* BenzinCircle = nullptr;
    Image* HizSabitImg = nullptr;
    Image* HizSabitOnay = nullptr;
    Image* targeticon = nullptr;
    Color BenzinRenk;
    Color BeyazBenzinRenk;
    AudioSource* SesKaynagi = nullptr;
    std::vector<AudioClip*> Sesler;
    Slider* SesSlider = nullptr;
    Camera* MainCam = nullptr;
    // The finish panel's rewarded-advert button: it answers only once the fee has been counted
    // up, and only where the scene has an advert controller. Optional.
    Button* OdulBtn = nullptr;

    // Runtime state.
    bool GazAcik = false;
    bool HisSabitMi = false;
    int money = 0;
    int HizLimit = 60;
    Adverts* reklam = nullptr;
    RouteGuide* routeGuide = nullptr;
    GorevManager* gorevManager = nullptr;
    TrailerCoupling* truckTrailer = nullptr;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void AracKonumGonder();
    Routine ParaYazdir(unsigned sayim);
    Routine SahneGonderGeciktir(int hsahne);
    // Buttons wired to the rewarded advert cannot pay without an advert controller.
    void lockAdvertButtons();
    void StockParcaAc(int hArac, int k, int l);

    // Per-frame steps, in the order the frame runs them.
    void drainFuel();
    void holdSpeed();
    void showStopButton();

    void repairStoredSelection();
    SceneObject* arac();
    void freeVehicle();
    // A float from the save, read as missing when it is not a number.
    float storedFloat(std::string_view key);

    // The active mission has ended and paid: it ends once per activation.
    bool gorevBitti_ = false;
    // Counts the fee count-ups started, so only the latest one writes the finish panel.
    unsigned paraSayimi_ = 0;
};

}  // namespace rs

// Driving-scene controller: start-up, vehicle placement, missions and the vehicle controls.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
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
struct AudioClip;
class VehicleController;
class RouteGuide;
class Adverts;

class GameManager : public Component, public ThrottleOverride, public TrailerHost {
public:
    static void describe(Describe<GameManager>& d);

    // Start-up and mission activation.
    void AracAc();
    void GorevAc();
    void SiyahEkranKapat();
    void ZamanDur(float i);

    // Vehicle controls.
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

    // Quality and sound settings.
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

    // Runtime state.
    bool GazAcik = false;
    bool HisSabitMi = false;
    int money = 0;
    int HizLimit = 60;
    Adverts* reklam = nullptr;
    RouteGuide* routeGuide = nullptr;

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void AracKonumGonder();
    void StockParcaAc(int hArac, int k, int l);

    // Per-frame steps, in the order the frame runs them.
    void drainFuel();
    void holdSpeed();
    void showStopButton();

    void repairStoredSelection();
    SceneObject* arac();
};

}  // namespace rs

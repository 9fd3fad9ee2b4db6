// Garage controller: start-up, the vehicle showroom, purchases, paint and wrap, the parts shop,
// fitted parts and the modify mode, camber, mission select and the loading screen. One header,
// the scene's contract; one source file for each of these.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/render/Assets.h"
#include "platform/ui/Widgets.h"

namespace rs {

template <class T>
class Describe;
class SceneLoad;
class Toggle;
class MenuCamera;

class GarageManager : public Component {
public:
    static void describe(Describe<GarageManager>& d);

    // Showroom.
    void SeciliAraciAc();
    void Ilkkit();
    void AracFiyatYazici();
    void AldinEris();
    void Erisme();
    void AracAcici();
    void Aracinfo();
    void OncekiBtn();
    void SonrakiBtn();
    void OncekiVeSonrakiKapatici();
    void AracMagaza(int i);
    void LogoPanelKapat();
    void SesCal(int i);
    void ParaYazdir();
    void ParaYazdirGec();

    // Purchases.
    void HangiBuyMode(int i);
    void SatinAl();
    void AracKilit();

    // Paint and wrap.
    void Kaplamaci(int i);
    void OrjBoyayaCevir();
    void BoyaKayit();

    // Parts shop.
    void Parcalar(int i);
    void KutuAc(int kacKutu);
    void Kutu(int i);
    void ParcakapatAc(const std::vector<SceneObject*>& HangiParca);
    void BuyButton();
    void BuyKayit(const std::string& parcaBuyNo, int fiyat);

    // Fitted parts and the modify mode.
    void TakiliParcalariAc();
    void GeriButtonSepetKontrol();
    void StockParcaAc(int hArac, int k, int l);
    void ModifyBtnKaydedici();
    void modifyToggleKapat(int hangiT);

    // Camber and suspension.
    void IlkSupCamber();
    void Kamberci();

    // The paint material of the vehicle on show; nullptr (logged) when "SeciliArac" names none.
    Material* seciliBoya();

    // Mission select and scene loading.
    void LevelKilit();
    void Levelci(int i);
    void FreeGorev();
    void SahneGeciktirGonder(int i);
    void SahneGonder();

    // Quality settings.
    void SetQuality(int kalite);
    void HangiSetButton(int KaliteMode);

    // The vehicle table, index = vehicle index.
    const std::array<std::string, 6> CName{"Light Pickup", "Mini Van",   "Service Pickup",
                                           "Cyber Pickup", "Mers-d Van", "Forb Van"};
    const std::array<float, 6> Topspeed{0.6f, 0.5f, 0.6f, 0.8f, 0.8f, 0.8f};
    const std::array<float, 6> Acceleration{0.6f, 0.4f, 0.9f, 0.8f, 0.6f, 0.7f};
    const std::array<float, 6> Handle{0.5f, 0.75f, 0.8f, 0.6f, 0.9f, 0.7f};

    // Scene bindings.
    std::vector<SceneObject*> Araclar;
    std::vector<Material*> Boyanacaklar;
    std::vector<Texture*> Kaplamalar;
    SceneObject* BuyBtn = nullptr;
    SceneObject* LogoPanel = nullptr;
    SceneObject* LoadPanel = nullptr;
    SceneObject* Oncekibtn = nullptr;
    SceneObject* Sonrakibtn = nullptr;
    Button* PlayBtn = nullptr;
    Button* ModifyBTN = nullptr;
    Text* AracFiyatText = nullptr;
    Text* ParaText = nullptr;
    Text* AracName = nullptr;
    Image* TSimg = nullptr;
    Image* Acimg = nullptr;
    Image* Hdimg = nullptr;
    AudioSource* Seskaynagi = nullptr;
    std::vector<AudioClip*> GarageSesler;
    std::vector<Text*> KaliteText;
    Color SecimRenk{1, 0.92f, 0.016f, 1};
    std::vector<SceneObject*> Levelkilitleri;
    Image* LoadBar = nullptr;
    Text* LoadText = nullptr;
    SceneObject* ReklamPanel = nullptr;
    SceneObject* AracAlCamPanel = nullptr;
    SceneObject* ParcalarPanel = nullptr;
    SceneObject* ParcaContent = nullptr;
    Text* PartsText = nullptr;
    std::vector<SceneObject*> Kutular;
    std::vector<Image*> HedefIconlar;
    std::vector<const Sprite*> Iconlar;
    std::vector<SceneObject*> Egzozlar;
    std::vector<SceneObject*> Korumalar;
    std::vector<SceneObject*> Guneslikler;
    std::vector<SceneObject*> ModfiyPaneller;
    std::vector<Toggle*> ModifyToggle;

    // What the buy button buys: 0 vehicle, 1 paint, 2 wrap, 3 part (the scene sets the first).
    int BuyMode = 0;
    // The paid paint and wrap an unpaid preview returns to (the scene may set their first values).
    Color SonBoya{1, 1, 1, 1};
    const Texture* SonKaplama = nullptr;

    // Runtime state.
    MenuCamera* menuCamera = nullptr;

protected:
    void start() override;
    void onApplicationQuit() override;

private:
    Routine InfoAyarla(const std::array<float, 6>& dizi, Image* barimg);
    Routine Loadrutin();

    bool owned(int vehicle);
    int selected();
    int kilitliGorev();
    float kanal(std::string_view key);
    // The part objects of category 0, 1 or 2 (see ParcaKategorileri.h).
    std::vector<SceneObject*>& parcaListesi(int c);
    // The unpaid paint and wrap previews go back to the baseline (the revert's paint steps).
    void onizlemeyiGeriAl();

    // The baseline was taken on this controller, so the revert may put it back.
    bool modifyKaydedildi_ = false;

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace rs

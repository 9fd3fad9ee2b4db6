// Garage controller: start-up, the vehicle showroom, mission select and the loading screen.
#pragma once

#include <array>
#include <memory>
#include <string>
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

protected:
    void start() override;

private:
    Routine InfoAyarla(const std::array<float, 6>& dizi, Image* barimg);
    Routine Loadrutin();

    bool owned(int vehicle);
    int selected();
    int kilitliGorev();

    std::shared_ptr<SceneLoad> load_;
};

}  // namespace rs

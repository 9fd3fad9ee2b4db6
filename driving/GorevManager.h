// Mission manager: one on each mission object; it knows the mission's kind and props and opens
// its task when the player presses the park button.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class GameManager;
class RouteGuide;

class GorevManager : public Component {
public:
    enum class Paneller : std::int32_t { Aku = 0, Lastik = 1, Cekici = 2, Yakit = 3, AracCek = 4 };

    static void describe(Describe<GorevManager>& d);

    // The park button: opens the task panel of a repair kind, or runs the trailer's checkpoints.
    void PanelAcici();
    // Covers the screen for a moment and switches to the mission camera.
    void PanelGoster();

    GameManager* gameManager = nullptr;
    RouteGuide* routeGuide = nullptr;
    // Trailer kind only: the second checkpoint, with its own parking slot.
    SceneObject* SonrakiCP = nullptr;
    // The task panel copy while it is open; the task clears it when it removes the panel.
    SceneObject* KlonGPanel = nullptr;
    std::vector<SceneObject*> AracObjeler;
    SceneObject* CamKonum = nullptr;
    Paneller HangiPanel = Paneller::Aku;

    // How many props the kind switches: a mission needs at least these in AracObjeler.
    static int propsNeeded(Paneller kind);
    // The message a mission of this kind gives the player ("Change tires!").
    static const char* mesaj(Paneller kind);

protected:
    void onEnable() override;
    void start() override;

private:
    int kindNumber() const { return static_cast<int>(HangiPanel); }
    void setKindNumber(int kind) { HangiPanel = static_cast<Paneller>(kind); }
    // Shows or hides prop i; a prop the scene did not give is logged and skipped.
    void prop(int i, bool shown);
    SceneObject* propAt(int i);
    void openTask(int kind);
    void trailerPark();

    // A repair task opens once per activation: the park button stays up under the panel, and a
    // second press would open a second panel, or pay again once the task is done.
    bool taskOpened_ = false;
};

}  // namespace rs

// Repair task: one on each task panel; the panel's buttons work the task (battery cables, wheel
// nuts, tow hook and winch, fuel pump) and its last step removes the panel and ends the mission.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class Animator;
class GameManager;
class GorevManager;

class TamirManager : public Component {
public:
    static void describe(Describe<TamirManager>& d);

    // Battery: the cable buttons, 0 blue and 1 red.
    void CableBool(int i);
    void AkuAnimBekle();

    // Tyre: removal nuts 1-5, the wheel swap, fitting nuts 7-11.
    void LastikSok(int i);
    void VidaBekleSok();
    Routine LastikDegis();
    void LastikTak(int i);
    void VidaBekleTak();
    void LastikAnimBekle();

    // Tow: the hook, and the winch while held.
    void KancaTak();
    void AracCekDown();
    void AracCekSalUp();

    // Refuel: the pump while held.
    void BenzinDoldurDown();
    void BenzinDoldurUp();
    void Benzinekle();
    Routine BenzinEk();

    // The task's own widgets (the tyre's wheels and nuts, the refuel gauge). Optional: the
    // battery and tow panels have none.
    std::vector<SceneObject*> ResetObjeler;
    bool BlueCable = false;
    bool RedCable = false;
    GameManager* gameManager = nullptr;
    GorevManager* gorevManager = nullptr;
    int SayiTut = 0;

protected:
    void onEnable() override;
    void start() override;

private:
    // Removes the panel copy and ends the mission.
    void gorevBitir();
    void playOnce(int clip);
    SceneObject* widget(int i);
    SceneObject* prop(int i);
    // The tow truck's animator.
    Animator* cekici();
    void enableButton(SceneObject& nut, bool enabled);
    void showMarker(SceneObject& nut);
};

}  // namespace rs

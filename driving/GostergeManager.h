// Driving-screen gauges that read the game's own state: the speed fix's target lit only while
// the speed fix is on, the mission's goal line, and the camera's view, kept in the save.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class Text;
class PlayerCamera;
class GameManager;

class GostergeManager : public Component {
public:
    static void describe(Describe<GostergeManager>& d);

    // The speed fix's caption and target ("Cruise 60"), lit while GameManager.HisSabitMi is set:
    // a brake that lets the speed fix go leaves its button's colours, never these.
    std::vector<Text*> HizSabitYazilari;
    Color AcikRenk{0.3f, 1, 0.4f, 1};
    Color KapaliRenk{0.62f, 0.64f, 0.68f, 0.85f};
    // "Mission 4 · Change tires! · 420 m": the mission, what it asks and the distance left to its
    // slot.
    Text* GorevSatiri = nullptr;
    // Optional: the scene's player camera.
    PlayerCamera* Kamera = nullptr;

    // The camera's next view (chase, high chase, top-down, round again), remembered.
    void KameraDegistir();

    GameManager* gameManager = nullptr;

protected:
    void start() override;
    void update() override;

private:
    void lightSpeedFix();
    void writeGoal();

    int lit_ = -1;
    // What the goal line shows: the mission (-1 in free drive, -2 before the first frame), its
    // kind (-1 while none is known) and the distance.
    int shownMission_ = -2;
    int shownKind_ = -1;
    std::string shownDistance_;
};

}  // namespace rs

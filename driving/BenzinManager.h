// Fuel station: sells fuel while the vehicle stands in the pump volume, charged as it leaves.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class GameManager;
class VehicleController;
class Adverts;

class BenzinManager : public Component {
public:
    static void describe(Describe<BenzinManager>& d);

    // Clears the expense label and the visit's total.
    void GelirGiderTextSilici();
    void ParaPanelKapat();

    GameManager* gameManager = nullptr;
    VehicleController* aracBileseni = nullptr;
    // Fuel added during this visit, in gauge units.
    float odeme = 0;
    Adverts* reklam = nullptr;

    // What the visit has cost so far: odeme x 150, rounded half to even in single precision.
    int maliyet() const;

protected:
    void start() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerStay(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;
};

}  // namespace rs

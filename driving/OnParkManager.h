// Front volume of a parking slot: reports the vehicle's front end to the slot's rear volume.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class ArkaParkManager;

class OnParkManager : public Component {
public:
    static void describe(Describe<OnParkManager>& d);

    // The slot's rear volume: set in the scene, else the one on this volume's parent.
    ArkaParkManager* arkaParkManager = nullptr;

protected:
    void start() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerStay(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;
};

}  // namespace rs

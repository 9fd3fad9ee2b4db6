// Rear volume of a parking slot: owns the slot's state and markers and parks the vehicle.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class GameManager;

class ArkaParkManager : public Component {
public:
    static void describe(Describe<ArkaParkManager>& d);

    // The steps both volumes of the slot share; `front` names the end the event came from.
    void endEntered(bool front);
    void endStayed();
    void endLeft(bool front);

    GameManager* gameManager = nullptr;
    SceneObject* ParkAlani = nullptr;
    SceneObject* ParentObje = nullptr;
    bool ArkaPark = false;
    bool OnPark = false;

protected:
    void onEnable() override;
    void start() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerStay(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;

private:
    void tint(const Color& color);
};

}  // namespace rs

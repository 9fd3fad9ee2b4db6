// Impact feedback: a knock of the current vehicle against a wall, a kerb or another body jolts
// the player camera and sounds the impact clip, both as hard as the knock was. Knocks below
// `minimum` (a change of speed in one step, m/s) pass unnoticed; from `full` on both are at
// their strongest.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class AudioSource;
class AudioClip;
class PlayerCamera;

class ImpactFeedback : public Component {
public:
    static void describe(Describe<ImpactFeedback>& d);

    AudioSource* Source = nullptr;
    AudioClip* Clip = nullptr;
    // Optional: the scene's player camera.
    PlayerCamera* Camera = nullptr;
    float minimum = 1.5f;
    float full = 8;

protected:
    void start() override;
    void update() override;
};

}  // namespace rs

// The engine's drone on a voice of its own, never on a scene's audio source: the current
// vehicle's speed sets its pitch and the mixer's "volume" its loudness; it falls silent while
// the engine is off or the game is paused.
#pragma once

namespace rs {

class Runtime;
class VoiceMixer;

class EngineHum {
public:
    struct Sound {
        float pitch;
        float gain;
    };

    // Idle at a low rumble, rising with the road speed, louder under way.
    static Sound soundFor(bool running, float speedKmh, float masterGain);

    // Once a frame, after the game's update.
    static void update(const Runtime& runtime, VoiceMixer& mixer);
};

}  // namespace rs

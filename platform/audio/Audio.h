// Audio: clips (shared assets), sources that play them, and the output device behind them.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

// A short synthesized sound; its length is what "is playing" measures, with or without a device.
struct AudioClip {
    std::string name;
    double seconds = 0;
    int sampleRate = 22050;
    // Mono samples in -1..1, made once when the clip is defined.
    std::vector<float> samples;

    static AudioClip tone(std::string name, float frequency, double seconds, std::string_view wave);
};

class AudioSource : public Component {
public:
    static void describe(Describe<AudioSource>& d);

    // Plays a clip once over whatever this source is playing.
    void playOneShot(const AudioClip* clip);
    // Plays the source's own clip from its start, looping when `loop` is set.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // True for a clip's length after it started (for ever while looping), in unscaled time, so
    // a paused game does not stretch a sound.
    bool isPlaying() const;

    AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

protected:
    void awake() override;
    // A source that is hidden, disabled or removed falls silent.
    void onDisable() override;

private:
    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace rs

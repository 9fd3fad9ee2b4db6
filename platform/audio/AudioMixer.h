// Audio mixer: the master "volume" in decibels over every voice, and how long each voice plays.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace rs {

class AudioClip;

class AudioMixer {
public:
    // The quietest "volume" there is; at or below it the mix is silent.
    static constexpr float floorDecibels = -80;
    // The loudest: ten times as recorded.
    static constexpr float ceilingDecibels = 20;

    // `clock`: the game's unscaled time in seconds, which voices are timed by, so a paused game
    // does not stretch a sound and a headless run times sounds as the window does.
    AudioMixer(AudioDevice& device, std::function<double()> clock);

    // Exposed parameters by name; only "volume" (dB, 0 = as recorded, kept within the floor and
    // the ceiling) exists. False for any other name or a value that is not a number, and nothing
    // changes.
    bool setFloat(std::string_view name, float value);
    bool getFloat(std::string_view name, float& value) const;
    // The master volume as a factor: 1 at 0 dB, 0 at the floor.
    float masterGain() const { return masterGain_; }

    // Plays a clip at `gain` times the master volume.
    VoiceId play(const AudioClip& clip, float gain, bool loop);
    void stop(VoiceId voice);
    void setGain(VoiceId voice, float gain);
    // For the clip's length after it started; a looping voice until it is stopped.
    bool isPlaying(VoiceId voice) const;

private:
    struct Voice {
        VoiceId id;
        float gain;
        double endsAt;
    };
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;

    AudioDevice& device_;
    std::function<double()> clock_;
    float volumeDecibels_ = 0;
    float masterGain_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace rs

// Mixes the playing clips and the engine hum into one mono stream: the game thread starts and
// stops voices, the sound device's thread pulls samples, and a short lock keeps them apart.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"

namespace rs {

class VoiceMixer {
public:
    static constexpr int maxVoices = 32;

    explicit VoiceMixer(int sampleRate) : sampleRate_(sampleRate) {}

    // Starts a clip at `gain` (1 as recorded); a looping one plays until stopped. With every
    // voice busy the one closest to its end gives way. Clips are shared assets that outlive the
    // mixer, so a voice keeps only a pointer.
    VoiceId play(const AudioClip& clip, float gain, bool loop);
    // Stopping a voice that already ended does nothing; so does changing its gain.
    void stop(VoiceId voice);
    void setGain(VoiceId voice, float gain);
    bool playing(VoiceId voice) const;
    // The engine's drone, its own voice beside the clips: a pitch in Hz and a loudness (the
    // master volume already in it); a gain of 0 silences it. Both glide to the new values so a
    // change never clicks.
    void setHum(float frequency, float gain);

    // Fills `out` with the next `count` samples at the mixer's rate.
    void mix(float* out, int count);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0;
        float gain = 0;
        bool loop = false;
        VoiceId id = 0;
    };

    int sampleRate_;
    mutable std::mutex mutex_;
    std::array<Voice, maxVoices> voices_{};
    VoiceId nextId_ = 1;
    float humTargetFrequency_ = 0, humTargetGain_ = 0;
    double humFrequency_ = 0, humGain_ = 0, humPhase_ = 0;
};

}  // namespace rs

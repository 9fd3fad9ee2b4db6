// Audio device: where voices sound. SDL audio in the window, nothing headless.
#pragma once

#include <cstdint>

namespace rs {

class AudioClip;

// A playing clip on the device; 0 is no voice.
using VoiceId = std::uint32_t;

// Voices play until their clip ends (for ever when looping) or they are stopped. How long a
// voice plays is the mixer's to say, so a device only makes the sound.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual VoiceId play(const AudioClip& clip, float gain, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
};

// Headless: hands out voices and makes no sound.
class NullAudioDevice : public AudioDevice {
public:
    VoiceId play(const AudioClip&, float, bool) override { return ++lastVoice_; }
    void stop(VoiceId) override {}
    void setGain(VoiceId, float) override {}

private:
    VoiceId lastVoice_ = 0;
};

}  // namespace rs

// The window's sound: the game's clips through a voice mixer on SDL's audio thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/window/VoiceMixer.h"

namespace rs {

class Log;

class SdlAudioDevice : public AudioDevice {
public:
    // None when the machine has no sound output; the game then plays silently.
    static std::unique_ptr<SdlAudioDevice> open(Log& log);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    VoiceId play(const AudioClip& clip, float gain, bool loop) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    VoiceMixer& mixer() { return mixer_; }

private:
    static constexpr int sampleRate = 44100;

    SdlAudioDevice();
    static void fill(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    VoiceMixer mixer_;
};

}  // namespace rs

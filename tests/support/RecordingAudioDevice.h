// An audio device that keeps the names of the clips played, so a test can tell which sound went
// out.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"

namespace rs::test {

class RecordingAudioDevice : public AudioDevice {
public:
    VoiceId play(const AudioClip& clip, float, bool) override {
        played.push_back(clip.name);
        return static_cast<VoiceId>(played.size());
    }
    void stop(VoiceId) override {}
    void setGain(VoiceId, float) override {}

    std::vector<std::string> played;
};

}  // namespace rs::test

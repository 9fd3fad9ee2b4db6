// Audio mixer: voice bookkeeping and the decibel master volume.
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/audio/Audio.h"

namespace rs {

// Keeps a list of voices beside the device, each with its own gain and end time. play() starts a
// voice on the device and records it, and isPlaying() answers from that record and the clock,
// never from the device. setFloat() turns decibels into masterGain_, which multiplies a voice's
// gain on its way out. Ended voices stay listed until a later play() or stop() removes them.
AudioMixer::AudioMixer(AudioDevice& device, std::function<double()> clock)
    : device_(device), clock_(std::move(clock)) {}

bool AudioMixer::setFloat(std::string_view name, float value) {
    if (name != "volume" || std::isnan(value)) {
        return false;
    }
    volumeDecibels_ = std::clamp(value, floorDecibels, ceilingDecibels);
    // -20 dB gives a factor of 0.1. The floor is set to zero outright, as the formula would leave
    // 0.0001.
    masterGain_ =
        volumeDecibels_ <= floorDecibels ? 0.0f : std::pow(10.0f, volumeDecibels_ / 20.0f);
    for (const Voice& v : voices_) {
        // The stored gain leaves the master out, so repeated volume changes do not pile up.
        device_.setGain(v.id, v.gain * masterGain_);
    }
    return true;
}

bool AudioMixer::getFloat(std::string_view name, float& value) const {
    if (name != "volume") {
        return false;
    }
    value = volumeDecibels_;
    return true;
}

VoiceId AudioMixer::play(const AudioClip& clip, float gain, bool loop) {
    double now = clock_();
    std::erase_if(voices_, [now](const Voice& v) { return v.endsAt <= now; });
    VoiceId id = device_.play(clip, gain * masterGain_, loop);
    double endsAt = loop ? std::numeric_limits<double>::infinity() : now + clip.seconds;
    voices_.push_back({id, gain, endsAt});
    return id;
}

void AudioMixer::stop(VoiceId voice) {
    if (find(voice) != nullptr) {
        device_.stop(voice);
        std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
    }
}

void AudioMixer::setGain(VoiceId voice, float gain) {
    if (Voice* v = find(voice)) {
        v->gain = gain;
        device_.setGain(voice, gain * masterGain_);
    }
}

bool AudioMixer::isPlaying(VoiceId voice) const {
    const Voice* v = find(voice);
    return v != nullptr && clock_() < v->endsAt;
}

AudioMixer::Voice* AudioMixer::find(VoiceId voice) {
    // Casting const away is allowed because this overload runs on a mixer that is not const.
    return const_cast<Voice*>(std::as_const(*this).find(voice));
}

const AudioMixer::Voice* AudioMixer::find(VoiceId voice) const {
    if (voice == 0) {
        return nullptr;
    }
    for (const Voice& v : voices_) {
        if (v.id == voice) {
            return &v;
        }
    }
    return nullptr;
}

}  // namespace rs

// Audio: tone synthesis and source timing.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"

namespace rs {

AudioClip AudioClip::tone(std::string name, float frequency, double seconds,
                          std::string_view wave) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.seconds = std::max(seconds, 0.0);
    auto count = static_cast<size_t>(clip.seconds * clip.sampleRate);
    clip.samples.resize(count);
    constexpr double twoPi = 6.283185307179586;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / clip.sampleRate;
        double phase = std::fmod(t * frequency, 1.0);
        auto noise = static_cast<double>(((i * 1103515245u + 12345u) >> 16) & 0x7fffu);
        double v = wave == "square"     ? (phase < 0.5 ? 1.0 : -1.0)
                   : wave == "triangle" ? 4.0 * std::abs(phase - 0.5) - 1.0
                   : wave == "noise"    ? noise / 16383.5 - 1.0
                                        : std::sin(twoPi * phase);
        // A short fade at both ends keeps the tones from clicking.
        double fade = std::min({1.0, t / 0.005, (clip.seconds - t) / 0.005});
        clip.samples[i] = static_cast<float>(std::clamp(v, -1.0, 1.0) * fade * 0.5);
    }
    return clip;
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.bind("clip", &AudioSource::clip)
        .optional()
        .bind("loop", &AudioSource::loop)
        .optional()
        .bind("volume", &AudioSource::volume)
        .optional()
        .bind("playOnAwake", &AudioSource::playOnAwake)
        .optional();
}

void AudioSource::awake() {
    if (playOnAwake) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::playOneShot(const AudioClip* oneShot) {
    if (oneShot == nullptr) {
        return;
    }
    AudioMixer& mixer = runtime().audio();
    std::erase_if(oneShots_, [&mixer](VoiceId v) { return !mixer.isPlaying(v); });
    oneShots_.push_back(mixer.play(*oneShot, volume, false));
}

void AudioSource::play() {
    if (clip == nullptr) {
        return;
    }
    AudioMixer& mixer = runtime().audio();
    mixer.stop(voice_);
    voice_ = mixer.play(*clip, volume, loop);
}

void AudioSource::stop() {
    AudioMixer& mixer = runtime().audio();
    mixer.stop(voice_);
    voice_ = 0;
    for (VoiceId v : oneShots_) {
        mixer.stop(v);
    }
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioMixer& mixer = runtime().audio();
    return mixer.isPlaying(voice_) ||
           std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&mixer](VoiceId v) { return mixer.isPlaying(v); });
}

}  // namespace rs

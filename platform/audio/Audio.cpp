// Audio: clip synthesis, made when a clip is first sounded, and source timing.
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"

namespace rs {

namespace {

// Turns tone descriptions into samples and plays clips through the mixer. A synthesized clip keeps
// only its shape until samples() is first called, which picks the wave, fills the buffer and keeps
// it. An AudioSource holds nothing but voice ids, one for its own clip and a list for one-shots,
// and asks the runtime's mixer whether they still sound, so the id of a finished voice does no
// harm.
constexpr double twoPi = 6.283185307179586;

// One cycle of each wave, by the phase within it (0..1); the noise by the sample's number.
struct Sine {
    double operator()(double phase, double) const { return std::sin(twoPi * phase); }
};
struct Square {
    double operator()(double phase, double) const { return phase < 0.5 ? 1.0 : -1.0; }
};
struct Triangle {
    // Falls from 1 at phase 0 to -1 at phase 0.5 and climbs back to 1.
    double operator()(double phase, double) const { return 4.0 * std::abs(phase - 0.5) - 1.0; }
};
struct Noise {
    // Maps 0..32767 onto -1..1.
    double operator()(double, double noise) const { return noise / 16383.5 - 1.0; }
};

// The wave is a type, so the loop over the samples is made once for each wave and never asks
// which wave it draws.
template <class Wave>
void synthesize(std::vector<float>& samples, double seconds, int sampleRate,
                const ToneShape& shape) {
    const size_t notes = shape.notes.size();
    // The notes of a chord all last the whole clip; otherwise they share it evenly, so four notes
    // in 2 seconds get 0.5 each.
    const double noteLength = shape.chord ? seconds : seconds / static_cast<double>(notes);
    const Wave wave;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const size_t first =
            shape.chord ? 0 : std::min(notes - 1, static_cast<size_t>(t / noteLength));
        const size_t last = shape.chord ? notes : first + 1;
        const double local = t - (shape.chord ? 0.0 : static_cast<double>(first) * noteLength);
        // Computed from the sample's number alone, so a clip's noise is the same each time it is
        // made. The mask keeps 15 bits, the range Noise expects.
        auto noise = static_cast<double>(((i * 1103515245u + 12345u) >> 16) & 0x7fffu);
        double v = 0;
        for (size_t n = first; n < last; ++n) {
            // The pitch slides evenly over the note, so the phase is its running integral.
            const double f = shape.notes[n];
            // With a 100 Hz note of one second and a glide of 2, the end is reached after 100 * (1
            // + 0.5) = 150 cycles, the mean of 100 and 200 Hz.
            const double cycles =
                f * (local + (shape.glide - 1) * local * local / (2 * noteLength));
            v += wave(std::fmod(cycles, 1.0), noise);
        }
        // The average, so a chord is no louder at its peak than a single note.
        v /= static_cast<double>(last - first);
        // A short fade at both ends of every note keeps the tones from clicking.
        double envelope = std::min({1.0, local / 0.005, (noteLength - local) / 0.005});
        envelope *= std::exp(-shape.decay * local);
        if (shape.pulse > 0) {
            // Follows the clip's time, not the note's, so the swells run on across notes. The gain
            // moves between 0.2 and 1.
            const double swell = 0.5 + 0.5 * std::cos(twoPi * shape.pulse * t);
            envelope *= 0.2 + 0.8 * swell * swell;
        }
        samples[i] = static_cast<float>(std::clamp(v, -1.0, 1.0) * std::max(envelope, 0.0) * 0.5);
    }
}

}  // namespace

AudioClip AudioClip::tone(std::string name, float frequency, double seconds,
                          std::string_view wave) {
    ToneShape shape;
    shape.wave = std::string(wave);
    shape.notes = {frequency};
    return synth(std::move(name), seconds, shape);
}

AudioClip AudioClip::synth(std::string name, double seconds, const ToneShape& shape) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.seconds = std::max(seconds, 0.0);
    clip.shape_ = shape;
    return clip;
}

AudioClip AudioClip::recorded(std::string name, std::vector<float> samples, int rate) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = rate;
    clip.seconds = static_cast<double>(samples.size()) / rate;
    clip.samples_ = std::move(samples);
    // Marks the samples as given, so samples() does not synthesize over them.
    clip.made_ = true;
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    if (made_) {
        return samples_;
    }
    made_ = true;
    samples_.assign(static_cast<size_t>(seconds * sampleRate), 0.0f);
    // Without notes the clip stays silent; synthesize() divides by the number of notes and must
    // not see an empty list.
    if (shape_.notes.empty()) {
        return samples_;
    }
    if (shape_.wave == "square") {
        synthesize<Square>(samples_, seconds, sampleRate, shape_);
    } else if (shape_.wave == "triangle") {
        synthesize<Triangle>(samples_, seconds, sampleRate, shape_);
    } else if (shape_.wave == "noise") {
        synthesize<Noise>(samples_, seconds, sampleRate, shape_);
    } else {
        // Any other name falls back to a sine.
        synthesize<Sine>(samples_, seconds, sampleRate, shape_);
    }
    return samples_;
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.bind("clip", &AudioSource::clip)
        .optional()
        .bind("loop", &AudioSource::loop)
        .optional()
        .bind("volume", &AudioSource::volume)
        .optional()
        .range(0, 1)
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

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
    if (oneShot == nullptr) {
        return;
    }
    AudioMixer& mixer = runtime().audio();
    // Finished one-shots are dropped here, which keeps the list from growing with each sound
    // played.
    std::erase_if(oneShots_, [&mixer](VoiceId v) { return !mixer.isPlaying(v); });
    oneShots_.push_back(mixer.play(*oneShot, volume * std::clamp(volumeScale, 0.0f, 1.0f), false));
}

void AudioSource::play() {
    if (clip == nullptr) {
        return;
    }
    AudioMixer& mixer = runtime().audio();
    // Cuts the previous run of the clip, so it does not sound over itself; the mixer ignores an id
    // of 0 or one it no longer holds.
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

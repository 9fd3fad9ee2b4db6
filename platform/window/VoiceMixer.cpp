// The voice mixer: linear resampling from each clip's rate, a hard limit at full scale.
#include "platform/window/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace rs {

VoiceId VoiceMixer::play(const AudioClip& clip, float gain, bool loop) {
    // Made here, on the game thread, before the device's thread can reach the clip.
    clip.samples();
    std::lock_guard lock(mutex_);
    Voice* slot = nullptr;
    double leastLeft = 0;
    for (Voice& v : voices_) {
        if (v.clip == nullptr) {
            slot = &v;
            break;
        }
        double left = v.loop ? 1e9 : static_cast<double>(v.clip->samples().size()) - v.position;
        if (slot == nullptr || left < leastLeft) {
            slot = &v;
            leastLeft = left;
        }
    }
    *slot = Voice{&clip, 0, gain, loop, nextId_++};
    if (nextId_ == 0) {
        nextId_ = 1;
    }
    return slot->id;
}

void VoiceMixer::stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.clip != nullptr && v.id == voice) {
            v.clip = nullptr;
        }
    }
}

bool VoiceMixer::playing(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [voice](const Voice& v) { return v.clip != nullptr && v.id == voice; });
}

void VoiceMixer::setGain(VoiceId voice, float gain) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.clip != nullptr && v.id == voice) {
            v.gain = gain;
        }
    }
}

void VoiceMixer::setHum(float frequency, float gain) {
    std::lock_guard lock(mutex_);
    humTargetFrequency_ = std::max(frequency, 0.0f);
    humTargetGain_ = std::max(gain, 0.0f);
}

void VoiceMixer::mix(float* out, int count) {
    std::fill(out, out + count, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (v.clip == nullptr) {
            continue;
        }
        const auto& samples = v.clip->samples();
        const auto length = static_cast<double>(samples.size());
        const double step = static_cast<double>(v.clip->sampleRate) / sampleRate_;
        for (int i = 0; i < count; ++i) {
            if (v.position >= length) {
                if (!v.loop || length == 0) {
                    v.clip = nullptr;
                    break;
                }
                v.position = std::fmod(v.position, length);
            }
            auto at = static_cast<size_t>(v.position);
            double frac = v.position - static_cast<double>(at);
            float a = samples[at];
            float b = at + 1 < samples.size() ? samples[at + 1] : (v.loop ? samples[0] : 0.0f);
            out[i] += static_cast<float>(a + (b - a) * frac) * v.gain;
            v.position += step;
        }
    }
    constexpr double twoPi = 6.283185307179586;
    // About 20 ms to reach a new pitch or loudness.
    const double glide = 1.0 - std::exp(-1.0 / (0.02 * sampleRate_));
    for (int i = 0; i < count; ++i) {
        humFrequency_ += (humTargetFrequency_ - humFrequency_) * glide;
        humGain_ += (humTargetGain_ - humGain_) * glide;
        if (humGain_ < 1e-5) {
            continue;
        }
        // Two cycles a lap, so the half-pitch beat below turns over smoothly too.
        humPhase_ = std::fmod(humPhase_ + humFrequency_ / sampleRate_, 2.0);
        const double p = humPhase_ * twoPi;
        // A fundamental with strong low harmonics and a firing beat at half the pitch reads as
        // an engine rather than a tone.
        double v = 0.55 * std::sin(p) + 0.3 * std::sin(2 * p) + 0.18 * std::sin(3 * p + 0.5);
        v *= 0.75 + 0.25 * std::sin(p * 0.5);
        out[i] += static_cast<float>(v * humGain_);
    }
    for (int i = 0; i < count; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace rs

// Synthesized clips: notes follow one another or sound together, pitches glide, notes die away
// and pulses swell, so each game sound is told apart by ear.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Audio.h"

namespace rs {
namespace {

// Pitch from the upward zero crossings between two times, in Hz.
double pitch(const AudioClip& clip, double from, double to) {
    const auto a = static_cast<size_t>(from * clip.sampleRate);
    const auto b = static_cast<size_t>(to * clip.sampleRate);
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i) {
        if (clip.samples()[i - 1] < 0 && clip.samples()[i] >= 0) {
            ++crossings;
        }
    }
    return crossings / (to - from);
}

float loudest(const AudioClip& clip, double from, double to) {
    float most = 0;
    for (auto i = static_cast<size_t>(from * clip.sampleRate);
         i < static_cast<size_t>(to * clip.sampleRate); ++i) {
        most = std::max(most, std::abs(clip.samples()[i]));
    }
    return most;
}

TEST(AudioClip, NotesFollowOneAnotherOverTheClip) {
    ToneShape shape;
    shape.notes = {440, 880};
    const AudioClip clip = AudioClip::synth("Chime", 1.0, shape);
    EXPECT_NEAR(pitch(clip, 0.05, 0.45), 440, 10);
    EXPECT_NEAR(pitch(clip, 0.55, 0.95), 880, 10);
}

TEST(AudioClip, GlideSlidesThePitchToItsShareByTheEnd) {
    ToneShape shape;
    shape.notes = {1000};
    shape.glide = 0.25f;
    const AudioClip clip = AudioClip::synth("Zap", 1.0, shape);
    EXPECT_NEAR(pitch(clip, 0.0, 0.1), 962, 25);
    EXPECT_NEAR(pitch(clip, 0.9, 1.0), 288, 25);
}

TEST(AudioClip, DecayAndPulseShapeTheLoudness) {
    ToneShape fading;
    fading.notes = {300};
    fading.decay = 6;
    const AudioClip pluck = AudioClip::synth("Pluck", 1.0, fading);
    EXPECT_LT(loudest(pluck, 0.8, 0.9), loudest(pluck, 0.0, 0.1) * 0.05f);

    ToneShape beating;
    beating.notes = {300};
    beating.pulse = 5;
    const AudioClip pump = AudioClip::synth("Pump", 1.0, beating);
    // Swells peak every 0.2 s and sink halfway between.
    EXPECT_GT(loudest(pump, 0.19, 0.21), 0.45f);
    EXPECT_LT(loudest(pump, 0.29, 0.31), 0.15f);
}

TEST(AudioClip, ChordSoundsItsNotesTogetherWithinFullScale) {
    ToneShape shape;
    shape.wave = "square";
    shape.notes = {392, 494};
    shape.chord = true;
    const AudioClip horn = AudioClip::synth("Horn", 0.5, shape);
    EXPECT_LE(loudest(horn, 0, 0.5), 0.5f);
    // Two square waves a third apart cancel now and then: the sum has quiet stretches.
    int silent = 0;
    for (float v : horn.samples()) {
        silent += v == 0 ? 1 : 0;
    }
    EXPECT_GT(silent, 100);
}

}  // namespace
}  // namespace rs

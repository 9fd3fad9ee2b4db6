// Voice mixer: clips play at their gain and rate, end or loop, give way when every voice is busy,
// change gain while they play, and the mix stops at full scale.
#include "platform/window/VoiceMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rs {
namespace {

// Clips of one constant level make the mix easy to predict: a voice adds its level times its gain
// to each output sample, and the expected values are plain sums. Voices are started with play and
// then moved forward by pulling samples through mixed, so a one-shot reaches its end only after
// enough samples were taken. The id that play returns is what later asks about, stops or changes
// that one voice.
AudioClip level(float value, size_t samples) {
    return AudioClip::recorded("level", std::vector<float>(samples, value), 22050);
}

std::vector<float> mixed(VoiceMixer& mixer, int count) {
    std::vector<float> out(static_cast<size_t>(count));
    mixer.mix(out.data(), count);
    return out;
}

TEST(VoiceMixer, OneShotPlaysAtItsGainForItsLengthThenEnds) {
    const AudioClip clip = level(0.5f, 100);
    VoiceMixer mixer(44100);
    const auto voice = mixer.play(clip, 0.5f, false);
    // 100 samples at 22050 Hz last 200 samples at 44100 Hz.
    const std::vector<float> out = mixed(mixer, 400);
    // 0.5 times the gain of 0.5 gives 0.25. Samples 190 and 205 stand a little to each side of the
    // end at 200, so the test does not depend on how the last clip sample is resampled.
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[190], 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(out[205], 0);
    EXPECT_FLOAT_EQ(out[399], 0);
    EXPECT_FALSE(mixer.playing(voice));
}

TEST(VoiceMixer, SynthesizedClipIsMadeWhenItFirstSounds) {
    const AudioClip beep = AudioClip::tone("Beep", 441, 0.1, "square");
    EXPECT_FALSE(beep.samplesMade());
    VoiceMixer mixer(22050);
    mixer.play(beep, 1, false);
    // Starting the voice is enough to make the samples; nothing has been mixed yet.
    EXPECT_TRUE(beep.samplesMade());
    // Past the fade-in, a square wave at half scale.
    EXPECT_NEAR(std::abs(mixed(mixer, 400)[300]), 0.5f, 1e-6f);
}

TEST(VoiceMixer, LoopPlaysUntilStoppedAndStopEndsOnlyThatVoice) {
    const AudioClip loop = level(0.25f, 50);
    const AudioClip shot = level(0.125f, 2000);
    VoiceMixer mixer(44100);
    const auto looping = mixer.play(loop, 1, true);
    const auto once = mixer.play(shot, 1, false);
    // The loop's 50 samples fill 100 output samples, so by now it has come round several times.
    // The one-shot fills 4000 and still sounds, which gives 0.25 + 0.125.
    EXPECT_NEAR(mixed(mixer, 1000)[999], 0.375f, 1e-6f);
    EXPECT_TRUE(mixer.playing(looping));
    mixer.stop(looping);
    EXPECT_FALSE(mixer.playing(looping));
    EXPECT_TRUE(mixer.playing(once));
    EXPECT_NEAR(mixed(mixer, 10)[0], 0.125f, 1e-6f);
}

TEST(VoiceMixer, BusyMixerGivesWayToTheVoiceNearestItsEnd) {
    const AudioClip longClip = level(0.01f, 100000);
    const AudioClip shortClip = level(0.01f, 10);
    VoiceMixer mixer(44100);
    std::vector<VoiceId> voices;
    for (int i = 0; i < VoiceMixer::maxVoices - 1; ++i) {
        voices.push_back(mixer.play(longClip, 1, false));
    }
    // Takes the last free voice. Its 10 samples fill 20 output samples against 200000 for each
    // long clip, and nothing is mixed before the newcomer arrives, so length alone decides which
    // voice gives way.
    const auto soonDone = mixer.play(shortClip, 1, false);
    const auto newcomer = mixer.play(longClip, 1, false);
    EXPECT_FALSE(mixer.playing(soonDone));
    EXPECT_TRUE(mixer.playing(newcomer));
    for (auto v : voices) {
        EXPECT_TRUE(mixer.playing(v));
    }
}

TEST(VoiceMixer, GainChangesWhilePlayingAndFullScaleIsTheLimit) {
    const AudioClip clip = level(0.5f, 1000);
    VoiceMixer mixer(44100);
    const auto voice = mixer.play(clip, 1, false);
    mixer.setGain(voice, 0.5f);
    EXPECT_NEAR(mixed(mixer, 1)[0], 0.25f, 1e-6f);
    mixer.setGain(voice, 1);
    // With these there are four voices at 0.5, a sum of 2.0 that the mix must hold at 1.0.
    for (int i = 0; i < 3; ++i) {
        mixer.play(clip, 1, false);
    }
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 1.0f);
}

}  // namespace
}  // namespace rs

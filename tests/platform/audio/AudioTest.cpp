// Audio source tests: a sound plays for its clip's length on the unscaled clock.
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/audio/AudioMixer.h"

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class AudioSourceTest : public testing::Test {
protected:
    // Call this first in each test, since `source` is null until the scene is built. The object is
    // hidden before the component is added, so a hidden speaker has never been active when its
    // source arrives.
    AudioSource& startWithSource(bool hidden = false) {
        h.start([&](Scene& s) {
            SceneObject& speaker = s.addObject("Speaker");
            speaker.setActive(!hidden);
            source = &speaker.addComponent<AudioSource>();
            source->clip = &horn;
        });
        return *source;
    }

    // Before the engine, as shared assets outlive every scene.
    AudioClip horn = AudioClip::tone("Horn", 440, 0.5, "square");
    AudioClip click = AudioClip::tone("Click", 2000, 0.1, "noise");
    test::CoreHarness h;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForItsClipsLengthInUnscaledTimeWhileTheGameIsPaused) {
    AudioSource& speaker = startWithSource();
    h.runtime().setTimeScale(0);

    speaker.play();
    EXPECT_TRUE(speaker.isPlaying());
    // The horn lasts 0.5 s. Two steps reach 0.4 s and it still sounds; the third reaches 0.6 s and
    // it is over, although the time scale is 0.
    h.steps(2, 0.2);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.2);
    EXPECT_FALSE(speaker.isPlaying());

    speaker.playOneShot(&click);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.2);
    EXPECT_FALSE(speaker.isPlaying());
    // Timed without a sound: the silent device never needed the samples.
    EXPECT_FALSE(horn.samplesMade());
    EXPECT_FALSE(click.samplesMade());
}

TEST_F(AudioSourceTest, OneShotOverALongerSoundDoesNotCutItShort) {
    AudioSource& speaker = startWithSource();
    speaker.play();
    speaker.playOneShot(&click);

    // At 0.3 s the 0.1 s click is over but the horn is not, so the source must report the longer
    // of the two. At 0.6 s both have ended.
    h.step(0.3);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.3);
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStopped) {
    AudioSource& speaker = startWithSource();
    speaker.loop = true;
    speaker.play();

    h.steps(10, 1.0);
    EXPECT_TRUE(speaker.isPlaying());
    speaker.stop();
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeWaitsUntilAHiddenSpeakerIsFirstShown) {
    AudioSource& speaker = startWithSource(true);
    speaker.playOnAwake = true;
    h.step(1.0);
    EXPECT_FALSE(speaker.isPlaying());

    // Showing the object starts the sound within this call, with no frame stepped. The second
    // spent hidden does not count as playing.
    speaker.object().setActive(true);
    EXPECT_TRUE(speaker.isPlaying());
}

TEST_F(AudioSourceTest, LoopOnTheNullDeviceOutlastsItsClipUntilStopped) {
    AudioSource& speaker = startWithSource();
    speaker.loop = true;
    speaker.play();
    h.steps(3, 0.4);
    EXPECT_TRUE(speaker.isPlaying());

    speaker.loop = false;
    // Playing again starts the clip afresh without the loop: 0.4 s in it still sounds, and at 0.6
    // s it has passed its 0.5 s.
    speaker.play();
    h.step(0.4);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.2);
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(AudioSourceTest, HidingTheSpeakerSilencesIt) {
    AudioSource& speaker = startWithSource();
    speaker.loop = true;
    speaker.play();
    speaker.playOneShot(&click);
    speaker.object().setActive(false);
    EXPECT_FALSE(speaker.isPlaying());
}

// Keeps the gain each voice was last given.
class GainDevice : public AudioDevice {
public:
    // Voice ids start at 1, so a voice's gain sits at its id less one. Stopping leaves the entry
    // in place, which keeps later ids in step with the list.
    VoiceId play(const AudioClip&, float gain, bool) override {
        gains.push_back(gain);
        return static_cast<VoiceId>(gains.size());
    }
    void stop(VoiceId) override {}
    void setGain(VoiceId voice, float gain) override { gains[voice - 1] = gain; }
    std::vector<float> gains;
};

TEST(AudioMixer, VolumeInDecibelsScalesEveryVoiceDownToSilenceAtTheFloor) {
    GainDevice device;
    double now = 0;
    // The clock stays at 0, so the one-second hum played without a loop has not run out when the
    // volume changes again.
    AudioMixer mixer(device, [&] { return now; });
    AudioClip hum = AudioClip::tone("Hum", 110, 1.0, "sine");
    mixer.play(hum, 0.5f, true);

    // Half the amplitude is about -6.02 dB. The voice already playing at 0.5 drops to 0.25, and
    // one started later at 1 begins at 0.5.
    EXPECT_TRUE(mixer.setFloat("volume", 20 * std::log10(0.5f)));
    EXPECT_NEAR(device.gains[0], 0.25f, 1e-6);
    mixer.play(hum, 1, false);
    EXPECT_NEAR(device.gains[1], 0.5f, 1e-6);

    EXPECT_TRUE(mixer.setFloat("volume", -std::numeric_limits<float>::infinity()));
    EXPECT_EQ(device.gains, (std::vector<float>{0, 0}));
    float db = 0;
    EXPECT_TRUE(mixer.getFloat("volume", db));
    // The mixer's floor: -80 dB is silence.
    EXPECT_EQ(db, -80.0f);
    // Parameter names are case-sensitive, and an unknown one is refused with false.
    EXPECT_FALSE(mixer.setFloat("Volume", 0));
}

}  // namespace
}  // namespace rs

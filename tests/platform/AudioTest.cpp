// Audio source tests: a sound plays for its clip's length on the unscaled clock.
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include "CoreProbe.h"

namespace rs {
namespace {

// Checks when an audio source starts and stops by stepping a core harness with chosen frame
// lengths. The fixture builds a scene with one speaker, optionally hidden, that holds a
// half-second clip, and each test plays it and asks whether it is still sounding.
class AudioSourceTest : public testing::Test {
protected:
    AudioSource& startWithSource(bool hidden = false) {
        h.start([&](Scene& s) {
            SceneObject& speaker = s.addObject("Speaker");
            // Set before the source is added, so a hidden speaker's source has not woken when the
            // test sets its options.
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
    // Two steps make 0.4 of the clip's 0.5 seconds; the third passes its end.
    h.steps(2, 0.2);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.2);
    EXPECT_FALSE(speaker.isPlaying());

    speaker.playOneShot(&click);
    EXPECT_TRUE(speaker.isPlaying());
    h.step(0.2);
    EXPECT_FALSE(speaker.isPlaying());
}

TEST_F(AudioSourceTest, OneShotOverALongerSoundDoesNotCutItShort) {
    AudioSource& speaker = startWithSource();
    speaker.play();
    speaker.playOneShot(&click);

    // At 0.3 the 0.1 second click is over but the horn is not; at 0.6 both are.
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

    speaker.object().setActive(true);
    // Showing the speaker starts the sound at once, with no step in between.
    EXPECT_TRUE(speaker.isPlaying());
}

}  // namespace
}  // namespace rs

// Audio: clips (shared assets), sources that play them, and the output device behind them.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

// How a synthesized clip sounds beyond its wave: its notes and how they move and fade.
struct ToneShape {
    // "sine", "square", "triangle" or "noise".
    std::string wave = "sine";
    // Pitches in Hz, one after another over the clip's length, or all at once as a chord.
    std::vector<float> notes{440};
    bool chord = false;
    // Each note's pitch slides to this many times itself by the note's end (1: it holds).
    float glide = 1;
    // Swells a second, as a ratchet's clicks or a pump's strokes (0: a steady sound).
    float pulse = 0;
    // How fast each note dies away, per second (0: it holds to its end).
    float decay = 0;
};

// A short synthesized sound; its length is what "is playing" measures, with or without a device.
// The samples are made the first time something asks for them (a device that sounds the clip),
// so a run that plays no sound, as a headless one, never spends the time on them.
class AudioClip {
public:
    std::string name;
    double seconds = 0;
    int sampleRate = 22050;

    static AudioClip tone(std::string name, float frequency, double seconds, std::string_view wave);
    static AudioClip synth(std::string name, double seconds, const ToneShape& shape);
    // A clip of these very samples at `rate` per second.
    static AudioClip recorded(std::string name, std::vector<float> samples, int rate);

    // Mono samples in -1..1. Made on the game thread, when a voice first starts the clip;
    // a device's own thread reads them only after that.
    const std::vector<float>& samples() const;
    bool samplesMade() const { return made_; }

private:
    ToneShape shape_;
    mutable std::vector<float> samples_;
    mutable bool made_ = false;
};

class AudioSource : public Component {
public:
    static void describe(Describe<AudioSource>& d);

    // Plays a clip once over whatever this source is playing, at `volumeScale` times the
    // source's volume.
    void playOneShot(const AudioClip* clip, float volumeScale = 1);
    // Plays the source's own clip from its start, looping when `loop` is set.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // True for a clip's length after it started (for ever while looping), in unscaled time, so
    // a paused game does not stretch a sound.
    bool isPlaying() const;

    AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

protected:
    void awake() override;
    // A source that is hidden, disabled or removed falls silent.
    void onDisable() override;

private:
    VoiceId voice_ = 0;
    std::vector<VoiceId> oneShots_;
};

}  // namespace rs

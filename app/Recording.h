// Recorded runs: the seed, the settings, the starting store and every control event by frame,
// kept in a file that plays the run again to the same store and the same places.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "platform/ads/ConsentFile.h"
#include "platform/core/Scene.h"
#include "platform/input/Controls.h"
#include "platform/store/PrefStore.h"

namespace rs {

// The build this executable was made from: the source revision (with a digest of uncommitted
// changes), the build type and the compiler.
const char* buildIdentity();

// A digest of every file in the content folder, so a replay on other content says so.
std::string contentFingerprint(const std::string& contentDir);

// Where a run stands at its end.
struct RunEnding {
    struct Place {
        std::string path;
        float x = 0, y = 0, z = 0;
        bool operator==(const Place&) const = default;
    };
    int scene = -1;
    std::vector<PrefEntry> store;
    // Every object with a rigid body in the active scene, in scene order.
    std::vector<Place> places;
};

// The game's state at the end of a run: the active scene, the whole store, and the world
// position of everything physics moves.
RunEnding endingOf(Game& game);

// One line of a recording's body: a control event, or the frame time from that frame on.
struct RecordedEvent {
    // Frames run before it happened.
    long long at = 0;
    ControlEvent::Kind kind = ControlEvent::Kind::Click;
    bool frameTime = false;
    double dt = 0;
    // Frames a scene load takes at least from this frame on (the window's loading bar).
    std::optional<std::uint64_t> loadingFrames;
    std::string name;
    std::string text;
    int pointerId = 0;
    float x = 0, y = 0;
    bool down = false;
};

struct Recording {
    std::string build;
    std::uint64_t seed = 0;
    std::string culture;
    std::string content;
    // The advert network as the run had it: cards on screen (a window) or over at once, the
    // failure rate given on the command line, and the consent answer found beside the save.
    bool adCards = false;
    std::optional<double> adsFailRate;
    ConsentAnswer consent = ConsentAnswer::None;
    std::vector<PrefEntry> store;
    std::vector<RecordedEvent> events;
    long long frames = 0;
    RunEnding ending;
};

// Reads a recording; false with the line and what is wrong with it in `error`.
bool readRecording(std::istream& in, Recording& recording, std::string& error);

// Records a game from before its start: the head at once, each event as it happens, the end on
// finish().
class Recorder : public ControlsWatcher, public FrameSystem {
public:
    // `options`: what the game was made with.
    Recorder(Game& game, const GameOptions& options, std::ostream& out);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Writes the frames run and the ending; call once the run is over, before the game quits.
    void finish();

    void controlUsed(const ControlEvent& event) override;
    // At each frame's start: notes the frame time when it changes.
    void runFrame(Scene&) override;

private:
    long long framesRun() const;

    Game& game_;
    std::ostream& out_;
    std::uint64_t firstFrame_ = 0;
    double dt_ = -1;
    std::uint64_t loadingFrames_ = 0;
    bool finished_ = false;
    // The stick, the tilt and the screen as last written, at first as a game starts with them:
    // centred, on a 1280 x 720 screen.
    std::pair<float, float> stick_{0, 0}, tilt_{0, 0}, screen_{1280, 720};
};

// The options a replay makes its game with: the recording's seed, culture and advert settings
// over `base` (the content folder), answers in frames, and the consent answer in a scratch
// folder of its own, removed with it, so no save or answer of the player's is touched.
class ReplaySetup {
public:
    ReplaySetup(const Recording& recording, GameOptions base, Log& log);
    ~ReplaySetup();
    ReplaySetup(const ReplaySetup&) = delete;
    ReplaySetup& operator=(const ReplaySetup&) = delete;

    const GameOptions& options() const { return options_; }

private:
    GameOptions options_;
    std::string scratch_;
};

// Plays a recording headless from its starting store (kept in memory) and compares the ending:
// 0 the same, 1 it differs or the run ended on a scene it could not start.
int replayHeadless(const Recording& recording, const GameOptions& base, Log& log, std::ostream& out,
                   std::ostream& err);

// Plays a recording's events into a game started with its seed, settings and store.
class Replayer {
public:
    Replayer(Game& game, const Recording& recording);

    // Works the controls as the events due before the next frame did, then gives that frame's
    // time; none once the recorded frames are played (the last events worked too).
    std::optional<double> nextFrame();

private:
    void apply(const RecordedEvent& event);

    Game& game_;
    const Recording& recording_;
    size_t next_ = 0;
    long long frame_ = 0;
    double dt_ = 1.0 / 60.0;
};

// Compares the replayed ending with the recorded one: one line per difference on `out`, or one
// line saying they agree; true when they agree.
bool sameEnding(const Recording& recording, const RunEnding& replayed, std::ostream& out);

}  // namespace rs

// Recorded runs: a tab-separated line format, the recorder on the controls and the frame loop,
// and the replayer that works the controls again.
#include "app/Recording.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include <stdlib.h>

#include "app/Game.h"
#include "app/NumberText.h"
#include "app/PrefText.h"
#include "platform/core/Digest.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/MemoryPrefBackend.h"

namespace rs {

namespace {

using Kind = ControlEvent::Kind;

// Writes a run as text, plays it back and compares how the two ended. Recorder writes the settings
// and the starting store when it is built, then lines for control events and for changes of frame
// time or loading count, and finish adds the end line with the final scene, store and body
// positions. readRecording parses that text, ReplaySetup turns it into game options, and Replayer
// feeds the events back. replayHeadless joins these steps and sameEnding gives the verdict. Events
// are numbered by frames run since the recorder was built, so the writing and the replaying side
// must count alike.
constexpr const char* header = "roadside recording 1";

// One table serves both directions: nameOf writes the words and parseEvent looks them up. A kind
// missing here would be written as an empty word, which parseEvent refuses. Changing a word makes
// existing recordings unreadable.
constexpr std::array<std::pair<Kind, std::string_view>, 16> kindNames{{
    {Kind::Click, "click"},
    {Kind::Hold, "hold"},
    {Kind::Release, "release"},
    {Kind::Drag, "drag"},
    {Kind::Slider, "slider"},
    {Kind::Text, "text"},
    {Kind::PointerDown, "down"},
    {Kind::PointerMove, "move"},
    {Kind::PointerUp, "up"},
    {Kind::SecondaryButton, "secondary"},
    {Kind::Scroll, "scroll"},
    {Kind::Key, "key"},
    {Kind::Pause, "pause"},
    {Kind::Stick, "stick"},
    {Kind::Tilt, "tilt"},
    {Kind::Screen, "screen"},
}};

std::string_view nameOf(Kind kind) {
    for (const auto& [k, name] : kindNames) {
        if (k == kind) {
            return name;
        }
    }
    return {};
}

// A double as text that reads back as the same double.
std::string exactText(double value) {
    // Seventeen significant digits are enough for any double: 0.1 becomes 0.10000000000000001. A
    // long result such as -2.2250738585072014e-308 takes 24 characters, so the buffer has room to
    // spare.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Gives the four tab-separated fields parseEntry expects: tag, key, type word, value. The starting
// store and the final one share this form and differ only in the tag.
std::string storeLine(const char* tag, const PrefEntry& entry) {
    return std::string(tag) + '\t' + escaped(entry.key) + '\t' +
           kPrefTypeNames[entry.value.index()] + '\t' + escaped(formatValue(entry.value));
}

std::string placeText(const RunEnding::Place& p) {
    return "(" + shortestText(p.x) + ", " + shortestText(p.y) + ", " + shortestText(p.z) + ")";
}

// Walks depth first, a parent before its children. sameEnding pairs places by position in the
// list, so a change of walking order would show up as differences against existing recordings.
void collectPlaces(const SceneObject& object, std::vector<RunEnding::Place>& places) {
    if (object.getComponent<RigidBody>() != nullptr) {
        Vec3 p = object.worldPosition();
        places.push_back({object.path(), p.x, p.y, p.z});
    }
    for (const auto& child : object.children()) {
        collectPlaces(*child, places);
    }
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // At the last field tab is npos and the count becomes huge, which substr cuts to the rest
        // of the line. There is at least one field even for an empty line, so callers may read
        // element 0. Splitting comes before unescaping, because an escaped tab holds no real tab
        // character.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

bool parseEntry(const std::vector<std::string>& f, PrefEntry& entry) {
    std::string value;
    if (f.size() != 4 || !unescaped(f[1], entry.key) || !unescaped(f[3], value)) {
        return false;
    }
    if (f[2] == "int") {
        int i = 0;
        // The assignment selects the int alternative; std::get would throw if the variant held
        // another type.
        entry.value = i;
        return parseWhole(value, std::get<int>(entry.value));
    }
    if (f[2] == "float") {
        float x = 0;
        entry.value = x;
        return parseWhole(value, std::get<float>(entry.value));
    }
    // The text is stored before the type word is checked, so only the return value tells whether
    // the entry counts.
    entry.value = value;
    return f[2] == "text";
}

bool parseUpDown(const std::string& word, bool& down) {
    // An unknown word also leaves down false; only the return value tells it from "up".
    down = word == "down";
    return down || word == "up";
}

// The body line "AT KIND ARGS…"; false when it is not one.
bool parseEvent(const std::vector<std::string>& f, RecordedEvent& e) {
    // The size test comes first because the checks after it read f[0] and f[1].
    if (f.size() < 2 || !parseWhole(f[0], e.at) || e.at < 0) {
        return false;
    }
    if (f[1] == "dt") {
        e.frameTime = true;
        // The range test also refuses a NaN, for which both comparisons are false.
        return f.size() == 3 && parseWhole(f[2], e.dt) && e.dt >= 0 && e.dt <= 1;
    }
    if (f[1] == "loading") {
        std::uint64_t frames = 0;
        // Storing a zero first gives parseWhole a number to write into. Replayer::apply knows a
        // loading event by this value being present, so a count of 0 still counts as one.
        e.loadingFrames = frames;
        return f.size() == 3 && parseWhole(f[2], *e.loadingFrames);
    }
    auto kind = std::find_if(kindNames.begin(), kindNames.end(),
                             [&](const auto& k) { return k.second == f[1]; });
    if (kind == kindNames.end()) {
        return false;
    }
    e.kind = kind->first;
    // The field count and order of each kind must match what Recorder::controlUsed writes. A drag,
    // for example, has five fields: frame number, "drag", name, x and y.
    switch (e.kind) {
        case Kind::Click:
        case Kind::Hold:
        case Kind::Release:
            return f.size() == 3 && unescaped(f[2], e.name);
        case Kind::Drag:
            return f.size() == 5 && unescaped(f[2], e.name) && parseWhole(f[3], e.x) &&
                   parseWhole(f[4], e.y);
        case Kind::Slider:
            return f.size() == 4 && unescaped(f[2], e.name) && parseWhole(f[3], e.x);
        case Kind::Text:
            return f.size() == 4 && unescaped(f[2], e.name) && unescaped(f[3], e.text);
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            return f.size() == 5 && parseWhole(f[2], e.pointerId) && parseWhole(f[3], e.x) &&
                   parseWhole(f[4], e.y);
        case Kind::SecondaryButton:
            return f.size() == 3 && parseUpDown(f[2], e.down);
        case Kind::Scroll:
        case Kind::Stick:
        case Kind::Tilt:
            return f.size() == 3 && parseWhole(f[2], e.x);
        case Kind::Screen:
            return f.size() == 4 && parseWhole(f[2], e.x) && parseWhole(f[3], e.y);
        case Kind::Key:
            return f.size() == 4 && unescaped(f[2], e.name) && parseUpDown(f[3], e.down);
        case Kind::Pause:
            return f.size() == 2;
    }
    return false;
}

// Shared by the recorder and readRecording. The space in "no consent" is harmless because fields
// are split at tabs only.
constexpr std::array<std::pair<ConsentAnswer, std::string_view>, 3> consentWords{{
    {ConsentAnswer::None, "none"},
    {ConsentAnswer::Consent, "consent"},
    {ConsentAnswer::NoConsent, "no consent"},
}};

std::string_view consentWord(ConsentAnswer answer) {
    for (const auto& [a, word] : consentWords) {
        if (a == answer) {
            return word;
        }
    }
    return "none";
}

}  // namespace

// Hashes the relative paths and contents of the regular files under contentDir, so moving the
// whole directory does not change the result. The error_code overloads report trouble instead of
// throwing; a directory that cannot be opened gives no files and so the bare digestSeed in hex.
std::string contentFingerprint(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(contentDir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(fs::relative(it->path(), contentDir, error));
        }
    }
    // Directory iteration has no fixed order, and the digest depends on the order in which files
    // are fed to it.
    std::sort(files.begin(), files.end());
    // Each file's name and bytes: a change of either shows.
    std::uint64_t hash = digestSeed;
    for (const fs::path& file : files) {
        std::ifstream in(fs::path(contentDir) / file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string name = file.generic_string();
        const std::string body = bytes.str();
        hash = digestOf(hash, name.data(), name.size());
        // One extra byte marks where the name ends. Without it a file "ab" holding "c" and a file
        // "a" holding "bc" would feed the same bytes.
        hash = digestOf(hash, "", 1);
        hash = digestOf(hash, body.data(), body.size());
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Both the recorder and the replay collect their ending here, so the two are gathered the same
// way. Without an active scene the scene number keeps its default and the list of places stays
// empty.
RunEnding endingOf(Game& game) {
    RunEnding ending;
    ending.store = game.prefs().entries();
    if (Scene* scene = game.runtime().activeScene()) {
        ending.scene = scene->buildIndex();
        for (const auto& root : scene->roots()) {
            collectPlaces(*root, ending.places);
        }
    }
    return ending;
}

// After the header, each line goes to a branch by its tag and, for most tags, its field count.
// Store and event lines must come before the end line; scene, final and place lines after it. A
// known tag with the wrong number of fields falls through to the event branch, where it fails
// because it does not start with a number. On false, error names the line and r may be partly
// filled.
bool readRecording(std::istream& in, Recording& r, std::string& error) {
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    if (!std::getline(in, line) || line != header) {
        ++number;
        return fail("not a roadside recording (it starts \"" + std::string(header) + "\")");
    }
    ++number;
    bool ended = false;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> f = fieldsOf(line);
        const std::string& tag = f[0];
        PrefEntry entry;
        RecordedEvent event;
        RunEnding::Place place;
        bool ok = true;
        if (tag == "build" && f.size() == 2) {
            r.build = f[1];
        } else if (tag == "seed" && f.size() == 2) {
            ok = parseWhole(f[1], r.seed);
        } else if (tag == "culture" && f.size() == 2) {
            ok = unescaped(f[1], r.culture);
        } else if (tag == "content" && f.size() == 2) {
            r.content = f[1];
        } else if (tag == "adcards" && f.size() == 2) {
            r.adCards = f[1] == "1";
            ok = r.adCards || f[1] == "0";
        } else if (tag == "adsfailrate" && f.size() == 2) {
            double rate = 0;
            ok = parseWhole(f[1], rate) && rate >= 0 && rate <= 1;
            r.adsFailRate = rate;
        } else if (tag == "consent" && f.size() == 2) {
            auto word = std::find_if(consentWords.begin(), consentWords.end(),
                                     [&](const auto& w) { return w.second == f[1]; });
            ok = word != consentWords.end();
            // A value is stored even when the line is bad, here as in other branches; the test of
            // ok after the chain then ends the reading.
            r.consent = ok ? word->first : ConsentAnswer::None;
        } else if (tag == "store") {
            ok = !ended && parseEntry(f, entry);
            r.store.push_back(entry);
        } else if (tag == "end" && f.size() == 2) {
            ok = !ended && parseWhole(f[1], r.frames) && r.frames >= 0;
            ended = true;
        } else if (tag == "scene" && f.size() == 2) {
            ok = ended && parseWhole(f[1], r.ending.scene);
        } else if (tag == "final") {
            ok = ended && parseEntry(f, entry);
            r.ending.store.push_back(entry);
        } else if (tag == "place" && f.size() == 5) {
            ok = ended && unescaped(f[1], place.path) && parseWhole(f[2], place.x) &&
                 parseWhole(f[3], place.y) && parseWhole(f[4], place.z);
            r.ending.places.push_back(place);
        } else {
            // Frame numbers may repeat but not fall: Replayer walks the list once with a single
            // index, so an event behind a later one would be applied too late.
            ok = !ended && parseEvent(f, event) &&
                 (r.events.empty() || event.at >= r.events.back().at);
            r.events.push_back(event);
        }
        if (!ok) {
            return fail("cannot read \"" + line + "\"");
        }
    }
    if (!ended) {
        return fail("the recording stops before its end line (was the run cut short?)");
    }
    // Numbers never fall, so checking the last event covers them all. An event numbered exactly
    // r.frames is allowed: it was used after the last frame, and nextFrame still applies it before
    // it ends the replay.
    if (!r.events.empty() && r.events.back().at > r.frames) {
        return fail("an event after the last frame");
    }
    return true;
}

// Writes the header, the settings and the store before it starts to watch, so these lines precede
// every event. The frame count at this moment becomes zero for the recording. The game and the
// stream are used until the recorder is gone, so both must outlive it.
Recorder::Recorder(Game& game, const GameOptions& options, std::ostream& out)
    : game_(game), out_(out), firstFrame_(game.runtime().frameCount()) {
    std::string culture =
        options.culture.empty() ? NumberFormat::cultureFromEnvironment() : options.culture;
    ConsentAnswer consent =
        options.dataDir.empty()
            ? ConsentAnswer::None
            : ConsentFile(options.dataDir + "/consent", game.engine().log).read();
    out_ << header << "\nbuild\t" << buildIdentity() << "\nseed\t" << options.seed << "\nculture\t"
         << escaped(culture) << "\ncontent\t" << contentFingerprint(game.contentDir())
         << "\nadcards\t" << (options.ads.cards ? 1 : 0) << "\nconsent\t" << consentWord(consent)
         << "\n";
    if (options.adsFailRate) {
        out_ << "adsfailrate\t" << exactText(*options.adsFailRate) << "\n";
    }
    for (const PrefEntry& entry : game.prefs().entries()) {
        out_ << storeLine("store", entry) << "\n";
    }
    // From here the controls and the runtime call back into this object; the destructor has to
    // undo both registrations.
    game_.controls().watch(this);
    game_.runtime().addFrameSystem(FrameStage::Input, *this);
}

// Works whether or not finish ran. Without finish there is no end line, and readRecording refuses
// such a recording as cut short.
Recorder::~Recorder() {
    game_.controls().watch(nullptr);
    game_.runtime().removeFrameSystem(*this);
}

long long Recorder::framesRun() const {
    return static_cast<long long>(game_.runtime().frameCount() - firstFrame_);
}

void Recorder::runFrame(Scene&) {
    double dt = game_.runtime().unscaledDeltaTime();
    if (dt != dt_) {
        dt_ = dt;
        // The running frame is already in the count, so one less gives the frames completed before
        // it. In the first frame framesRun() is 1 and the line says 0, which Replayer applies
        // before it hands out that frame's time. Written only on a change, since the replayer
        // keeps the last value.
        out_ << framesRun() - 1 << "\tdt\t" << exactText(dt) << "\n";
    }
    if (std::uint64_t loading = game_.runtime().loadingFrames(); loading != loadingFrames_) {
        loadingFrames_ = loading;
        // Numbered like the dt line, so the replay sets the count before the frame in which the
        // recorder saw it change.
        out_ << framesRun() - 1 << "\tloading\t" << loading << "\n";
    }
}

// Writes the number of frames run so far, the kind word and the fields parseEvent reads back. A
// click after three frames is numbered 3, and the replayer applies it before it hands out the
// fourth frame.
void Recorder::controlUsed(const ControlEvent& e) {
    // The window sets the stick, the tilt and the screen every frame: only changes are kept.
    if (e.kind == Kind::Stick || e.kind == Kind::Tilt || e.kind == Kind::Screen) {
        // Refers to the remembered pair for this kind, so the assignment below updates the right
        // one. A stick moved to 0.5 and held there for 100 frames gives one line, not 100.
        std::pair<float, float>& last = e.kind == Kind::Stick  ? stick_
                                        : e.kind == Kind::Tilt ? tilt_
                                                               : screen_;
        if (last == std::pair{e.x, e.y}) {
            return;
        }
        last = {e.x, e.y};
    }
    out_ << framesRun() << '\t' << nameOf(e.kind);
    switch (e.kind) {
        case Kind::Click:
        case Kind::Hold:
        case Kind::Release:
            out_ << '\t' << escaped(e.name);
            break;
        case Kind::Drag:
            out_ << '\t' << escaped(e.name) << '\t' << shortestText(e.x) << '\t'
                 << shortestText(e.y);
            break;
        case Kind::Slider:
            out_ << '\t' << escaped(e.name) << '\t' << shortestText(e.x);
            break;
        case Kind::Text:
            out_ << '\t' << escaped(e.name) << '\t' << escaped(e.text);
            break;
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            out_ << '\t' << e.pointerId << '\t' << shortestText(e.x) << '\t' << shortestText(e.y);
            break;
        case Kind::SecondaryButton:
            out_ << '\t' << (e.down ? "down" : "up");
            break;
        case Kind::Scroll:
        case Kind::Stick:
        case Kind::Tilt:
            out_ << '\t' << shortestText(e.x);
            break;
        case Kind::Screen:
            out_ << '\t' << shortestText(e.x) << '\t' << shortestText(e.y);
            break;
        case Kind::Key:
            out_ << '\t' << escaped(e.name) << '\t' << (e.down ? "down" : "up");
            break;
        case Kind::Pause:
            break;
    }
    out_ << '\n';
}

// A second call does nothing, so the ending is written once. Watching stops first, because
// readRecording refuses control events after the end line.
void Recorder::finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    game_.controls().watch(nullptr);
    RunEnding ending = endingOf(game_);
    out_ << "end\t" << framesRun() << "\nscene\t" << ending.scene << "\n";
    for (const PrefEntry& entry : ending.store) {
        out_ << storeLine("final", entry) << "\n";
    }
    for (const RunEnding::Place& p : ending.places) {
        out_ << "place\t" << escaped(p.path) << '\t' << shortestText(p.x) << '\t'
             << shortestText(p.y) << '\t' << shortestText(p.z) << "\n";
    }
    out_.flush();
}

// Starts from the caller's options and overwrites those the recording fixes. The data directory is
// always cleared, so the caller's own is not used. A scratch one is made only for a recorded
// answer other than None, since Recorder also takes None when there is no data directory.
ReplaySetup::ReplaySetup(const Recording& recording, GameOptions base, Log& log)
    : options_(std::move(base)) {
    options_.seed = recording.seed;
    options_.culture = recording.culture;
    options_.ads.cards = recording.adCards;
    options_.ads.workerThread = false;
    options_.adsFailRate = recording.adsFailRate;
    options_.dataDir.clear();
    if (recording.consent != ConsentAnswer::None) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roadside-replay-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern then holds the real directory
        // name. On failure scratch_ stays empty and the destructor has nothing to remove.
        if (::mkdtemp(pattern.data()) != nullptr) {
            scratch_ = pattern;
            options_.dataDir = scratch_;
            ConsentFile(scratch_ + "/consent", log).write(recording.consent);
        }
    }
}

ReplaySetup::~ReplaySetup() {
    if (!scratch_.empty()) {
        // With an error code, a failed removal is passed over instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }
}

int replayHeadless(const Recording& recording, const GameOptions& base, Log& log, std::ostream& out,
                   std::ostream& err) {
    // Declared before the game so that it is destroyed after it; its destructor deletes the
    // directory the game's options may point to.
    ReplaySetup setup(recording, base, log);
    Game game(setup.options(), log, std::make_unique<MemoryPrefBackend>(recording.store));
    game.runtime().setFramesWaitForLoads(true);
    std::string error;
    if (!game.start(error)) {
        err << "roadside: " << error << "\n";
        return 1;
    }
    Replayer replayer(game, recording);
    // Each call applies the events that are due and counts one frame, so exactly one step must
    // follow it.
    while (std::optional<double> dt = replayer.nextFrame()) {
        game.runtime().step(*dt);
        if (game.runtime().stopReason()) {
            break;
        }
    }
    // Read before quit, so that nothing quitting does to the store or the scene enters the
    // comparison.
    RunEnding ending = endingOf(game);
    game.runtime().quit();
    bool same = sameEnding(recording, ending, out);
    // The conditional covers the whole "or": 0 needs both no reported stop and equal endings. The
    // comparison ran on its own line above, so its text is printed even when the game stopped
    // early.
    return game.reportStop(err) || !same ? 1 : 0;
}

Replayer::Replayer(Game& game, const Recording& recording) : game_(game), recording_(recording) {}

// Applies what is due, then returns the next frame's time, or nothing at the end. With two frames
// and events at 0 and 2, the first call applies event 0, the second applies none, and the third
// applies event 2 and returns nothing.
std::optional<double> Replayer::nextFrame() {
    while (next_ < recording_.events.size() && recording_.events[next_].at <= frame_) {
        apply(recording_.events[next_++]);
    }
    if (frame_ >= recording_.frames) {
        return std::nullopt;
    }
    ++frame_;
    return dt_;
}

void Replayer::apply(const RecordedEvent& e) {
    // Frame time and loading events are sorted out before the switch because parseEvent sets no
    // kind for them. The time stays in force until another dt event replaces it.
    if (e.frameTime) {
        dt_ = e.dt;
        return;
    }
    if (e.loadingFrames) {
        game_.runtime().setLoadingFrames(*e.loadingFrames);
        return;
    }
    Controls& controls = game_.controls();
    switch (e.kind) {
        case Kind::Click:
            controls.click(e.name);
            break;
        case Kind::Hold:
            controls.hold(e.name);
            break;
        case Kind::Release:
            controls.release(e.name);
            break;
        case Kind::Drag:
            controls.drag(e.name, e.x, e.y);
            break;
        case Kind::Slider:
            controls.setSlider(e.name, e.x);
            break;
        case Kind::Text:
            controls.typeText(e.name, e.text);
            break;
        case Kind::PointerDown:
            controls.pointerDown(e.pointerId, e.x, e.y);
            break;
        case Kind::PointerMove:
            controls.pointerMove(e.pointerId, e.x, e.y);
            break;
        case Kind::PointerUp:
            controls.pointerUp(e.pointerId, e.x, e.y);
            break;
        case Kind::SecondaryButton:
            controls.secondaryButton(e.down);
            break;
        case Kind::Scroll:
            controls.scroll(e.x);
            break;
        case Kind::Key:
            controls.key(e.name, e.down);
            break;
        case Kind::Pause:
            controls.pause();
            break;
        case Kind::Stick:
            controls.stick(e.x);
            break;
        case Kind::Tilt:
            controls.tilt(e.x);
            break;
        case Kind::Screen:
            controls.setScreen(e.x, e.y);
            break;
    }
}

// Gathers every difference before printing, so one run shows them all. Returns true only when the
// scene, the store and the places all match.
bool sameEnding(const Recording& recording, const RunEnding& replayed, std::ostream& out) {
    const RunEnding& recorded = recording.ending;
    std::vector<std::string> differences;
    if (recorded.scene != replayed.scene) {
        differences.push_back("scene: recorded " + std::to_string(recorded.scene) + ", replayed " +
                              std::to_string(replayed.scene));
    }
    // Each key's value as recorded and as replayed; none where the key was not set.
    std::map<std::string, std::pair<std::optional<std::string>, std::optional<std::string>>> values;
    auto typed = [](const PrefEntry& e) {
        // The type word is part of the compared text, so an int 1 and a text "1" count as
        // different.
        return std::string(kPrefTypeNames[e.value.index()]) + " " + formatValue(e.value);
    };
    for (const PrefEntry& e : recorded.store) {
        values[e.key].first = typed(e);
    }
    for (const PrefEntry& e : replayed.store) {
        values[e.key].second = typed(e);
    }
    auto said = [](const std::optional<std::string>& v) { return v ? escaped(*v) : "not set"; };
    for (const auto& [key, pair] : values) {
        // A missing value differs from any present one, even an empty text, so a key set on one
        // side only is reported.
        if (pair.first != pair.second) {
            differences.push_back(escaped(key) + ": recorded " + said(pair.first) + ", replayed " +
                                  said(pair.second));
        }
    }
    // Places are paired by position, so one missing body shifts those after it. Recorded A, B, C
    // against replayed A, C reports B against C and then the counts 3 and 2; C's own recorded
    // place is not compared.
    size_t common = std::min(recorded.places.size(), replayed.places.size());
    for (size_t i = 0; i < common; ++i) {
        const RunEnding::Place& a = recorded.places[i];
        const RunEnding::Place& b = replayed.places[i];
        // No tolerance is added here: whatever Place's own comparison calls unequal is reported.
        if (a != b) {
            differences.push_back(a.path + ": recorded at " + placeText(a) + ", replayed " +
                                  (a.path == b.path ? "at " : b.path + " at ") + placeText(b));
        }
    }
    if (recorded.places.size() != replayed.places.size()) {
        differences.push_back("bodies: recorded " + std::to_string(recorded.places.size()) +
                              ", replayed " + std::to_string(replayed.places.size()));
    }
    if (differences.empty()) {
        out << "replay: after " << recording.frames << " frames the same store ("
            << replayed.store.size() << " keys) and the same places (" << replayed.places.size()
            << " bodies) as recorded\n";
        return true;
    }
    out << "replay: after " << recording.frames << " frames the run differs from the recording:\n";
    for (const std::string& d : differences) {
        out << "  " << d << "\n";
    }
    return false;
}

}  // namespace rs

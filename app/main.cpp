// roadside: the command line of the game (play it, or look into its save).
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "app/Game.h"
#include "app/Monkey.h"
#include "app/NumberText.h"
#include "app/PlayScript.h"
#include "app/PrefsCommand.h"
#include "app/Recording.h"
#include "app/WindowPlay.h"
#include "app/autoplay/Autoplay.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"

namespace {

constexpr const char* usage = R"(Roadside: a roadside car-service driving game.

usage:
  roadside [play]                          play in a window (F11 fullscreen, Escape pause)
  roadside play --screenshot FILE.png --frames N [--script FILE] [--size WxH]
                                           draw N frames (after the script, if any) in a
                                           hidden window and write the last one as a PNG
  roadside play --stats                    print frame, logic+physics and draw times each second
  roadside play --headless --frames N      play N frames of 1/60 s from the garage, then quit
  roadside play --headless --script FILE   drive the game through its controls from a script
                                           (FILE '-' reads standard input); one action a line,
                                           PATH being an object's path of names from the root:
                                             frames N | seconds S
                                             click PATH | hold PATH | release PATH
                                             drag PATH DX DY | slider PATH VALUE | text PATH TEXT
                                             key NAME down|up
                                             print PATH | shown PATH | color PATH | where PATH
                                             texture PATH | wheels PATH | speed PATH
                                             pref KEY | quit
  roadside autoplay [--missions N]
                                           a bot plays N whole missions (1 if not given) from
                                           where the save stands, through the controls: the
                                           highest open mission, then on in the same scene,
                                           the bonus advert every second mission and the refill
                                           advert on an empty tank; one line per event and per
                                           mission, a summary, exit 1 when it makes no progress
                                           for 5 minutes of game time;
                                           --missions 25 plays the whole game: the 25, the
                                           follow-up, the garage's shopping and one more, the
                                           money checked against the store (exit 1 if not)
  roadside autoplay --monkey [--frames N]  random presses of the screen's controls for N frames
                                           (100000 unless given), the game's invariants checked
                                           after each; exit 1 on the first broken one, with the
                                           frame, the seed and the last 20 actions
  roadside play ... --record FILE          records the run (window or headless; autoplay too):
                                           seed, settings, starting store, every control event
  roadside replay FILE [--window]          plays a recording again, headless (or in a window),
                                           without touching any save, and compares the store and
                                           the places of every body with the recorded ones
                                           (exit 1 when they differ)
  roadside prefs list                      every stored key: KEY<TAB>TYPE<TAB>VALUE, by key,
                                           with tab, newline and backslash written \t \n \\
  roadside prefs get KEY                   one value as stored (exit 1 when never written)
  roadside prefs set KEY int|float|text VALUE
                                           (exit 3 when the save cannot be read or written)
  roadside --help

options (with every command):
  --data-dir DIR    where the save lives (else ROADSIDE_DATA_DIR, else
                    $XDG_DATA_HOME/roadside, else ~/.local/share/roadside)
  --culture NAME    number format for money, e.g. en-US or tr-TR (else the locale's)
  --content-dir DIR the scenes and assets to play (else ROADSIDE_CONTENT_DIR, else the
                    content folder the game was built with)
  --seed S          seeds every random choice of the run (written to the log); the same seed
                    plays a run the same way again (else 0 headless, a fresh one in a window)
  --ads-fail-rate R the share of advert and consent requests that fail, 0 to 1 (else the
                    failureRate of the content's ads.json)
)";

// The command line as read, before any command has judged it. Numbers stay as text until the
// command that uses them parses them, and an empty text means the option was not given. The two
// directories are optional instead, so that a directory given as an empty text can be told from
// none at all and refused.
struct CommandLine {
    std::vector<std::string> words;
    std::optional<std::string> dataDir;
    std::string culture;
    std::optional<std::string> contentDir;
    bool headless = false;
    bool help = false;
    bool stats = false;
    bool monkey = false;
    bool window = false;
    std::string record;
    std::string frames;
    std::string script;
    std::string missions;
    std::string seed;
    std::string screenshot;
    std::string size;
    std::string adsFailRate;
    std::string error;
};

// Options and command words may come in any order: `--seed 5 autoplay` and `autoplay --seed 5`
// read the same. Reading goes on after an error, so a later --help is still seen; a later error
// replaces an earlier one, and a repeated option keeps its last value.
CommandLine parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        // Takes the next word whatever it looks like, which is what lets `--script -` name
        // standard input. It moves `i` on, so the loop does not read the value again as a word of
        // its own.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                cl.error = word + " needs a value";
                return;
            }
            into = argv[++i];
        };
        if (word == "--help" || word == "-h") {
            cl.help = true;
        } else if (word == "--data-dir") {
            // `emplace` marks the option as given before its value is read. If the value is
            // missing, `cl.error` ends the run in main before the empty text is looked at.
            value(cl.dataDir.emplace());
        } else if (word == "--culture") {
            value(cl.culture);
        } else if (word == "--content-dir") {
            value(cl.contentDir.emplace());
        } else if (word == "--headless") {
            cl.headless = true;
        } else if (word == "--frames") {
            value(cl.frames);
        } else if (word == "--script") {
            value(cl.script);
        } else if (word == "--missions") {
            value(cl.missions);
        } else if (word == "--seed") {
            value(cl.seed);
        } else if (word == "--screenshot") {
            value(cl.screenshot);
        } else if (word == "--size") {
            value(cl.size);
        } else if (word == "--ads-fail-rate") {
            value(cl.adsFailRate);
        } else if (word == "--stats") {
            cl.stats = true;
        } else if (word == "--monkey") {
            cl.monkey = true;
        } else if (word == "--window") {
            cl.window = true;
        } else if (word == "--record") {
            value(cl.record);
        } else if (word.size() > 2 && word.rfind("--", 0) == 0) {
            // Only words starting with two dashes are refused here. One with a single dash goes
            // among the command words, which lets `prefs set KEY int -5` pass a negative number
            // on; in place of a command, main refuses it as unknown.
            cl.error = "unknown option " + word;
        } else {
            cl.words.push_back(word);
        }
    }
    return cl;
}

// Returns 2 so that callers can write `return misuse(...)`, and so that a wrong command line
// differs from a run that failed, which exits with 1.
int misuse(const std::string& message) {
    std::cerr << "roadside: " << message << "\n(see roadside --help)\n";
    return 2;
}

// An empty text stands for "not given" and leaves the choice to `resolveDataDir`. This depends on
// main having refused an empty --data-dir first.
std::string dataDir(const CommandLine& cl) {
    return rs::resolveDataDir(cl.dataDir.value_or(""));
}

// The run's seed (checked in main): --seed, else 0 for a headless run, which then plays the
// same way every time, and a fresh one for a player's window.
std::uint64_t runSeed(const CommandLine& cl, bool fresh) {
    std::uint64_t seed = 0;
    if (!cl.seed.empty()) {
        // The result is not checked because main has already parsed the same text into the same
        // type; a new caller that runs before that check would get no error.
        rs::parseWhole(cl.seed, seed);
    } else if (fresh) {
        std::random_device device;
        // Each call of the device yields an unsigned int, 32 bits on the usual platforms, so two
        // calls fill the 64. The cast must come before the shift, since shifting a 32-bit value by
        // 32 is undefined.
        seed = (static_cast<std::uint64_t>(device()) << 32) | device();
    }
    return seed;
}

// --ads-fail-rate (checked in main), else the settings file's rate.
std::optional<double> adsFailRate(const CommandLine& cl) {
    double rate = 0;
    // No value and a value of 0 are different things: nothing leaves the rate to the content's
    // settings, while 0 asks for no failures at all.
    if (cl.adsFailRate.empty() || !rs::parseWhole(cl.adsFailRate, rate)) {
        return std::nullopt;
    }
    return rate;
}

// Starts the game headless from the garage, runs `body` on it and quits as the game always does
// (quit hooks, save written); the exit code is the body's, or 1 when the run reached a scene it
// could not start.
// With --record the run is recorded from the store it starts with.
template <class Body>
int headlessRun(const CommandLine& cl, rs::Log& log, Body body) {
    rs::GameOptions options;
    options.culture = cl.culture;
    options.contentDir = cl.contentDir.value_or("");
    options.seed = runSeed(cl, false);
    options.dataDir = dataDir(cl);
    options.adsFailRate = adsFailRate(cl);
    std::ofstream recordFile;
    if (!cl.record.empty()) {
        // Opened before the game is built, so a recording that cannot be written ends the run
        // before the save is opened.
        recordFile.open(cl.record);
        if (!recordFile) {
            return misuse("cannot write the recording " + cl.record);
        }
    }
    rs::Game game(options, log, rs::openSqliteBackend(options.dataDir, log));
    game.runtime().setFramesWaitForLoads(true);
    // Declared after the game and the file it is given, so it is destroyed before both. It is made
    // before `start`, while the store still holds what the run begins with.
    std::optional<rs::Recorder> recorder;
    if (!cl.record.empty()) {
        recorder.emplace(game, options, recordFile);
    }
    std::string error;
    if (!game.start(error)) {
        std::cerr << "roadside: " << error << "\n";
        return 1;
    }
    int exitCode = body(game);
    if (recorder) {
        // The recording is closed before `quit`, so it ends on the state the body left and not on
        // what the quit hooks change.
        recorder->finish();
    }
    game.runtime().quit();
    // A stop on a scene that could not start outranks the body's own result: a body that returned
    // 0 still exits with 1.
    return game.reportStop(std::cerr) ? 1 : exitCode;
}

// Why a script named on the command line cannot be read; empty when it can. A directory opens as
// a stream on Linux and then reads nothing.
std::string unreadableScript(const std::string& path) {
    // The word `struct` is needed, because `stat` is also the name of the function called below.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return "cannot read the script " + path + ": " + std::generic_category().message(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return "the script " + path + " is a directory";
    }
    // `stat` succeeds on a file the user may not read, so only opening it shows whether reading is
    // allowed. This stream is closed at once; whoever plays the script opens the file again.
    if (!std::ifstream(path)) {
        return "cannot read the script " + path;
    }
    return {};
}

// "WxH", both between 16 and 8192 pixels.
bool parseSize(const std::string& text, int& width, int& height) {
    // For 1280x720 the x is at index 4, leaving "1280" and "720" to parse. The limits are tested
    // after both parses, so on failure `width` and `height` may already have been overwritten and
    // must not be used.
    auto x = text.find('x');
    return x != std::string::npos && rs::parseWhole(text.substr(0, x), width) &&
           rs::parseWhole(text.substr(x + 1), height) && width >= 16 && height >= 16 &&
           width <= 8192 && height <= 8192;
}

int playWindowed(const CommandLine& cl, rs::Log& log) {
    // Further down an empty text means "no folder given", so an empty --content-dir would quietly
    // play the default content.
    if (cl.contentDir && cl.contentDir->empty()) {
        return misuse("--content-dir needs a folder");
    }
    rs::WindowPlayOptions options;
    options.game.culture = cl.culture;
    options.game.dataDir = dataDir(cl);
    options.game.contentDir = cl.contentDir.value_or("");
    // Only a window without a script or screenshot gets a fresh seed. A screenshot or scripted run
    // falls back to 0, so running it again makes the same random choices.
    options.game.seed = runSeed(cl, cl.screenshot.empty() && cl.script.empty());
    options.game.adsFailRate = adsFailRate(cl);
    options.script = cl.script;
    options.screenshot = cl.screenshot;
    options.stats = cl.stats;
    options.record = cl.record;
    // Without --frames the parse is skipped and `options.frames` keeps its own default; 0 is
    // accepted.
    if (!cl.frames.empty() && (!rs::parseWhole(cl.frames, options.frames) || options.frames < 0)) {
        return misuse("--frames needs a whole number");
    }
    if (!cl.size.empty() && !parseSize(cl.size, options.width, options.height)) {
        return misuse("--size needs WIDTHxHEIGHT, e.g. 1280x720");
    }
    // The picture is taken of the last frame drawn, so there has to be a last frame.
    if (!options.screenshot.empty() && cl.frames.empty()) {
        return misuse("--screenshot needs --frames N");
    }
    // "-" is standard input and has no file to look at. A real path is checked here so that a bad
    // one is reported before any window opens.
    if (!cl.script.empty() && cl.script != "-") {
        if (std::string problem = unreadableScript(cl.script); !problem.empty()) {
            return misuse(problem);
        }
    }
    return rs::playInWindow(options, log);
}

int play(const CommandLine& cl, rs::Log& log) {
    if (!cl.headless) {
        return playWindowed(cl, log);
    }
    if (!cl.screenshot.empty() || !cl.size.empty() || cl.stats) {
        return misuse("--screenshot, --size and --stats need the window; drop --headless");
    }
    // The two sides are equal when both options are missing or both are given, and either case is
    // refused: exactly one of them must say how long the run lasts.
    if (cl.frames.empty() == cl.script.empty()) {
        return misuse("play --headless needs either --frames N or --script FILE");
    }
    if (cl.contentDir && cl.contentDir->empty()) {
        return misuse("--content-dir needs a folder");
    }
    long long frames = 0;
    if (!cl.frames.empty() && (!rs::parseWhole(cl.frames, frames) || frames < 0)) {
        return misuse("--frames needs a whole number");
    }
    // Declared outside the lambda, which holds it by reference, so the stream stays open for the
    // whole run. `headlessRun` calls the body before it returns, so none of the captured locals
    // are gone by then.
    std::ifstream file;
    if (!cl.script.empty() && cl.script != "-") {
        if (std::string problem = unreadableScript(cl.script); !problem.empty()) {
            return misuse(problem);
        }
        file.open(cl.script);
    }
    return headlessRun(cl, log, [&](rs::Game& game) {
        if (cl.script.empty()) {
            return rs::runFrames(game, frames, std::cout).exitCode;
        }
        // With "-" the file was never opened, so the script has to come from `std::cin`.
        std::istream& in = cl.script == "-" ? std::cin : file;
        return rs::runPlayScript(game, in, std::cout, std::cerr).exitCode;
    });
}

int monkey(const CommandLine& cl, rs::Log& log) {
    rs::MonkeyOptions options;
    if (!cl.missions.empty()) {
        return misuse("--monkey plays frames, not missions: drop --missions");
    }
    // A run of no frames would check nothing, so the count starts at 1 here, while `play` also
    // takes 0.
    if (!cl.frames.empty() && (!rs::parseWhole(cl.frames, options.frames) || options.frames < 1)) {
        return misuse("--frames needs a whole number from 1");
    }
    // `headlessRun` works out the game's seed with the same call, so the presses and the game's
    // own random choices start from one number. Changing one call without the other would break
    // that.
    options.seed = runSeed(cl, false);
    if (cl.contentDir && cl.contentDir->empty()) {
        return misuse("--content-dir needs a folder");
    }
    return headlessRun(cl, log,
                       [&](rs::Game& game) { return rs::runMonkey(game, options, std::cout); });
}

int autoplay(const CommandLine& cl, rs::Log& log) {
    // Must come before the test of --frames below, which refuses an option that the monkey
    // accepts.
    if (cl.monkey) {
        return monkey(cl, log);
    }
    if (!cl.frames.empty()) {
        return misuse("--frames goes with --monkey; the bot plays missions (--missions N)");
    }
    rs::AutoplayOptions options;
    // Without --missions the default in `AutoplayOptions` stands; a given 0 is refused.
    if (!cl.missions.empty() &&
        (!rs::parseWhole(cl.missions, options.missions) || options.missions < 1)) {
        return misuse("--missions needs a whole number from 1");
    }
    // The same value `headlessRun` gives the game, so one --seed settles both the bot and the
    // game.
    options.seed = runSeed(cl, false);
    if (cl.contentDir && cl.contentDir->empty()) {
        return misuse("--content-dir needs a folder");
    }
    return headlessRun(cl, log,
                       [&](rs::Game& game) { return rs::runAutoplay(game, options, std::cout); });
}

// A recording's seed, culture and store make the run; the save is left alone.
int replay(const CommandLine& cl, rs::Log& log) {
    // The command word counts too: `replay run.rec` is two words, and the file is the second.
    if (cl.words.size() != 2) {
        return misuse("replay needs the recording: roadside replay FILE");
    }
    // These options would change the run away from what was recorded, so the comparison at the end
    // would mean nothing. --headless is refused as well, since a replay is headless unless
    // --window is given.
    if (!cl.seed.empty() || !cl.culture.empty() || !cl.record.empty() || cl.headless ||
        !cl.adsFailRate.empty()) {
        return misuse("replay takes its seed, settings and store from the recording");
    }
    if (cl.contentDir && cl.contentDir->empty()) {
        return misuse("--content-dir needs a folder");
    }
    const std::string& path = cl.words[1];
    std::ifstream file(path);
    if (!file) {
        return misuse("cannot read the recording " + path);
    }
    rs::Recording recording;
    std::string error;
    if (!rs::readRecording(file, recording, error)) {
        std::cerr << "roadside: " << path << ": " << error << "\n";
        // An unreadable recording exits with 2, like misuse, but without pointing to --help. That
        // keeps 1 for a replay that ran and came out different.
        return 2;
    }
    // Another build or other content only earns a warning: the replay still runs, and its
    // comparison shows whether the difference mattered.
    if (recording.build != rs::buildIdentity()) {
        std::cout << "replay: recorded by build " << recording.build << ", this is build "
                  << rs::buildIdentity() << ": the run may differ\n";
    }
    rs::GameOptions options;
    options.contentDir = cl.contentDir.value_or("");
    // The fingerprint needs the folder that will really be played, so an empty setting is turned
    // into the default folder first. `options.contentDir` itself stays empty.
    std::string content = rs::contentFingerprint(
        options.contentDir.empty() ? rs::defaultContentDir() : options.contentDir);
    if (recording.content != content) {
        std::cout << "replay: recorded on content " << recording.content << ", this is content "
                  << content << ": the run may differ\n";
    }
    if (cl.window) {
        // `setup` and `recording` are locals that must outlive the windowed run: the options come
        // from the first and `windowed.replay` points at the second. Both last until
        // `playInWindow` has returned.
        rs::ReplaySetup setup(recording, options, log);
        rs::WindowPlayOptions windowed;
        windowed.game = setup.options();
        windowed.replay = &recording;
        return rs::playInWindow(windowed, log);
    }
    return rs::replayHeadless(recording, options, log, std::cout, std::cerr);
}

int prefs(const CommandLine& cl, rs::Log& log) {
    rs::PrefStore store(rs::openSqliteBackend(dataDir(cl), log), log);
    // Drops the word "prefs" itself, so `prefs set KEY int 5` passes on set, KEY, int and 5. The
    // `+ 1` needs at least one word, which main has made sure of before calling.
    std::vector<std::string> args(cl.words.begin() + 1, cl.words.end());
    return rs::runPrefsCommand(args, store, std::cout, std::cerr);
}

}  // namespace

// The checks run in a fixed order: help first, so `--help` wins even beside a wrong option, then
// errors from parsing, then the values shared by several commands. Only after that is a command
// chosen, and `runSeed`, `adsFailRate` and `dataDir` count on these checks having passed.
int main(int argc, char** argv) {
    CommandLine cl = parse(argc, argv);
    if (cl.help) {
        std::cout << usage;
        return 0;
    }
    if (!cl.error.empty()) {
        return misuse(cl.error);
    }
    // An empty directory would quietly mean the default one, the player's real save.
    if (cl.dataDir && cl.dataDir->empty()) {
        return misuse("--data-dir needs a directory, not an empty text");
    }
    // The parsed number is thrown away; this only proves that the text is a valid seed, so that
    // `runSeed` can parse it again later without checking.
    if (std::uint64_t seed = 0; !cl.seed.empty() && !rs::parseWhole(cl.seed, seed)) {
        return misuse("--seed needs a whole number from 0");
    }
    // The range is written as a negated "inside 0 to 1" on purpose: every comparison with NaN is
    // false, so a NaN is refused here, whereas a test for `rate < 0 || rate > 1` would let it
    // through.
    if (double rate = 0; !cl.adsFailRate.empty() &&
                         !(rs::parseWhole(cl.adsFailRate, rate) && rate >= 0 && rate <= 1)) {
        return misuse("--ads-fail-rate needs a number from 0 to 1");
    }
    // Lives in main and is handed down by reference, so it outlasts the game and the store of
    // whichever command runs.
    rs::Log log;
    log.addStderrSink();
    // With no command word the game is played, so `roadside --headless --frames 60` means the same
    // as with `play` in front.
    if (cl.words.empty() || cl.words[0] == "play") {
        if (cl.words.size() > 1) {
            return misuse("play takes options only, not \"" + cl.words[1] + "\"");
        }
        return play(cl, log);
    }
    if (cl.words[0] == "autoplay") {
        if (cl.words.size() > 1) {
            return misuse("autoplay takes options only, not \"" + cl.words[1] + "\"");
        }
        return autoplay(cl, log);
    }
    if (cl.words[0] == "replay") {
        // Passes extra words on unchecked, as `replay` counts them itself.
        return replay(cl, log);
    }
    if (cl.words[0] == "prefs") {
        return prefs(cl, log);
    }
    return misuse("unknown command " + cl.words[0]);
}

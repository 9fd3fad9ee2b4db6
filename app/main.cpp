// roadside: the command line of the game (play it, or look into its save).
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/Game.h"
#include "app/NumberText.h"
#include "app/PlayScript.h"
#include "app/PrefsCommand.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"

namespace {

constexpr const char* usage = R"(Roadside: a roadside car-service driving game.

usage:
  roadside play --headless --frames N      play N frames of 1/60 s from the garage, then quit
  roadside play --headless --script FILE   drive the game through its controls from a script
                                           (FILE '-' reads standard input); one action a line,
                                           PATH being an object's path of names from the root:
                                             frames N | seconds S
                                             click PATH | hold PATH | release PATH
                                             drag PATH DX DY | slider PATH VALUE | text PATH TEXT
                                             key NAME down|up
                                             print PATH | shown PATH | color PATH | where PATH
                                             pref KEY | quit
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
)";

struct CommandLine {
    std::vector<std::string> words;
    std::optional<std::string> dataDir;
    std::string culture;
    std::optional<std::string> contentDir;
    bool headless = false;
    bool help = false;
    std::string frames;
    std::string script;
    std::string error;
};

CommandLine parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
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
        } else if (word.size() > 2 && word.rfind("--", 0) == 0) {
            cl.error = "unknown option " + word;
        } else {
            cl.words.push_back(word);
        }
    }
    return cl;
}

int misuse(const std::string& message) {
    std::cerr << "roadside: " << message << "\n(see roadside --help)\n";
    return 2;
}

std::string dataDir(const CommandLine& cl) {
    return rs::resolveDataDir(cl.dataDir.value_or(""));
}

int play(const CommandLine& cl, rs::Log& log) {
    if (!cl.headless) {
        return misuse("the window front end is not built yet; play with --headless");
    }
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
    std::ifstream file;
    if (!cl.script.empty() && cl.script != "-") {
        // A directory opens as a stream on Linux and then reads nothing.
        struct stat info;
        if (::stat(cl.script.c_str(), &info) != 0) {
            return misuse("cannot read the script " + cl.script + ": " +
                          std::generic_category().message(errno));
        }
        if (S_ISDIR(info.st_mode)) {
            return misuse("the script " + cl.script + " is a directory");
        }
        file.open(cl.script);
        if (!file) {
            return misuse("cannot read the script " + cl.script);
        }
    }

    rs::GameOptions options;
    options.culture = cl.culture;
    options.contentDir = cl.contentDir.value_or("");
    rs::Game game(options, log, rs::openSqliteBackend(dataDir(cl), log));
    game.runtime().setFramesWaitForLoads(true);
    std::string error;
    if (!game.start(error)) {
        std::cerr << "roadside: " << error << "\n";
        return 1;
    }
    rs::PlayResult result;
    if (cl.script.empty()) {
        result = rs::runFrames(game, frames, std::cout);
    } else {
        std::istream& in = cl.script == "-" ? std::cin : file;
        result = rs::runPlayScript(game, in, std::cout, std::cerr);
    }
    game.runtime().quit();
    return result.exitCode;
}

int prefs(const CommandLine& cl, rs::Log& log) {
    rs::PrefStore store(rs::openSqliteBackend(dataDir(cl), log), log);
    std::vector<std::string> args(cl.words.begin() + 1, cl.words.end());
    return rs::runPrefsCommand(args, store, std::cout, std::cerr);
}

}  // namespace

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
    if (cl.words.empty()) {
        std::cerr << usage;
        return 2;
    }
    rs::Log log;
    log.addStderrSink();
    if (cl.words[0] == "play") {
        if (cl.words.size() > 1) {
            return misuse("play takes options only, not \"" + cl.words[1] + "\"");
        }
        return play(cl, log);
    }
    if (cl.words[0] == "prefs") {
        return prefs(cl, log);
    }
    return misuse("unknown command " + cl.words[0]);
}

// Play scripts: a tiny line language over the frame loop and the scene's widgets.
#include "app/PlayScript.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "app/NumberText.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

constexpr double frameTime = 1.0 / 60.0;
// A day of play: far past any test, and its count of frames is a number a frame counter holds.
constexpr double maxSeconds = 86400.0;

class ScriptRunner {
public:
    ScriptRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

    // False once the run has ended (a scene that cannot be started).
    bool frames(long long count) {
        for (long long i = 0; i < count; ++i) {
            game_.runtime().step(frameTime);
            if (const auto& reason = game_.runtime().stopReason()) {
                out_ << "run ended: " << *reason << "\n";
                return false;
            }
        }
        return true;
    }

    void click(const std::string& path) {
        SceneObject* object = find(path);
        Button* button = object == nullptr ? nullptr : object->getComponent<Button>();
        if (object == nullptr) {
            out_ << "refused: " << path << " (no such object)\n";
        } else if (button == nullptr) {
            out_ << "refused: " << path << " (not a button)\n";
        } else if (!object->activeInHierarchy()) {
            out_ << "refused: " << path << " (hidden)\n";
        } else if (!button->enabled() || !button->interactable) {
            out_ << "refused: " << path << " (not interactable)\n";
        } else {
            button->click();
        }
    }

    void print(const std::string& path) {
        SceneObject* object = find(path);
        out_ << path << ": ";
        if (object == nullptr) {
            out_ << "no such object\n";
        } else if (auto* text = object->getComponent<Text>()) {
            out_ << text->text << "\n";
        } else if (auto* image = object->getComponent<Image>();
                   image != nullptr && object->getComponent<Button>() == nullptr) {
            out_ << shortestText(image->fillAmount()) << "\n";
        } else {
            out_ << (object->activeInHierarchy() ? "shown" : "hidden") << "\n";
        }
    }

private:
    SceneObject* find(const std::string& path) {
        Scene* scene = game_.runtime().activeScene();
        return scene == nullptr ? nullptr : scene->find(path);
    }

    Game& game_;
    std::ostream& out_;
};

}  // namespace

PlayResult runFrames(Game& game, long long frames, std::ostream& out) {
    ScriptRunner runner(game, out);
    runner.frames(frames);
    return {};
}

PlayResult runPlayScript(Game& game, std::istream& script, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(game, out);
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string body = line.substr(0, line.find('#'));
        std::istringstream words(body);
        std::string action, argument, extra;
        words >> action >> argument >> extra;
        if (action.empty()) {
            continue;
        }
        auto malformed = [&](const std::string& why) {
            err << "script line " << number << ": " << why << ": " << line << "\n";
            return PlayResult{2};
        };
        if (!extra.empty()) {
            return malformed("one argument at most");
        }
        bool running = true;
        if (action == "frames") {
            long long count = 0;
            if (!parseWhole(argument, count) || count < 0) {
                return malformed("frames needs a whole number of frames");
            }
            running = runner.frames(count);
        } else if (action == "seconds") {
            double seconds = 0;
            if (!parseWhole(argument, seconds) || !(seconds >= 0 && seconds <= maxSeconds)) {
                return malformed("seconds needs a number of seconds from 0 to 86400");
            }
            running = runner.frames(static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9)));
        } else if (action == "click" && !argument.empty()) {
            runner.click(argument);
        } else if (action == "print" && !argument.empty()) {
            runner.print(argument);
        } else if (action == "quit" && argument.empty()) {
            break;
        } else {
            return malformed("unknown action");
        }
        if (!running) {
            break;
        }
    }
    return {};
}

}  // namespace rs

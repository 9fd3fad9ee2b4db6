// Play scripts: a tiny line language over the frame loop and the controls layer.
#include "app/PlayScript.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Game.h"
#include "app/NumberText.h"
#include "platform/input/Controls.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

namespace {

// Reads a script line by line, turns each line into a call on the running game and writes the
// answers to the output stream. runPlayScript() splits the line, finds its action in the table,
// checks the number of words and calls the action's function, which works through ScriptRunner.
// Only `frames` and `seconds` step the game, by this fixed time; the other actions fall between
// frames. A refused control is printed and the script goes on, a malformed line ends it with code
// 2, and a run the game itself ended gives 1.
constexpr double frameTime = 1.0 / 60.0;
// A day of play: far past any test, and its count of frames is a number a frame counter holds.
constexpr double maxSeconds = 86400.0;

// Joins the shortest forms with single spaces: {1, 0.5, 0} gives "1 0.5 0".
std::string spaced(std::initializer_list<float> values) {
    std::string text;
    for (float v : values) {
        if (!text.empty()) {
            text += ' ';
        }
        text += shortestText(v);
    }
    return text;
}

class ScriptRunner {
public:
    ScriptRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

    Controls& controls() { return game_.controls(); }

    // False once the run has ended (a scene that cannot be started).
    bool frames(long long count) {
        for (long long i = 0; i < count; ++i) {
            game_.runtime().step(frameTime);
            // Asked after each step, so no further frame is stepped once the run has ended. A
            // count of 0 steps nothing and returns true.
            if (const auto& reason = game_.runtime().stopReason()) {
                out_ << "run ended: " << *reason << "\n";
                return false;
            }
        }
        return true;
    }
    // Reads the runtime's own reason instead of a flag kept here, which is why runFrames() can
    // ignore what frames() returns.
    int exitCode() const { return game_.runtime().stopReason() ? 1 : 0; }

    // Only refusals are printed; an action that was answered leaves no line. A refusal does not
    // change the exit code.
    void report(std::string_view path, const ControlAnswer& answer) {
        if (!answer.answered()) {
            out_ << "refused: " << path << " (" << answer.reason << ")\n";
        }
    }

    // The first component found decides what is printed, in the order Text, InputField, Slider,
    // Image, so a Slider that also has an Image prints its value and not the fill amount.
    void print(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            if (auto* text = object.getComponent<Text>()) {
                return text->text;
            }
            if (auto* field = object.getComponent<InputField>()) {
                return field->text();
            }
            if (auto* slider = object.getComponent<Slider>()) {
                return shortestText(slider->value());
            }
            // An Image on a Button is passed over, so a button prints shown or hidden rather than
            // the fill of its picture.
            if (auto* image = object.getComponent<Image>();
                image != nullptr && object.getComponent<Button>() == nullptr) {
                return shortestText(image->fillAmount());
            }
            return object.activeInHierarchy() ? "shown" : "hidden";
        });
    }

    void shown(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            return object.activeInHierarchy() ? "shown" : "hidden";
        });
    }

    void color(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            const Color* c = nullptr;
            if (auto* image = object.getComponent<Image>()) {
                c = &image->color;
            } else if (auto* text = object.getComponent<Text>()) {
                c = &text->color;
            } else if (auto* mesh = object.getComponent<MeshRenderer>();
                       mesh != nullptr && mesh->material != nullptr) {
                // A mesh shows the material's colour times the renderer's own, channel by channel:
                // 0.5 and 0.5 print 0.25. The product is returned from here because `c` can only
                // point to a colour some component holds.
                const Color& m = mesh->material->color;
                return spaced({m.r * mesh->color.r, m.g * mesh->color.g, m.b * mesh->color.b,
                               m.a * mesh->color.a});
            }
            return c == nullptr ? "no image, label or material" : spaced({c->r, c->g, c->b, c->a});
        });
    }

    void texture(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            auto* mesh = object.getComponent<MeshRenderer>();
            // "no material" and "none" are different answers: the second means there is a material
            // but it has no texture.
            if (mesh == nullptr || mesh->material == nullptr) {
                return "no material";
            }
            return mesh->material->mainTexture == nullptr ? "none"
                                                          : mesh->material->mainTexture->name();
        });
    }

    void wheels(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            auto* vehicle = object.getComponent<VehicleController>();
            if (vehicle == nullptr) {
                return "not a vehicle";
            }
            // Front-left, front-right, rear-left, rear-right.
            auto& v = *vehicle;
            return "camber " + spaced({v.camber(0), v.camber(1), v.camber(2), v.camber(3)}) +
                   ", suspension " +
                   spaced({v.suspensionDistance(0), v.suspensionDistance(1),
                           v.suspensionDistance(2), v.suspensionDistance(3)});
        });
    }

    void where(const std::string& path) {
        show(path, [](const SceneObject& object) {
            Vec3 p = object.worldPosition();
            return spaced({p.x, p.y, p.z});
        });
    }

    void speed(const std::string& path) {
        show(path, [](const SceneObject& object) -> std::string {
            auto* vehicle = object.getComponent<VehicleController>();
            if (vehicle == nullptr) {
                return "not a vehicle";
            }
            // Two decimals, so 53.456 prints as "53.46 km/h". The return copies the array into a
            // string before it goes out of scope.
            char text[32];
            std::snprintf(text, sizeof text, "%.2f km/h", static_cast<double>(vehicle->speedKmh()));
            return text;
        });
    }

    void pref(const std::string& key) {
        out_ << key << ": ";
        // Going through the entries spares the script from naming the value's type, and tells a
        // key that is not set from one that holds 0.
        for (const PrefEntry& entry : game_.prefs().entries()) {
            if (entry.key == key) {
                if (const int* i = std::get_if<int>(&entry.value)) {
                    out_ << *i << "\n";
                } else if (const float* f = std::get_if<float>(&entry.value)) {
                    out_ << shortestText(*f) << "\n";
                } else {
                    out_ << std::get<std::string>(entry.value) << "\n";
                }
                return;
            }
        }
        out_ << "not set\n";
    }

private:
    template <class Say>
    void show(const std::string& path, Say describe) {
        // The object is looked up on every call, since the scene may have changed since the line
        // before. `describe` is called only with an object that was found.
        Scene* scene = game_.runtime().activeScene();
        SceneObject* object = scene == nullptr ? nullptr : scene->find(path);
        out_ << path << ": " << (object == nullptr ? "no such object" : describe(*object)) << "\n";
    }

    Game& game_;
    std::ostream& out_;
};

// One script line: the action, its words, and for `text` the rest of the line as written.
struct Line {
    std::string action;
    std::vector<std::string> words;
    std::string text;
};

// An empty action in the result means a blank line or one that is all comment, which
// runPlayScript() skips.
Line split(const std::string& raw) {
    Line line;
    std::string first;
    // The first word is read ahead because `text` keeps its line as written, while the other
    // actions lose everything from '#' on.
    std::istringstream(raw) >> first;
    if (first == "text") {
        // The text is everything after the path and one space, '#' and spaces included.
        line.action = first;
        size_t pathStart = raw.find_first_not_of(" \t", raw.find(first) + first.size());
        if (pathStart != std::string::npos) {
            size_t pathEnd = raw.find_first_of(" \t", pathStart);
            // With nothing after the path pathEnd is npos; the count is then far too large,
            // substr() stops at the end of the line, and the text stays empty.
            line.words.push_back(raw.substr(pathStart, pathEnd - pathStart));
            if (pathEnd != std::string::npos) {
                // Drops just one separator: "text A/B  x # 1" gives the path A/B and the text " x
                // # 1", with its second space kept.
                line.text = raw.substr(pathEnd + 1);
            }
        }
        return line;
    }
    // Without a '#' find() gives npos and substr() takes the whole line. A path that holds '#' is
    // cut there.
    std::istringstream words(raw.substr(0, raw.find('#')));
    words >> line.action;
    for (std::string word; words >> word;) {
        line.words.push_back(word);
    }
    return line;
}

bool finiteNumber(const std::string& word, float& value) {
    // from_chars() also reads "inf" and "nan" as numbers, so parseWhole() alone would let them
    // through.
    return parseWhole(word, value) && std::isfinite(value);
}

// What a line did: why it is malformed (empty when it is not), and whether the run is over.
struct Done {
    std::string malformed;
    bool end = false;
};

struct Action {
    std::string_view name;
    // The exact number of words, checked before `run` is called, so the functions index l.words
    // without looking.
    size_t words;
    // A plain function pointer, so the table's lambdas must not capture anything; what they need
    // comes in through the runner and the line.
    Done (*run)(ScriptRunner&, const Line&);
};

const Action actions[] = {
    {"frames", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         long long count = 0;
         // "1.5" and "-1" are malformed; 0 is accepted and steps nothing.
         if (!parseWhole(l.words[0], count) || count < 0) {
             return {"frames needs a whole number of frames"};
         }
         return {{}, !r.frames(count)};
     }},
    {"seconds", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         double seconds = 0;
         // The negated test also refuses NaN. The upper bound refuses infinity and keeps the count
         // at or below 86400 * 60 = 5184000 frames.
         if (!parseWhole(l.words[0], seconds) || !(seconds >= 0 && seconds <= maxSeconds)) {
             return {"seconds needs a number of seconds from 0 to 86400"};
         }
         // Rounds up to whole frames: 0.5 gives 30, and 0.51, which is 30.6 frames, gives 31. The
         // small subtraction keeps a product that lands a hair above a whole number from costing
         // one frame more.
         return {{}, !r.frames(static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9)))};
     }},
    {"click", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.report(l.words[0], r.controls().click(l.words[0]));
         return {};
     }},
    {"hold", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.report(l.words[0], r.controls().hold(l.words[0]));
         return {};
     }},
    {"release", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.report(l.words[0], r.controls().release(l.words[0]));
         return {};
     }},
    {"drag", 3,
     [](ScriptRunner& r, const Line& l) -> Done {
         float dx = 0, dy = 0;
         // Only the numbers are judged here; a path that does not answer is a refusal from the
         // controls, not a malformed line.
         if (!finiteNumber(l.words[1], dx) || !finiteNumber(l.words[2], dy)) {
             return {"drag needs a path and two numbers of pixels"};
         }
         r.report(l.words[0], r.controls().drag(l.words[0], dx, dy));
         return {};
     }},
    {"slider", 2,
     [](ScriptRunner& r, const Line& l) -> Done {
         float value = 0;
         if (!finiteNumber(l.words[1], value)) {
             return {"slider needs a path and a number"};
         }
         r.report(l.words[0], r.controls().setSlider(l.words[0], value));
         return {};
     }},
    {"text", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         // The typed text is not among the counted words, so its spaces cannot break the count of
         // one, and a line with only a path sends an empty text.
         r.report(l.words[0], r.controls().typeText(l.words[0], l.text));
         return {};
     }},
    {"key", 2,
     [](ScriptRunner& r, const Line& l) -> Done {
         const std::string& state = l.words[1];
         // key() gives no answer to report, so a wrong name is caught here and ends the script.
         // The state is compared exactly: "Down" is refused.
         if (!Controls::isKeyName(l.words[0]) || (state != "down" && state != "up")) {
             return {"key needs a key name and down or up"};
         }
         r.controls().key(l.words[0], state == "down");
         return {};
     }},
    {"print", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.print(l.words[0]);
         return {};
     }},
    {"shown", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.shown(l.words[0]);
         return {};
     }},
    {"color", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.color(l.words[0]);
         return {};
     }},
    {"where", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.where(l.words[0]);
         return {};
     }},
    {"texture", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.texture(l.words[0]);
         return {};
     }},
    {"wheels", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.wheels(l.words[0]);
         return {};
     }},
    {"speed", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.speed(l.words[0]);
         return {};
     }},
    {"pref", 1,
     [](ScriptRunner& r, const Line& l) -> Done {
         r.pref(l.words[0]);
         return {};
     }},
    {"quit", 0,
     [](ScriptRunner&, const Line&) -> Done {
         // Ends the script without stepping a frame; the exit code is still 0 unless the game had
         // stopped by itself.
         return {{}, true};
     }},
};

}  // namespace

PlayResult runFrames(Game& game, long long frames, std::ostream& out) {
    ScriptRunner runner(game, out);
    runner.frames(frames);
    return {runner.exitCode()};
}

PlayResult runPlayScript(Game& game, std::istream& script, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(game, out);
    std::string raw;
    int number = 0;
    while (std::getline(script, raw)) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the script.
        ++number;
        Line line = split(raw);
        if (line.action.empty()) {
            continue;
        }
        // Lines run as they are read, so those before a malformed one have already acted on the
        // game and printed their answers.
        auto malformed = [&](const std::string& why) {
            err << "script line " << number << ": " << why << ": " << raw << "\n";
            return PlayResult{2};
        };
        const Action* action = nullptr;
        for (const Action& a : actions) {
            if (a.name == line.action) {
                action = &a;
            }
        }
        if (action == nullptr) {
            return malformed("unknown action");
        }
        // Too many words are refused like too few: "click A B" gives "click takes 1 argument", and
        // a path with a space in it counts as two words.
        if (line.words.size() != action->words) {
            return malformed(std::string(action->name) + " takes " + std::to_string(action->words) +
                             (action->words == 1 ? " argument" : " arguments"));
        }
        Done done = action->run(runner, line);
        if (!done.malformed.empty()) {
            return malformed(done.malformed);
        }
        // Set both by `quit` and by a run that ended while stepping; the exit code below tells the
        // two apart.
        if (done.end) {
            break;
        }
    }
    return {runner.exitCode()};
}

}  // namespace rs

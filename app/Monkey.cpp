// The monkey: a seeded hand on every control of the screen, and the invariants it must not break.
#include "app/Monkey.h"

#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/NumberText.h"
#include "app/autoplay/Autoplay.h"
#include "driving/GameManager.h"
#include "platform/input/Controls.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "state/Counts.h"
#include "state/Keys.h"
#include "state/Sahiplik.h"

namespace rs {

namespace {

// Plays the game frame by frame with input drawn from a seeded generator and stops at the first
// frame that breaks a rule. Each turn of run() settles who plays, may let act() touch the
// controls, steps the runtime by this fixed time and only then checks the invariants. act()
// refreshes a list of control paths, lets go of what is due and makes one weighted choice; did()
// notes what was done, so broken() can print the latest actions. The order of draws from random_
// must depend only on the seed and the game's state, or a run cannot be repeated.
constexpr double frameTime = 1.0 / 60.0;
constexpr size_t actionsKept = 20;
// The screen's controls are looked up again this often, for the panels copied in meanwhile.
constexpr long long lookAgainFrames = 30;
constexpr int mostHeld = 3;

// Error entries the game writes on purpose: an advert that did not come, and the consent
// service's failures, which the consent prompt logs as the service words them.
constexpr std::array<std::string_view, 5> intendedErrors{
    "Rewarded ad failed to load an ad with error : ",
    "interstitial ad failed to load an ad with error : ",
    "Interstitial ad is not ready yet.",
    "Network error: the consent server did not answer in time.",
    "Internal error: the consent server's answer could not be read.",
};

// Only the start is compared, so whatever follows "with error : " is accepted; rfind() from
// position 0 can match nowhere else in the entry.
bool intended(const std::string& error) {
    for (std::string_view start : intendedErrors) {
        if (error.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

// An object whose removal is pending does not count, so a task panel on its way out is not counted
// beside its successor.
bool shownNow(const SceneObject& object) {
    return object.activeInHierarchy() && !object.removalPending();
}

// A control of the scene by path, with what it takes.
struct Control {
    // A path rather than a pointer, so an entry may outlive its object; onControl() looks the path
    // up again before each use.
    std::string path;
    ControlKind kind;
    // The range slide() draws from; an entry made without one, such as a Scrollbar's, keeps 0 to
    // 1.
    float low = 0, high = 1;
};

// Walks the object and everything under it, hidden objects included, since onControl() asks later
// which of them answer. One object can give several entries: a Slider with a component that
// handles the pointer is listed as Pointer and as Slider, so it can be clicked, held, dragged or
// set.
void collectControls(const SceneObject& object, std::vector<Control>& controls) {
    // One Pointer entry however many components take the pointer, so such an object gets no extra
    // chances of being chosen.
    bool pointer = false;
    for (const auto& c : object.components()) {
        pointer = pointer || c->handlesPointer();
    }
    if (pointer) {
        controls.push_back({object.path(), ControlKind::Pointer});
    }
    if (auto* slider = object.getComponent<Slider>()) {
        controls.push_back(
            {object.path(), ControlKind::Slider, slider->minValue, slider->maxValue});
    } else if (object.getComponent<Scrollbar>() != nullptr) {
        controls.push_back({object.path(), ControlKind::Slider});
    }
    if (object.getComponent<InputField>() != nullptr) {
        controls.push_back({object.path(), ControlKind::InputField});
    }
    for (const auto& child : object.children()) {
        collectControls(*child, controls);
    }
}

// One run of the monkey. The counters, the held input and the cached scene all start empty, so
// runMonkey() makes a fresh object for each run.
class Monkey {
public:
    Monkey(Game& game, const MonkeyOptions& options, std::ostream& out)
        : game_(game),
          options_(options),
          out_(out),
          random_(options.seed),
          errors_(game.engine().log) {}

    // Returns the exit code: 0 after the last frame, 1 through broken(). With zero frames nothing
    // is stepped or checked and the result is 0.
    int run() {
        // below(3000) gives 0 to 2999, so the first switch falls on frame 301 to 3300, after 300
        // to 3299 frames of random presses.
        switchAt_ = 1 + 300 + static_cast<long long>(below(3000));
        for (frame_ = 1; frame_ <= options_.frames; ++frame_) {
            if (frame_ >= switchAt_) {
                switchHands();
            }
            // While the bot plays, the monkey's hand joins in now and then on the screens a
            // mission stops on: the task panels, the finish panel and the paused screens.
            if (bot_ == nullptr || (stoppedScreen() && pick({2, 1}) == 1)) {
                // Without a bot the hand acts every frame and no draw is spent on the question;
                // beside the bot the weights 2 and 1 let it act on about one stopped frame in
                // three.
                act();
            }
            game_.runtime().step(frameTime);
            // Looked at before the invariants, so a run that ended is reported with its own
            // reason.
            if (const auto& reason = game_.runtime().stopReason()) {
                return broken("the run ended: " + *reason);
            }
            if (std::string why = brokenInvariant(); !why.empty()) {
                return broken(why);
            }
            if (bot_ != nullptr) {
                ++botFrames_;
                // When afterFrame() returns true the bot gives up the rest of its stretch: the
                // next frame reaches switchAt_ and random presses resume.
                if (bot_->afterFrame()) {
                    switchAt_ = frame_ + 1;
                }
            }
        }
        out_ << "monkey: " << options_.frames << " frames (seed " << options_.seed
             << "), every invariant held: " << actions_ << " actions, " << scenes_
             << " scenes started, " << drivingFrames_ << " frames in the city, " << botFrames_
             << " of them played by the bot, " << panels_ << " frames with a task panel open, "
             << finishes_ << " with the finish panel\n";
        return 0;
    }

private:
    // Stretches of random presses take turns with stretches in which the autoplay bot plays,
    // so the monkey also reaches what only a driven mission shows: the slot, the task panels,
    // the finish panel, the fuel station.
    void switchHands() {
        if (bot_ == nullptr) {
            // What the monkey holds is let go before the bot exists, so the bot does not start
            // with a stray control, finger or key down.
            letGoOfEverything();
            AutoplayOptions bot;
            // The largest int is a mission count the bot cannot reach within a stretch.
            bot.missions = std::numeric_limits<int>::max();
            // Drawn from the monkey's own generator, so the bot's seed follows from the run's seed
            // and a repeated run gets the same bot.
            bot.seed = random_();
            bot_ = std::make_unique<Autoplay>(game_, bot, silent_);
            // 1200 to 7199 frames, which is 20 seconds to just under two minutes of play.
            long long stretch = 1200 + static_cast<long long>(below(6000));
            switchAt_ = frame_ + stretch;
            did("the bot plays for " + std::to_string(stretch) + " frames");
        } else {
            // A null bot_ is what marks a random stretch for run(). Anything the hand took beside
            // the bot stays in held_, fingers_ and keys_, where letGo() finds it.
            bot_.reset();
            long long stretch = 300 + static_cast<long long>(below(3000));
            switchAt_ = frame_ + stretch;
            did("random presses for " + std::to_string(stretch) + " frames");
        }
    }

    // The lists are cleared after the loops that read them. The fingers come up at (0, 0) rather
    // than at a random point, so nothing is drawn here, and these releases are not counted as
    // actions.
    void letGoOfEverything() {
        for (const Held& h : held_) {
            game_.controls().release(h.path);
        }
        for (const Finger& f : fingers_) {
            game_.controls().pointerUp(f.id, 0, 0);
        }
        for (const KeyDown& k : keys_) {
            game_.controls().key(k.name, false);
        }
        held_.clear();
        fingers_.clear();
        keys_.clear();
    }

    // manager_ belongs to the activation inTheCity() found it in. After a scene change the
    // comparison with managerScene_ gives false before the old pointer is followed.
    bool stoppedScreen() const {
        if (manager_ == nullptr || game_.runtime().activations() != managerScene_) {
            return false;
        }
        for (const SceneObject* panel : {manager_->FinishPanel, manager_->GameOverPanel,
                                         manager_->BenzinOverPanel, manager_->ReklamPanel}) {
            if (panel != nullptr && shownNow(*panel)) {
                return true;
            }
        }
        for (const auto& panel : manager_->GorevPanelKonum->children()) {
            if (shownNow(*panel)) {
                return true;
            }
        }
        return false;
    }

    struct Held {
        std::string path;
        // The first frame on which letGo() may release it, as in Finger and KeyDown. letGo() runs
        // only as part of act(), so while the bot plays the release can come later than this.
        long long until;
    };
    struct Finger {
        int id;
        long long until;
    };
    struct KeyDown {
        std::string name;
        long long until;
    };

    // --- What the monkey does before a frame. ---

    void act() {
        Scene* scene = game_.runtime().activeScene();
        // Without an active scene nothing is drawn or touched; onControl() counts on this check
        // when it fetches the scene again.
        if (scene == nullptr) {
            return;
        }
        lookAtScreen(*scene);
        letGo();
        // The weights add up to 100, so each reads as a percentage: 30 for a click, 8 for a hold,
        // and 24 for the last, which does nothing. Their order must match the case numbers.
        switch (pick({30, 8, 6, 6, 4, 8, 8, 2, 2, 2, 24})) {
            case 0:
                onControl(ControlKind::Pointer, [this](const Control& c) { click(c); });
                break;
            case 1:
                onControl(ControlKind::Pointer, [this](const Control& c) { hold(c); });
                break;
            case 2:
                onControl(ControlKind::Pointer, [this](const Control& c) { drag(c); });
                break;
            case 3:
                onControl(ControlKind::Slider, [this](const Control& c) { slide(c); });
                break;
            case 4:
                onControl(ControlKind::InputField, [this](const Control& c) { type(c); });
                break;
            case 5:
                pressKey();
                break;
            case 6:
                touchAnywhere();
                break;
            case 7:
                scroll();
                break;
            case 8:
                secondary();
                break;
            case 9:
                lean();
                break;
            default:
                break;
        }
    }

    void lookAtScreen(const Scene& scene) {
        bool newScene = game_.runtime().activations() != screenScene_;
        // A new activation is looked at straight away; within one, a list made on frame 100 is
        // made again on the first act() from frame 130 on. scenes_ therefore counts the
        // activations act() met.
        if (newScene || frame_ - lookedAt_ >= lookAgainFrames) {
            scenes_ += newScene ? 1 : 0;
            screenScene_ = game_.runtime().activations();
            lookedAt_ = frame_;
            // The pointers in answering_ point into this list and are stale from here until
            // onControl() fills it again.
            controls_.clear();
            for (const auto& root : scene.roots()) {
                collectControls(*root, controls_);
            }
        }
    }

    // Lets go of what has been held long enough.
    void letGo() {
        Controls& controls = game_.controls();
        // The predicate releases the control as it drops the entry, so the list and the controls
        // layer stay in step. An entry due on frame 160 is kept on 159 and goes on 160.
        std::erase_if(held_, [&](const Held& h) {
            if (h.until > frame_) {
                return false;
            }
            controls.release(h.path);
            did("release " + h.path);
            return true;
        });
        std::erase_if(fingers_, [&](const Finger& f) {
            if (f.until > frame_) {
                return false;
            }
            // The finger comes up at a fresh random point, not where it went down or last moved.
            Point p = point();
            controls.pointerUp(f.id, p.x, p.y);
            did("pointer " + std::to_string(f.id) + " up at " + p.text());
            return true;
        });
        std::erase_if(keys_, [&](const KeyDown& k) {
            if (k.until > frame_) {
                return false;
            }
            controls.key(k.name, false);
            did("key " + k.name + " up");
            return true;
        });
        // Comes after the releases, so only fingers still down are moved, each with one chance in
        // four.
        for (const Finger& f : fingers_) {
            if (pick({3, 1}) == 1) {
                Point p = point();
                controls.pointerMove(f.id, p.x, p.y);
                did("pointer " + std::to_string(f.id) + " moves to " + p.text());
            }
        }
    }

    // A control of the kind that answers now, chosen at random.
    template <class Use>
    void onControl(ControlKind kind, Use use) {
        Scene* scene = game_.runtime().activeScene();
        answering_.clear();
        for (const Control& c : controls_) {
            // The list may be some frames old, so the path is looked up afresh and a control that
            // does not answer now is left out.
            if (c.kind == kind && checkControl(scene->find(c.path), kind).answered()) {
                answering_.push_back(&c);
            }
        }
        // below() needs at least one entry; when no control answers, the turn passes without an
        // action.
        if (!answering_.empty()) {
            use(*answering_[below(answering_.size())]);
        }
    }

    void click(const Control& c) {
        game_.controls().click(c.path);
        did("click " + c.path);
    }

    void hold(const Control& c) {
        // At most three controls are held at once, and none twice, since an entry is released by
        // its path alone.
        if (held_.size() >= mostHeld) {
            return;
        }
        for (const Held& h : held_) {
            if (h.path == c.path) {
                return;
            }
        }
        game_.controls().hold(c.path);
        // Held for 1 to 240 frames: on frame 100, with below(240) giving 59, the release is due on
        // frame 160.
        held_.push_back({c.path, frame_ + 1 + static_cast<long long>(below(240))});
        did("hold " + c.path);
    }

    void drag(const Control& c) {
        // Each declarator is finished before the next begins, so dx is always drawn before dy and
        // a repeated run gets the same pair.
        float dx = uniform(-300, 300), dy = uniform(-300, 300);
        game_.controls().drag(c.path, dx, dy);
        did("drag " + c.path + " " + shortestText(dx) + " " + shortestText(dy));
    }

    void slide(const Control& c) {
        float value = uniform(c.low, c.high);
        game_.controls().setSlider(c.path, value);
        did("slider " + c.path + " " + shortestText(value));
    }

    void type(const Control& c) {
        // Digits, spaces, letters that take more than one byte in UTF-8 and an empty piece, so the
        // length in bytes and in letters can differ.
        static constexpr std::array<std::string_view, 12> pieces{
            "34", "ABC", " ", "Ş", "ğü", "0", "XYZ", "İ", "-", "7", "", "RS 2024"};
        std::string text;
        // The count is drawn once, 0 to 4, so the text may also be empty.
        for (size_t n = below(5); n > 0; --n) {
            text += pieces[below(pieces.size())];
        }
        game_.controls().typeText(c.path, text);
        did("text " + c.path + " " + text);
    }

    void pressKey() {
        std::span<const std::string_view> names = Controls::keyNames();
        std::string name(names[below(names.size())]);
        // A key already down is left alone. With two entries for one key, the first one due would
        // lift it while the other still counted it as down.
        for (const KeyDown& k : keys_) {
            if (k.name == name) {
                return;
            }
        }
        game_.controls().key(name, true);
        keys_.push_back({name, frame_ + 1 + static_cast<long long>(below(120))});
        did("key " + name + " down");
    }

    void touchAnywhere() {
        // One of four ids, 1 to 4. If that finger is already down the turn passes, which keeps one
        // entry for each id in fingers_.
        int id = 1 + static_cast<int>(below(4));
        for (const Finger& f : fingers_) {
            if (f.id == id) {
                return;
            }
        }
        Point p = point();
        game_.controls().pointerDown(id, p.x, p.y);
        fingers_.push_back({id, frame_ + 1 + static_cast<long long>(below(90))});
        did("pointer " + std::to_string(id) + " down at " + p.text());
    }

    void scroll() {
        float steps = uniform(-3, 3);
        game_.controls().scroll(steps);
        did("scroll " + shortestText(steps));
    }

    // A gamepad's stick or the tilt sensor, anywhere from full left to full right.
    void lean() {
        float x = uniform(-1, 1);
        bool stick = pick({1, 1}) == 0;
        if (stick) {
            game_.controls().stick(x);
        } else {
            game_.controls().tilt(x);
        }
        did(std::string(stick ? "stick " : "tilt ") + shortestText(x));
    }

    void secondary() {
        // One choice presses the button and the next such choice lets it go; the flag remembers
        // which is due.
        secondaryDown_ = !secondaryDown_;
        game_.controls().secondaryButton(secondaryDown_);
        did(std::string("secondary button ") + (secondaryDown_ ? "down" : "up"));
    }

    void did(std::string action) {
        ++actions_;
        recent_.push_back("frame " + std::to_string(frame_) + ": " + std::move(action));
        // The 21st entry pushes out the oldest, so the report shows the last 20 actions while
        // actions_ counts them all.
        if (recent_.size() > actionsKept) {
            recent_.pop_front();
        }
    }

    // --- What must hold after every frame. ---

    std::string brokenInvariant() {
        // The first broken rule is returned in words, and an empty string means that all held. The
        // saved numbers are checked in every scene, the city's rules only while the driving scene
        // is active, and the log last.
        PrefStore& prefs = game_.prefs();
        if (int para = prefs.getInt(keys::Para); para < 0) {
            return "\"Para\" is " + std::to_string(para) + ", below 0";
        }
        if (int open = prefs.getInt(keys::KilitliGorev); open < 0 || open >= missionCount) {
            return "\"KilitliGorev\" is " + std::to_string(open) + ", outside 0 to 24";
        }
        Scene* scene = game_.runtime().activeScene();
        if (scene != nullptr && scene->buildIndex() == Game::drivingScene) {
            if (std::string why = inTheCity(*scene); !why.empty()) {
                return why;
            }
        }
        for (const std::string& error : errors_.take()) {
            if (!intended(error)) {
                return "the log has the error entry \"" + error + "\"";
            }
        }
        return {};
    }

    std::string inTheCity(Scene& scene) {
        PrefStore& prefs = game_.prefs();
        // The manager is looked up once for each activation, as the pointer is good only for that
        // one; stoppedScreen() reads the same pair.
        if (game_.runtime().activations() != managerScene_) {
            managerScene_ = game_.runtime().activations();
            manager_ = scene.findObjectOfType<GameManager>();
        }
        ++drivingFrames_;
        int vehicle = prefs.getInt(keys::SeciliArac);
        // The range comes first, so AracSahipli() is asked only about a number from 0 up to
        // vehicleCount - 1.
        if (vehicle < 0 || vehicle >= vehicleCount) {
            return "\"SeciliArac\" is " + std::to_string(vehicle) + " in the city, outside 0 to 5";
        }
        if (!AracSahipli(prefs, vehicle)) {
            return "\"SeciliArac\" is " + std::to_string(vehicle) +
                   " in the city, a vehicle not owned";
        }
        if (manager_ == nullptr) {
            return "the city has no GameManager";
        }
        // The rule applies only while FreeAktif is 0; no mission object shown breaks it just as
        // two do.
        if (prefs.getInt(keys::FreeAktif) == 0) {
            int shown = 0;
            for (const SceneObject* mission : manager_->Gorevler) {
                shown += shownNow(*mission) ? 1 : 0;
            }
            if (shown != 1) {
                return std::to_string(shown) + " mission objects shown in mission mode";
            }
        }
        float fuel = manager_->BenzinCircle->fillAmount();
        // Written as a negation so that a NaN, for which both comparisons are false, is reported
        // too.
        if (!(fuel >= 0 && fuel <= 1)) {
            return "the fuel gauge reads " + shortestText(fuel) + ", outside 0 to 1";
        }
        int panels = 0;
        for (const auto& panel : manager_->GorevPanelKonum->children()) {
            panels += shownNow(*panel) ? 1 : 0;
        }
        if (panels > 1) {
            return std::to_string(panels) + " task panels open";
        }
        // Here `panels` is 0 or 1, so panels_ counts the frames with a panel open, not the panels
        // opened.
        panels_ += panels;
        finishes_ += shownNow(*manager_->FinishPanel) ? 1 : 0;
        return {};
    }

    int broken(const std::string& why) {
        out_ << "monkey: frame " << frame_ << " (seed " << options_.seed << "): " << why << "\n"
             << "monkey: the last " << recent_.size() << " actions:\n";
        for (const std::string& action : recent_) {
            out_ << "  " << action << "\n";
        }
        // The broken frame becomes the new frame count. The count only bounds the loop in run()
        // and changes no choice, so the shorter run presses the same things up to that frame.
        out_ << "monkey: play it again with: roadside autoplay --monkey --frames " << frame_
             << " --seed " << options_.seed << "\n";
        return 1;
    }

    // --- Chance. ---

    struct Point {
        float x, y;
        std::string text() const { return "(" + shortestText(x) + ", " + shortestText(y) + ")"; }
    };
    // Braces fix the order: x is drawn before y, which the arguments of a plain function call
    // would not promise. Both are whole numbers, 0 to 1280 and 0 to 720.
    Point point() { return {std::round(uniform(0, 1280)), std::round(uniform(0, 720))}; }

    // The distribution includes its upper end, hence n - 1: below(4) gives 0 to 3. n must be at
    // least 1, because 0 - 1 wraps to the largest size_t.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    // Needs `low` to be no greater than `high`, as the distribution requires.
    float uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random_);
    }
    // Returns an index, each as likely as its weight's share of the sum: {3, 1} gives 1 one time
    // in four.
    size_t pick(std::initializer_list<int> weights) {
        return std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_);
    }

    Game& game_;
    MonkeyOptions options_;
    std::ostream& out_;
    // Every draw moves this on, so a draw added or dropped anywhere changes all the later choices
    // of a seed.
    std::mt19937_64 random_;
    LogErrorWatch errors_;

    long long frame_ = 0;
    long long lookedAt_ = 0;
    // The scene activations the screen's controls and the manager were found in.
    std::uint64_t screenScene_ = 0;
    std::uint64_t managerScene_ = 0;
    std::vector<Control> controls_;
    std::vector<const Control*> answering_;
    std::vector<Held> held_;
    std::vector<Finger> fingers_;
    std::vector<KeyDown> keys_;
    bool secondaryDown_ = false;
    std::deque<std::string> recent_;

    GameManager* manager_ = nullptr;
    std::unique_ptr<Autoplay> bot_;
    // A stream without a buffer drops what is written to it, so the bot's output does not mix with
    // the monkey's.
    std::ostream silent_{nullptr};
    long long switchAt_ = 0;
    long long botFrames_ = 0;
    long long finishes_ = 0;
    long long actions_ = 0;
    long long scenes_ = 0;
    long long drivingFrames_ = 0;
    long long panels_ = 0;
};

}  // namespace

int runMonkey(Game& game, const MonkeyOptions& options, std::ostream& out) {
    return Monkey(game, options, out).run();
}

}  // namespace rs

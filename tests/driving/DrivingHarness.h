// A small driving scene built in code on real physics, stepped by a hand-driven clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "driving/ArkaParkManager.h"
#include "driving/GameManager.h"
#include "driving/HeadlightButton.h"
#include "driving/OnParkManager.h"
#include "platform/Engine.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/DrivingButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Adverts.h"
#include "tests/support/CoreProbe.h"
#include "tests/support/RecordingAudioDevice.h"
#include "tests/support/RecordingBackend.h"

namespace rs::test {

// Counts the banners the scene asks for; the other advert operations are not the scene's.
class BannerCounter : public Adverts {
public:
    // Tests read this count to see how often the scene asked for a banner; finishing a mission,
    // for example, must raise it by one.
    void showBanner() override { ++banners; }
    void hideBanner() override {}
    void RequestBanner() override {}
    void ShowRewardedAd() override {}
    void ShowAd() override {}
    void LoadRewardedAd() override {}
    void LoadInterstitialAd() override {}

    int banners = 0;
};

// The gauge colours build() hands to the GameManager as BenzinRenk and BeyazBenzinRenk. Tests
// compare against these same constants, so a colour changed here changes on both sides.
inline constexpr Color lowFuelColor{1, 0, 0, 1};
inline constexpr Color fullFuelColor{1, 1, 1, 1};
inline constexpr float sceneFarClip = 300;

// Where mission n starts: spread along x, each turned a little further.
inline Vec3 startPoint(int n) {
    // Mission 3, for example, starts at (60, 1, 0). The 20 units between neighbours are far more
    // than the tolerances used in position checks, so a vehicle placed at the wrong mission's
    // start is noticed.
    return {static_cast<float>(n) * 20.0f, 1.0f, 0};
}
inline Quat startRotation(int n) {
    // Mission 24 faces 240 degrees. No two of the 25 missions share a heading, so a rotation check
    // also tells which start was used.
    return Quat::fromEulerDegrees({0, static_cast<float>(n) * 10.0f, 0});
}

// Set withAdverts and addToScene first, then call start(); most helpers dereference gm or the
// active scene, which exist only after that. The registered scene builder captures this, so a
// harness must stay at the address where it was constructed.
class DrivingHarness {
public:
    // Length in seconds of one default frame, so steps(60) is about one second of unscaled time.
    static constexpr double frame = 1.0 / 60.0;

    // `saved` is the store as the garage left it.
    explicit DrivingHarness(std::vector<PrefEntry> saved = {})
        : capture(log),
          engine(log,
                 std::make_unique<RecordingBackend>(
                     previousRun(std::make_shared<BackendRecord>(), std::move(saved))),
                 "en-US", std::make_unique<RecordingAudioDevice>()) {
        // Registered before the scene can be built, because scene code may look operations up by
        // type name, as the tow truck's animation does with TruckManager.
        registerGameTypes(engine.registry);
        // Clip i becomes Sesler[i], and its name carries the index, so a test can tell from
        // played() which entry was used: "clip3" is Sesler[3].
        for (int i = 0; i < 11; ++i) {
            clips.push_back(std::make_unique<AudioClip>(
                AudioClip::tone("clip" + std::to_string(i), 440, 0.3, "sine")));
        }
        // This only registers the builder. build() runs when the scene is loaded, which leaves
        // time to set withAdverts and addToScene after construction.
        engine.runtime.addScene(1, "driving",
                                std::make_unique<CodeScene>([this](Scene& s) { build(s); }));
    }
    // The control mode is the vehicle package's, shared by every test of the process.
    ~DrivingHarness() { VehicleController::setMobileControlMode(modeBefore); }

    // Activates the scene and runs its first frame, where the first-frame step runs.
    void start() {
        // The ASSERT macros return from the function they stand in and need it to return void, so
        // start() reports failure through gtest and not through a result.
        std::string error;
        ASSERT_TRUE(engine.runtime.loadScene(1, error)) << error;
        // The pointer belongs to the scene just loaded. A test that moves on to a fresh scene must
        // look the GameManager up again before using the helpers that go through gm.
        gm = scene().findObjectOfType<GameManager>();
        ASSERT_NE(gm, nullptr);
        step();
    }

    void step(double dt = frame) { engine.runtime.step(dt); }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            step();
        }
    }

    // Frames until the physics world has stepped once more; a world that does not step within
    // a second of frames (a paused game) fails the test instead of hanging it.
    void physicsStep() {
        // The world's own step counter decides when to stop, since one rendered frame need not
        // contain exactly one physics step.
        PhysicsWorld& world = scene().service<PhysicsWorld>();
        const auto before = world.steps();
        for (int i = 0; i < 60 && world.steps() == before; ++i) {
            step();
        }
        ASSERT_NE(world.steps(), before) << "the physics world did not step in 60 frames";
    }

    // Needs a loaded scene, so it is for use after start() or from code that runs later than that.
    Scene& scene() { return *engine.runtime.activeScene(); }
    // Throws with the path in the message, so a mistyped path ends the test with a readable
    // failure and not with a null dereference.
    SceneObject& at(const std::string& path) {
        SceneObject* o = scene().find(path);
        if (o == nullptr) {
            throw std::invalid_argument("no object at " + path);
        }
        return *o;
    }
    // Asks for visibility through the whole hierarchy: an object whose own flag is on still counts
    // as not shown while a parent is hidden.
    bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
    // The index is checked by at(), which throws std::out_of_range for anything outside the six
    // vehicles.
    SceneObject& vehicle(int i) { return *gm->Araclar.at(static_cast<size_t>(i)); }
    VehicleController& controller(int i) { return *vehicle(i).getComponent<VehicleController>(); }
    RigidBody& body(int i) { return *vehicle(i).getComponent<RigidBody>(); }
    std::vector<int> shownVehicles() {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            if (vehicle(i).activeInHierarchy()) {
                out.push_back(i);
            }
        }
        return out;
    }
    // Reads each mission's own flag, in ascending order. Since build() hides all 25, the result
    // holds just those switched on afterwards, {24} for example.
    std::vector<int> shownMissions() {
        std::vector<int> out;
        for (int i = 0; i < 25; ++i) {
            if (gm->Gorevler[static_cast<size_t>(i)]->activeSelf()) {
                out.push_back(i);
            }
        }
        return out;
    }
    // Runs frames until the engine runs; false if it never does within a few seconds.
    bool startEngine(int vehicleIndex = 0) {
        // The request and the running engine are separate moments, so frames are run in between,
        // at most 300, or five seconds. vehicleIndex only picks the controller to watch; StartStop
        // is not told about it.
        gm->StartStop(false);
        for (int i = 0; i < 300 && !controller(vehicleIndex).engineRunning(); ++i) {
            step();
        }
        return controller(vehicleIndex).engineRunning();
    }

    PrefStore& prefs() { return engine.prefs; }
    std::vector<std::string>& played() {
        // The cast holds because the constructor hands the engine a RecordingAudioDevice.
        return static_cast<RecordingAudioDevice&>(*engine.audio).played;
    }
    RouteGuide& guide() { return *at("RouteGuide").getComponent<RouteGuide>(); }
    // Throws when withAdverts was false, because build() then leaves the Adverts object out.
    BannerCounter& adverts() { return *at("Adverts").getComponent<BannerCounter>(); }

    // Builds a parking slot at `where`: the rear volume with its marking and marker, the front
    // volume as its child.
    SceneObject& addSlot(SceneObject& parent, const std::string& name, Vec3 where) {
        // The two volumes have centres 3 apart along z and a vehicle's collider is 5 long, so a
        // vehicle standing straight in the slot can touch both at once. The front one is a child
        // of the rear, so moving the slot moves both.
        SceneObject& rear = parent.addChild(name);
        rear.setLocalPosition(where);
        auto& volume = rear.addComponent<TriggerVolume>();
        volume.size = {3, 3, 2};
        SceneObject& marking = rear.addChild("ParkAlani");
        marking.addComponent<MeshRenderer>().mesh = "plane";
        SceneObject& marker = rear.addChild("Marker");
        marker.addComponent<ParticleEffect>();
        auto& arka = rear.addComponent<ArkaParkManager>();
        arka.ParkAlani = &marking;
        arka.ParentObje = &marker;
        SceneObject& front = rear.addChild("On");
        front.setLocalPosition({0, 0, 3});
        front.addComponent<TriggerVolume>().size = {3, 3, 2};
        front.addComponent<OnParkManager>();
        return rear;
    }

    // Declared first, so it is read before the engine or a scene exists that could change the
    // shared mode. The destructor puts this value back for the next test.
    const MobileControlMode modeBefore = VehicleController::mobileControlMode();
    // Must stay above capture and engine: members are constructed in declaration order, and both
    // are constructed from this log.
    Log log;
    LogCapture capture;
    Engine engine;
    // Owns the clips; Sesler receives plain pointers to them, so the vector must not be emptied
    // while a scene is in use.
    std::vector<std::unique_ptr<AudioClip>> clips;
    // Null until start() has found it.
    GameManager* gm = nullptr;
    // Set before start(): whether the scene has an advert controller, and what a test adds to
    // the scene once it is built (missions, task panels, a fuel station).
    bool withAdverts = true;
    // One function, not a list: assigning it replaces what was there. A test that wants to add to
    // an earlier hook copies that first and calls it from the new one.
    std::function<void(Scene&, GameManager&)> addToScene;

private:
    // Returns the object it was given, so a new object can be hidden and stored in a single
    // expression.
    static SceneObject& hidden(SceneObject& o) {
        o.setActive(false);
        return o;
    }

    // Builds the whole scene on each load. The GameManager comes early and its fields are filled
    // in as their objects are made, so they are complete only when this function returns.
    void build(Scene& s) {
        s.addObject("Ground").addComponent<Collider>().shape = "plane";

        if (withAdverts) {
            s.addObject("Adverts").addComponent<BannerCounter>();
        }
        s.addObject("DrivingButtons").addComponent<DrivingButtons>();

        SceneObject& gmObject = s.addObject("GameManager");
        GameManager& g = gmObject.addComponent<GameManager>();

        SceneObject& vehicles = s.addObject("Vehicles");
        // Parks the vehicles at z -100, away from the start points at z 0. Vehicle 2 begins at
        // world (20, 1, -100), so one found at a start point was moved there by the game.
        vehicles.setLocalPosition({0, 0, -100});
        for (int i = 0; i < 6; ++i) {
            SceneObject& v = vehicles.addChild("Vehicle" + std::to_string(i));
            v.setTag("Player");
            v.setLocalPosition({static_cast<float>(i) * 10.0f, 1.0f, 0});
            auto& shape = v.addComponent<Collider>();
            shape.size = {1.9f, 1.1f, 5.0f};
            shape.center = {0, 0.3f, 0};
            v.addComponent<RigidBody>();
            v.addComponent<VehicleController>();
            // The position in Araclar equals the number in the object's name, which vehicle(i)
            // relies on.
            g.Araclar.push_back(&v);
        }

        SceneObject& missions = s.addObject("Missions");
        SceneObject& starts = s.addObject("Starts");
        // Gorevler[n] and GorevKonum[n] both belong to mission n, as does Points[n] of the route
        // guide below. The three lists must keep the same order and length.
        for (int n = 0; n < 25; ++n) {
            g.Gorevler.push_back(&hidden(missions.addChild("Mission" + std::to_string(n))));
            SceneObject& start = starts.addChild("Start" + std::to_string(n));
            start.setLocalPosition(startPoint(n));
            start.setLocalRotation(startRotation(n));
            g.GorevKonum.push_back(&start);
        }
        SceneObject& panels = s.addObject("TaskPanels");
        for (int k = 0; k < 4; ++k) {
            g.GorevPaneller.push_back(&hidden(panels.addChild("Panel" + std::to_string(k))));
        }
        SceneObject& parts = s.addObject("Parts");
        // Parts start hidden, so one that is shown later was switched on by the code under test.
        for (int i = 0; i < 60; ++i) {
            g.Egzozlar.push_back(&hidden(parts.addChild("Egzoz" + std::to_string(i))));
        }
        for (int i = 0; i < 36; ++i) {
            g.Korumalar.push_back(&hidden(parts.addChild("Koruma" + std::to_string(i))));
        }
        for (int i = 0; i < 42; ++i) {
            g.Guneslikler.push_back(&hidden(parts.addChild("Guneslik" + std::to_string(i))));
        }

        SceneObject& canvas = s.addObject("Canvas");
        // Labels, panels and images become children of Canvas under the given name, which yields
        // paths such as "Canvas/ParaPanel" for at() and shown().
        auto label = [&](const std::string& name) {
            return &canvas.addChild(name).addComponent<Text>();
        };
        g.Plaka = {label("Plate0"), label("Plate1")};
        g.KaliteText = {label("Quality0"), label("Quality1"), label("Quality2")};
        g.ParaText = label("ParaText");
        g.GiderText = label("GiderText");
        g.FParaText = label("FParaText");
        g.TParatext = label("TParatext");
        g.ReklamliOdulText = label("ReklamliOdulText");
        g.HizSabitText = label("HizSabitText");
        g.HizSabitText->text = "60";

        g.AracKonum = &s.addObject("AracKonum");
        // The flag is the state before the first frame, so a test should check for a change from
        // it where it can: a panel built hidden proves something once it is shown.
        auto panel = [&](const std::string& name, bool active) -> SceneObject* {
            SceneObject& o = canvas.addChild(name);
            o.setActive(active);
            return &o;
        };
        g.ParaPanel = panel("ParaPanel", false);
        g.ReklamPanel = panel("ReklamPanel", false);
        g.GameOverPanel = panel("GameOverPanel", false);
        g.StopE = panel("StopE", true);
        g.StartE = panel("StartE", false);
        g.SurusPanel = panel("SurusPanel", true);
        g.FinishPanel = panel("FinishPanel", false);
        g.SiyahEkran = panel("SiyahEkran", true);
        g.BenzinOverPanel = panel("BenzinOverPanel", false);
        g.ParkEt = panel("ParkEt", false);
        g.GorevYazi = panel("GorevYazi", false);
        g.GorevYazi->addComponent<Text>();
        g.GearPanel = panel("GearPanel", true);
        // A root object and not a Canvas child, so its path is just "GorevCam".
        g.GorevCam = &hidden(s.addObject("GorevCam"));
        g.GorevCam->addComponent<Camera>();
        g.GorevPanelKonum = panel("GorevPanelKonum", true);
        g.DorseBtn = panel("DorseBtn", false);
        g.DorseBtn->addComponent<Button>();
        g.FreeObjeler = &hidden(s.addObject("FreeObjeler"));
        g.PauseBtn = panel("PauseBtn", true);

        auto image = [&](const std::string& name) {
            return &canvas.addChild(name).addComponent<Image>();
        };
        g.BenzinCircle = image("BenzinCircle");
        // Starts above the low end with the full colour. A fuel test overrides the amount after
        // start(), as this value is set again on each build.
        g.BenzinCircle->setFillAmount(0.9f);
        g.BenzinCircle->color = fullFuelColor;
        g.HizSabitImg = image("HizSabitImg");
        g.HizSabitOnay = image("HizSabitOnay");
        g.targeticon = image("targeticon");
        // Disabled here so that a test finding it enabled knows the game turned it on.
        g.targeticon->setEnabled(false);
        g.BenzinRenk = lowFuelColor;
        g.BeyazBenzinRenk = fullFuelColor;

        g.SesKaynagi = &gmObject.addComponent<AudioSource>();
        for (const auto& clip : clips) {
            g.Sesler.push_back(clip.get());
        }
        auto& slider = canvas.addChild("SesSlider").addComponent<Slider>();
        slider.minValue = 0.0001f;
        slider.maxValue = 1;
        g.SesSlider = &slider;
        SceneObject& camera = s.addObject("MainCam");
        g.MainCam = &camera.addComponent<Camera>();
        g.MainCam->farClip = sceneFarClip;

        SceneObject& destinations = s.addObject("Destinations");
        auto& guide = s.addObject("RouteGuide").addComponent<RouteGuide>();
        for (int n = 0; n < 25; ++n) {
            SceneObject& point = destinations.addChild("Point" + std::to_string(n));
            // Destination n shares its x with start n and lies 300 further along z: mission 4
            // leads from (80, 1, 0) to (80, 0, 300).
            point.setLocalPosition({static_cast<float>(n) * 20.0f, 0, 300});
            guide.Points.push_back(&point);
        }

        SceneObject& headlight = canvas.addChild("Headlight");
        headlight.addComponent<Image>();
        headlight.addComponent<HeadlightButton>();

        SceneObject& slots = s.addObject("Slots");
        // The slots are 40 apart and their volumes 3 wide, so a vehicle cannot touch both slots at
        // the same time.
        addSlot(slots, "SlotA", {0, 0, 50});
        addSlot(slots, "SlotB", {40, 0, 50});
        // Runs last, when all fields are set, so the hook may find, change or replace anything
        // built above. The test for an empty function is needed because calling one throws.
        if (addToScene) {
            addToScene(s, g);
        }
    }
};

}  // namespace rs::test

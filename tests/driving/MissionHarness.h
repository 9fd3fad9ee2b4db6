// The driving harness with missions to play: a manager and props on every mission, the four
// task panels with their widgets, and a trailer on each trailer mission.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "driving/GorevManager.h"
#include "driving/TamirManager.h"
#include "driving/TruckManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Describe.h"
#include "platform/render/Animator.h"
#include "platform/text/NumberFormat.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "state/Keys.h"
#include "tests/driving/DrivingHarness.h"

namespace rs::test {

using Kind = GorevManager::Paneller;

// Mission n's kind: the five kinds in turn.
inline Kind kindOf(int n) {
    // Mission 7 has kind 2, like mission 2; missions 4, 9, 14, 19 and 24 are the trailer missions.
    return static_cast<Kind>(n % 5);
}

// Adds its content through the base class's addToScene hook, so it is built again with each scene
// load. A test that assigns its own hook has to call this one from it to keep the missions.
class MissionHarness : public DrivingHarness {
public:
    // The tow animation's length at speed 1.
    static constexpr float towSeconds = 2;

    explicit MissionHarness(std::vector<PrefEntry> saved = {}) : DrivingHarness(std::move(saved)) {
        addToScene = [this](Scene& s, GameManager& g) { addMissions(s, g); };
    }

    GorevManager& manager(int n) { return *gm->Gorevler.at(n)->getComponent<GorevManager>(); }
    SceneObject& prop(int n, int i) { return *manager(n).AracObjeler.at(i); }
    // The task panel copy open now, or nothing.
    SceneObject* openPanel() {
        // A closed task's copy leaves this list, so an empty list means that no task is open. With
        // several copies the newest is returned.
        const auto& copies = gm->GorevPanelKonum->children();
        return copies.empty() ? nullptr : copies.back().get();
    }
    // Needs an open panel; check openPanel() first where that is in question.
    TamirManager& task() { return *openPanel()->getComponent<TamirManager>(); }
    SceneObject& taskWidget(int i) { return *task().ResetObjeler.at(i); }
    // Parks as the slot does, then presses the park button.
    void parkAndPress() {
        // No frame runs in these three calls, so a check right after them sees what the press does
        // at once.
        gm->GameOverElfreni();
        gm->ParkEt->setActive(true);
        gm->ParkEtButton();
    }
    int money() { return prefs().getInt(keys::Para); }
    // The half rounds to the nearest whole frame. Without it the cast would cut off, and a
    // quotient just below 48 would run 47 frames.
    void seconds(double s) { steps(static_cast<int>(s / frame + 0.5)); }

private:
    void addMissions(Scene& s, GameManager& g) {
        // The parent is hidden while the panels themselves are switched on. The originals stay out
        // of sight, yet a copy placed under another parent is visible at once.
        s.find("TaskPanels")->setActive(false);
        for (int k = 0; k < 4; ++k) {
            g.GorevPaneller[k]->setActive(true);
            g.GorevPaneller[k]->addComponent<TamirManager>();
        }
        addTyreWidgets(*g.GorevPaneller[1]);
        SceneObject& gauge = g.GorevPaneller[3]->addChild("Gauge");
        // The gauge starts empty, so the refuelling task has something to fill.
        gauge.addComponent<Image>().setFillAmount(0);
        g.GorevPaneller[3]->getComponent<TamirManager>()->ResetObjeler = {&gauge};

        for (int n = 0; n < 25; ++n) {
            SceneObject& mission = *g.Gorevler[n];
            auto& manager = mission.addComponent<GorevManager>();
            manager.HangiPanel = kindOf(n);
            manager.CamKonum = &mission.addChild("CamKonum");
            // The camera point differs in z from mission to mission, so a camera at the wrong
            // mission's point is noticed.
            manager.CamKonum->setLocalPosition({-5, 4, static_cast<float>(n)});
            for (int i = 0; i < 4; ++i) {
                manager.AracObjeler.push_back(&mission.addChild("Prop" + std::to_string(i)));
            }
            if (kindOf(n) == Kind::Cekici) {
                addTowTruck(manager);
            } else if (kindOf(n) == Kind::AracCek) {
                manager.SonrakiCP = &mission.addChild("SonrakiCP");
                manager.SonrakiCP->setLocalPosition({0, 0, 200});
                // Hidden until the first park reveals it; a checkpoint that is already shown makes
                // the next press count as the delivery attempt.
                manager.SonrakiCP->setActive(false);
                SceneObject& trailer = mission.addChild("Trailer");
                // The trailers of all trailer missions stand at this same spot. They do not meet
                // as long as one mission is active at a time, because each is a child of its
                // mission.
                trailer.setLocalPosition({30, 1, 0});
                trailer.addComponent<Collider>().size = {2, 0.8f, 5};
                trailer.addComponent<RigidBody>();
                trailer.addComponent<TrailerCoupling>();
            }
        }
    }

    // The car to tow (prop 0, with a first child) and the hidden truck (prop 1) whose first child
    // is the hook point its animation lifts onto the bed.
    void addTowTruck(GorevManager& manager) {
        manager.AracObjeler[0]->addChild("Triangle");
        SceneObject& truck = *manager.AracObjeler[1];
        truck.setActive(false);
        truck.setLocalPosition({0, 0, 8});
        SceneObject& hook = truck.addChild("Hook");
        // Cancels the truck's 8, which puts the hook at the mission's origin, where the car
        // stands.
        hook.setLocalPosition({0, 0, -8});
        truck.addComponent<TruckManager>();
        auto& animator = truck.addComponent<Animator>();
        AnimatorState winch;
        winch.name = "AracCek";
        winch.length = towSeconds;
        ActionCall end;
        end.component = truck.getComponent<TruckManager>();
        // The lookup works because the constructor registered the game types before any scene is
        // built.
        end.op = engine.registry.find("TruckManager")->op("AnimBitir");
        winch.onEnd.add(end);
        AnimatorTrack lift;
        lift.target = &hook;
        // The first key equals the hook's own position, so the animation starts without a jump.
        // Over two seconds the hook rises 1.5 and moves from z -8 to -1 relative to the truck,
        // that is from 0 to 7 in the mission.
        lift.keys = {{0, {0, 0, -8}, {}}, {towSeconds, {0, 1.5f, -1}, {}}};
        winch.tracks.push_back(lift);
        animator.states.push_back(winch);
    }

    // Old wheel, removal nuts 1-5, new wheel, fitting nuts 7-11, each nut with its marker.
    static void addTyreWidgets(SceneObject& panel) {
        // The order of this list is the task's numbering: 0 is the old wheel, 1 to 5 the removal
        // nuts, 6 the new wheel and 7 to 11 the fitting nuts. Each nut's name therefore matches
        // its index.
        std::vector<SceneObject*> widgets;
        auto wheel = [&](const std::string& name, const std::string& state, float length) {
            SceneObject& w = panel.addChild(name);
            w.addComponent<Image>();
            AnimatorState s;
            s.name = state;
            s.length = length;
            w.addComponent<Animator>().states.push_back(s);
            widgets.push_back(&w);
            return &w;
        };
        // Just the first nut of each group can be pressed at the start. Fitting nuts begin with
        // their image off and their marker hidden, so nut 7 is pressable but has no marker yet.
        auto nut = [&](int i, bool first, bool fitting) {
            SceneObject& o = panel.addChild("Nut" + std::to_string(i));
            o.addComponent<Button>().interactable = first;
            if (fitting) {
                o.addComponent<Image>().setEnabled(false);
            }
            o.addChild("Marker").setActive(first && !fitting);
            widgets.push_back(&o);
        };
        wheel("OldWheel", "LastikGider", 1.1f);
        for (int i = 1; i <= 5; ++i) {
            nut(i, i == 1, false);
        }
        wheel("NewWheel", "LastikGelir", 1.0f)->setActive(false);
        for (int i = 7; i <= 11; ++i) {
            nut(i, i == 7, true);
        }
        // Assigned once all twelve widgets exist; taskWidget(i) reads the open copy's list by the
        // same index.
        panel.getComponent<TamirManager>()->ResetObjeler = widgets;
    }
};

}  // namespace rs::test

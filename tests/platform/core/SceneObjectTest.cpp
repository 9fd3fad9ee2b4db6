// Scene object tests: world transforms through the tree, and moving objects in and out of view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;
using test::Hook;
using test::Probe;
using Entries = std::vector<std::string>;

// Checks scene objects on three sides: where they stand in the world, whether they are shown, and
// which hooks fire when that changes. Transform tests build a small tree, change it, and compare
// the poses the objects report with numbers worked out by hand or with a plain walk up the
// parents. Visibility tests do the same with the active flags, or read the journal that the probes
// write their hooks to. The long sequences apply their changes one after another to a single
// scene, so a later step relies on the paths and flags left by the earlier ones.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

// G at (10, 0, 0), scaled 2 and turned 90 degrees about y; P one unit along G's x; C one unit
// along P's x. A quarter turn about y takes +x to -z.
void buildTurnedAndScaledTree(Scene& s) {
    SceneObject& g = s.addObject("G");
    g.setLocalPosition({10, 0, 0});
    g.setLocalScale({2, 2, 2});
    g.setLocalRotation(Quat::fromEulerDegrees({0, 90, 0}));
    SceneObject& p = g.addChild("P");
    p.setLocalPosition({1, 0, 0});
    p.addChild("C").setLocalPosition({1, 0, 0});
    SceneObject& q = s.addObject("Q");
    q.setLocalPosition({-3, 5, 1});
    // An uneven scale together with a turn about three axes makes Q a harder parent than G, whose
    // scale is the same on each axis.
    q.setLocalScale({0.5f, 4, 1});
    q.setLocalRotation(Quat::fromEulerDegrees({30, -45, 10}));
}

TEST(SceneObjectTransform, WorldPositionAppliesEveryParentsScaleRotationAndPosition) {
    CoreHarness h;
    h.start(buildTurnedAndScaledTree);

    expectNear(h.scene().find("G/P")->worldPosition(), {10, 0, -2});
    // C is at x = 2 in G's space (P's 1 plus its own 1); G's scale makes that 4, the quarter turn
    // takes it to z = -4, and G's position adds x = 10.
    expectNear(h.scene().find("G/P/C")->worldPosition(), {10, 0, -4});
}

TEST(SceneObjectTransform, SetParentKeepsWhereTheObjectStandsInTheWorld) {
    // The cases are an unevenly scaled stranger, the object's own grandparent, a parent two levels
    // deep, and the empty path, which stands for the scene root.
    const std::vector<std::string> newParents = {"Q", "G", "Q/Inner", ""};
    for (const std::string& parentPath : newParents) {
        SCOPED_TRACE("moved under '" + parentPath + "'");
        CoreHarness h;
        h.start([](Scene& s) {
            buildTurnedAndScaledTree(s);
            SceneObject& inner = s.find("Q")->addChild("Inner");
            inner.setLocalPosition({2, -1, 0.5f});
            inner.setLocalScale({3, 3, 3});
            SceneObject& c = *s.find("G/P/C");
            c.setLocalRotation(Quat::fromEulerDegrees({15, 20, 25}));
        });
        // The reference is taken before the move and used after it, since the path G/P/C no longer
        // leads to the object once it has a new parent.
        SceneObject& c = *h.scene().find("G/P/C");
        Vec3 position = c.worldPosition();
        Vec3 facing = c.worldRotation().rotate({0, 0, 1});

        c.setParent(parentPath.empty() ? h.scene().root() : *h.scene().find(parentPath));

        ASSERT_EQ(c.parent(), parentPath.empty() ? &h.scene().root() : h.scene().find(parentPath));
        expectNear(c.worldPosition(), position);
        // Rotations are compared by where they turn the z axis, because a quaternion and its
        // negative are the same rotation and would differ number by number.
        expectNear(c.worldRotation().rotate({0, 0, 1}), facing);
    }
}

TEST(SceneObjectTransform, AChildReadBeforeItsGrandparentMovesIsReadAnewAfterIt) {
    CoreHarness h;
    h.start(buildTurnedAndScaledTree);
    SceneObject& g = *h.scene().find("G");
    SceneObject& c = *h.scene().find("G/P/C");
    // This read matters: it has C's pose worked out before G changes, so the checks below would
    // catch a stale one.
    expectNear(c.worldPosition(), {10, 0, -4});

    // C lies 4 units from G, along -z while G is turned. Moving G gives (0, 3, -4), undoing the
    // turn puts the 4 units on +x, and scale 1 halves them to 2.
    g.setLocalPosition({0, 3, 0});
    expectNear(c.worldPosition(), {0, 3, -4});
    g.setLocalRotation(Quat{});
    expectNear(c.worldPosition(), {4, 3, 0});
    g.setLocalScale({1, 1, 1});
    expectNear(c.worldPosition(), {2, 3, 0});
    expectNear(c.worldRotation().rotate({1, 0, 0}), {1, 0, 0});
}

// The world pose the slow way: every parent's scale, rotation and position applied in turn.
Vec3 worldPositionFromLocals(const SceneObject& o) {
    Vec3 p = o.transform().localPosition;
    for (const SceneObject* above = o.parent(); above != nullptr; above = above->parent()) {
        const Transform& t = above->transform();
        // The order is scale, turn, then shift. For C in the shared tree, p goes from (1, 0, 0) to
        // (2, 0, 0) under P and to (10, 0, -4) under G. The walk takes in the scene root too,
        // which can have a position of its own.
        p = t.localPosition + t.localRotation.rotate(p.scaled(t.localScale));
    }
    return p;
}

Quat worldRotationFromLocals(const SceneObject& o) {
    Quat r = o.transform().localRotation;
    for (const SceneObject* above = o.parent(); above != nullptr; above = above->parent()) {
        // The parent's rotation goes on the left, so that the child's own turn is applied first.
        r = above->transform().localRotation * r;
    }
    return r;
}

void expectPosesMatchLocals(const SceneObject& o) {
    SCOPED_TRACE(o.path());
    expectNear(o.worldPosition(), worldPositionFromLocals(o));
    expectNear(o.worldRotation().rotate({0, 0, 1}), worldRotationFromLocals(o).rotate({0, 0, 1}));
    for (const auto& child : o.children()) {
        expectPosesMatchLocals(*child);
    }
}

// Every pose is read between the changes, so each change meets poses already worked out.
TEST(SceneObjectTransform, EveryMoveTurnScaleAndReparentingReachesTheWholeSubtreeAtOnce) {
    CoreHarness h;
    h.start([](Scene& s) {
        buildTurnedAndScaledTree(s);
        s.find("G/P/C")->addChild("D").setLocalPosition({0, 0, 2});
        // The y scale of 0 is there for the step that sets D's world position under Inner.
        s.find("Q")->addChild("Inner").setLocalScale({3, 0, 3});
    });
    Scene& s = h.scene();
    // The order is fixed: P has to be under Q before Q/P/C can be found, D has to leave C before
    // Q/Inner/D exists, and G/Q is the copy made by the step before it.
    const std::vector<std::function<void()>> changes = {
        [&] {
            s.find("G")->setLocalPosition({-7, 2, 4});
        },
        [&] {
            s.find("G/P")->setLocalRotation(Quat::fromEulerDegrees({0, 0, 45}));
        },
        [&] {
            s.find("G")->setLocalScale({1, 3, 0.5f});
        },
        [&] {
            s.find("G/P/C")->setWorldPosition({1, 1, 1});
        },
        [&] {
            s.find("G/P")->setWorldRotation(Quat::fromEulerDegrees({10, 20, 30}));
        },
        [&] { s.find("G/P")->setParent(*s.find("Q")); },
        [&] {
            s.find("Q")->setLocalRotation(Quat::fromEulerDegrees({0, 180, 0}));
        },
        [&] { s.find("Q/P/C")->setParent(s.root()); },
        [&] { s.find("C/D")->setParent(*s.find("Q/Inner")); },
        [&] {
            // Inner flattens y, so no local y could bring D to a world y of 5. The pose check
            // after this step still holds, as it works from the local values that were stored.
            s.find("Q/Inner/D")->setWorldPosition({5, 5, 5});
        },
        [&] { s.instantiate(*s.find("Q"), *s.find("G")); },
        [&] {
            s.find("G/Q")->setLocalPosition({0, -1, 0});
        },
        [&] {
            // Moving the root shifts the whole scene, so a pose kept anywhere in the tree has to
            // be renewed.
            s.root().setLocalPosition({100, 0, 0});
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("after change " + std::to_string(i));
        changes[i]();
        expectPosesMatchLocals(s.root());
    }
    // A world position set under a parent squashed flat keeps the flat axis at 0.
    EXPECT_EQ(s.find("Q/Inner/D")->transform().localPosition.y, 0);
}

TEST(SceneObjectHierarchy, MovingUnderAHiddenParentHidesTheObjectAndMovingBackShowsIt) {
    CoreHarness h;
    h.start([&](Scene& s) {
        s.addObject("Shelf").setActive(false);
        SceneObject& car = s.addObject("Car");
        car.addComponent<Probe>(h.journal, "car");
        car.addChild("Wheel").addComponent<Probe>(h.journal, "wheel");
        // Spare is created under a shelf that is already hidden, so it has not woken by the time
        // it is moved out at the end.
        SceneObject& spare = s.find("Shelf")->addChild("Spare");
        spare.addComponent<Probe>(h.journal, "spare");
    });
    h.step();
    h.journal.take();
    SceneObject& car = *h.scene().find("Car");
    SceneObject& shelf = *h.scene().find("Shelf");

    car.setParent(shelf);
    EXPECT_FALSE(car.activeInHierarchy());
    // The hooks fire inside setParent, parent before child, without waiting for a frame.
    EXPECT_EQ(h.journal.take(), (Entries{"car.onDisable", "wheel.onDisable"}));
    h.step();
    EXPECT_EQ(h.journal.take({"update"}), Entries{});

    car.setParent(h.scene().root());
    // Showing the car again brings onEnable alone; awake is not repeated. Spare below does get
    // awake, for it is shown for the first time.
    EXPECT_EQ(h.journal.take(), (Entries{"car.onEnable", "wheel.onEnable"}));

    h.scene().find("Shelf/Spare")->setParent(car);
    EXPECT_EQ(h.journal.take(), (Entries{"spare.awake", "spare.onEnable"}));
}

// A hook of a shown object shows and hides other objects and adds a row of its own, all inside
// the walk that showed it; every walk still fires each hook once, for what it walks.
TEST(SceneObjectHierarchy, HooksThatShowHideAndAddInsideAShowingGetEachHookOnce) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& panel = s.addObject("Panel");
        panel.addComponent<Probe>(h.journal, "panel");
        for (const char* row : {"Row0", "Row1", "Row2"}) {
            panel.addChild(row).addComponent<Probe>(h.journal, row);
        }
        SceneObject& other = s.addObject("Other");
        other.addComponent<Probe>(h.journal, "other");
        other.addChild("Inner").addComponent<Probe>(h.journal, "inner");
        other.setActive(false);
        panel.setActive(false);
    });
    h.journal.take();
    Scene& s = h.scene();
    // Row0's hook runs in the middle of the panel's walk, with Row1 and Row2 still to come. It
    // switches off a row not yet reached, starts a second walk under Other, and adds a row to the
    // children being walked.
    h.probe("Panel/Row0").on(Hook::OnEnable, [&](Probe&) {
        s.find("Panel/Row2")->setActive(false);
        s.find("Other")->setActive(true);
        s.find("Panel")->addChild("Row3").addComponent<Probe>(h.journal, "Row3");
    });

    s.find("Panel")->setActive(true);

    // Other and Inner are finished before the outer walk goes on to Row1. Row3 is enabled when its
    // probe is added and not again by the walk, and Row2 gets neither hook because it was off
    // before its turn came.
    EXPECT_EQ(h.journal.take({"onEnable", "onDisable"}),
              (Entries{"panel.onEnable", "Row0.onEnable", "other.onEnable", "inner.onEnable",
                       "Row3.onEnable", "Row1.onEnable"}));
    s.find("Panel")->setActive(false);
    // Hiding goes through the children in their order, with the added Row3 last. Row2 is passed
    // over since it was never enabled.
    EXPECT_EQ(h.journal.take({"onEnable", "onDisable"}),
              (Entries{"panel.onDisable", "Row0.onDisable", "Row1.onDisable", "Row3.onDisable"}));
}

TEST(SceneObjectHierarchy, AnObjectCannotMoveUnderItsOwnDescendant) {
    CoreHarness h;
    h.start([](Scene& s) { s.addObject("Car").addChild("Wheel").addChild("Nut"); });
    SceneObject& car = *h.scene().find("Car");

    // Carrying this out would cut the car and its parts off from the root in a loop, so the call
    // has to leave the tree as it was.
    car.setParent(*h.scene().find("Car/Wheel/Nut"));

    EXPECT_EQ(car.parent(), &h.scene().root());
    EXPECT_NE(h.scene().find("Car/Wheel/Nut"), nullptr);
}

// Whether each object of a tree is shown, read the slow way from the active flags.
void expectShownMatchesFlags(const SceneObject& o, bool parentsShown = true) {
    // An object is shown when its own flag and those of all its parents are on; the result is
    // handed down, so one hidden parent hides the whole branch.
    bool shown = parentsShown && o.activeSelf();
    EXPECT_EQ(o.activeInHierarchy(), shown) << o.path();
    for (const auto& child : o.children()) {
        expectShownMatchesFlags(*child, shown);
    }
}

TEST(SceneObjectHierarchy, ShownStateFollowsEveryShowHideMoveAndCopy) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& a = s.addObject("A");
        a.addChild("B").addChild("C").setActive(false);
        a.find("B/C")->addChild("D");
        s.addObject("E").setActive(false);
    });
    Scene& s = h.scene();
    // Flags are also changed where they cannot show yet: C is switched on while A is hidden, so it
    // appears only when A does. Later B vanishes by moving under the hidden E, and D appears by
    // leaving the hidden C for the root.
    const std::vector<std::function<void()>> changes = {
        [&] { s.find("A")->setActive(false); },
        [&] { s.find("A/B/C")->setActive(true); },
        [&] { s.find("A")->setActive(true); },
        [&] { s.find("A/B")->setParent(*s.find("E")); },
        [&] { s.find("E")->setActive(true); },
        [&] { s.find("E/B/C")->setActive(false); },
        [&] { s.instantiate(*s.find("E/B"), s.root()); },
        [&] { s.find("B/C")->setActive(true); },
        [&] { s.find("E")->addChild("F"); },
        [&] { s.find("E/B/C/D")->setParent(s.root()); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("after change " + std::to_string(i));
        changes[i]();
        expectShownMatchesFlags(s.root());
    }
}

// Has no registered type, so it cannot be copied.
class Unregistered : public Component {};

TEST(CopyAsChild, AComponentThatCannotBeCopiedIsAnErrorEntryNotASilentSkip) {
    CoreHarness h;
    h.start([&](Scene& s) {
        SceneObject& lamp = s.addObject("Lamp");
        lamp.addComponent<Probe>(h.journal, "lamp");
        lamp.addComponent<Unregistered>();
    });
    SceneObject& copy = h.scene().instantiate(*h.scene().find("Lamp"), h.scene().root());

    // The copy is still made, with the probe alone; the single error names both the object and the
    // component type left out.
    EXPECT_EQ(copy.components().size(), 1u);
    EXPECT_NE(copy.getComponent<Probe>(), nullptr);
    ASSERT_EQ(h.capture.errors().size(), 1u);
    EXPECT_NE(h.capture.errors()[0].text.find("'Lamp'"), std::string::npos);
    EXPECT_NE(h.capture.errors()[0].text.find("Unregistered"), std::string::npos);
}

TEST(Lifecycle, ComponentHiddenBeforeItsStartStartsWhenNextShown) {
    CoreHarness h;
    h.start([&](Scene& s) { s.addObject("Panel").addComponent<Probe>(h.journal, "panel"); });
    // The panel is hidden before any frame has run, so its start is still due.
    h.scene().find("Panel")->setActive(false);
    h.steps(2);
    EXPECT_EQ(h.journal.take({"start"}), Entries{});

    h.scene().find("Panel")->setActive(true);
    h.steps(2);
    // Start comes once, ahead of the first update, and in the same frame: two frames give one
    // start and two updates.
    EXPECT_EQ(h.journal.take({"start", "update"}),
              (Entries{"panel.start", "panel.update", "panel.update"}));
}

}  // namespace
}  // namespace rs

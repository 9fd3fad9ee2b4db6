// The shipped city as the missions and the bot rely on it: vehicles, roads, start points and slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Game.h"
#include "driving/ArkaParkManager.h"
#include "driving/BenzinManager.h"
#include "driving/GameManager.h"
#include "driving/GorevManager.h"
#include "driving/TamirManager.h"
#include "driving/TruckManager.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"
#include "platform/nav/RouteIndicator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TriggerVolume.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/TrailerCoupling.h"
#include "platform/vehicle/VehicleController.h"
#include "state/Keys.h"
#include "tests/app/CityScene.h"

namespace rs {
namespace {

// Reads the shipped city as data and fails when it no longer fits what missions, bot and HUD count
// on. Tests build a CityScene, some with values put in the save before it loads, and look at the
// objects hanging off its manager or found by path. The placement tests measure ground distance to
// the street lines of RoadNetwork, with height left out. The scene tests look at the city as it
// stands after loading, while the HUD tests first step it with seconds() and work it through its
// controls. Indices tie the data together: mission n uses entry n of the start points, of the
// missions and of the guide's points.
constexpr int missionCount = 25;

// Height is ignored, so (3, 0, 0) and (0, 9, 4) are 5 apart.
float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

using Kind = GorevManager::Paneller;

// The kinds of missions 0 to 24, as the README lists them.
const std::vector<Kind> kinds = [] {
    // The position is the mission's index and the number its kind: entry 9 is 4, which is why
    // mission 9 serves as the trailer mission below. Each of the five kinds comes up five times.
    std::vector<int> k = {0, 1, 2, 3, 4, 1, 0, 3, 2, 4, 0, 2, 1,
                          3, 4, 3, 1, 0, 2, 4, 1, 3, 0, 2, 4};
    std::vector<Kind> out;
    for (int n : k) {
        // The cast ties the list to the order of the enumerators in Paneller, so reordering that
        // enum changes what these numbers mean.
        out.push_back(static_cast<Kind>(n));
    }
    return out;
}();

// Where `p` stands beside the nearest street: how far to the right of the street's centre line
// when facing `facing`, and how far from it at all.
struct Lane {
    // Signed: a negative value is to the left of the centre line.
    float right;
    float fromCentre;
};
// Projects `p` onto each piece of each street and keeps the nearest; on a tie the first piece
// found stays. With no streets the result is {0, 1e9}, which fails an upper limit on the distance.
// Neighbouring nodes of a street must differ on the ground, since their squared distance is the
// divisor, and `facing` must not point straight up or down.
Lane laneOf(RoadNetwork& network, Vec3 p, Vec3 facing) {
    const RoadGraph& graph = network.graph();
    Lane best{0, 1e9f};
    for (const std::vector<int>& street : network.Roads) {
        for (size_t i = 1; i < street.size(); ++i) {
            Vec3 a = graph.node(street[i - 1]);
            Vec3 b = graph.node(street[i]);
            float dx = b.x - a.x, dz = b.z - a.z;
            // How far along the piece the nearest point lies, from 0 to 1. For a = (0, 0), b =
            // (10, 0) and p = (4, 3) in x and z, t is 40 / 100 = 0.4 and the distance 3. At p.x =
            // 14 the raw 1.4 is clamped to 1, so the distance is taken to the end of the street
            // and not to its extension.
            float t =
                std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
            Vec3 onLine{a.x + t * dx, 0, a.z + t * dz};
            float d = flatDistance(p, onLine);
            if (d < best.fromCentre) {
                // The right of a vehicle facing +z is +x.
                Vec3 right{facing.z, 0, -facing.x};
                float len = std::hypot(right.x, right.z);
                // The dot product with the right-hand direction gives the signed offset, and
                // dividing by its length lets `facing` have any length. Facing +x the right is -z,
                // so a point 3 below the line in z gives 0 * 0 + -3 * -1 = 3.
                best = {((p.x - onLine.x) * right.x + (p.z - onLine.z) * right.z) / len, d};
            }
        }
    }
    return best;
}

// Climbs the parents from `o`. The root counts as inside itself, and a null `o` gives false, so
// callers may pass an unset pointer.
bool inside(const SceneObject* o, const SceneObject& root) {
    for (; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

// Visits `o` itself first, then its children depth first.
void forEachObject(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    for (const auto& child : o.children()) {
        forEachObject(*child, fn);
    }
}

using City = test::CityScene;

TEST(DrivingSceneTest, VehiclesInTheGaragesOrderCarryTheCheckedTunings) {
    std::ifstream in(std::string(ROADSIDE_CONTENT_DIR) + "/vehicle-tuning.json");
    nlohmann::json checked = nlohmann::json::parse(in)["vehicles"];
    City city;
    ASSERT_NE(city.manager, nullptr);
    // Vehicles and JSON entries are matched by index alone, so the counts must agree before the
    // loop and a reorder on either side fails.
    ASSERT_EQ(city.manager->Araclar.size(), checked.size());
    for (size_t v = 0; v < checked.size(); ++v) {
        SCOPED_TRACE(checked[v]["name"].get<std::string>());
        SceneObject& arac = *city.manager->Araclar[v];
        EXPECT_EQ(arac.tag(), "Player");
        const VehicleSpec& tuning = arac.getComponent<VehicleController>()->tuning;
        const nlohmann::json& t = checked[v]["tuning"];
        // The comparisons are exact on purpose of data identity: a tuning value rounded or
        // rescaled on its way into the scene fails here.
        EXPECT_EQ(tuning.mass, t["mass"].get<float>());
        EXPECT_EQ(tuning.enginePower, t["enginePower"].get<float>());
        EXPECT_EQ(tuning.maxSpeed, t["maxSpeed"].get<float>());
        EXPECT_EQ(tuning.brakeForce, t["brakeForce"].get<float>());
        EXPECT_EQ(tuning.maxSteerAngle, t["maxSteerAngle"].get<float>());
        EXPECT_EQ(tuning.grip, t["grip"].get<float>());
        EXPECT_EQ(tuning.axleHeight, t["axleHeight"].get<float>());
        const Collider& body = *arac.getComponent<Collider>();
        const nlohmann::json& c = checked[v]["collider"];
        EXPECT_EQ(body.size, (Vec3{c["size"][0], c["size"][1], c["size"][2]}));
        EXPECT_EQ(body.center, (Vec3{c["center"][0], c["center"][1], c["center"][2]}));
    }
}

TEST(DrivingSceneTest, TheStreetsMakeOverTwoKilometresOfRoadWithJunctions) {
    City city;
    auto* network = city.game.runtime().activeScene()->findObjectOfType<RoadNetwork>();
    ASSERT_NE(network, nullptr);
    const RoadGraph& graph = network->graph();
    float metres = 0;
    // Counts, for each node, how often the streets list it. A node listed twice or more is taken
    // as a junction, also when it is one street that comes back to it.
    std::vector<int> streetsThrough(static_cast<size_t>(graph.nodeCount()), 0);
    for (const std::vector<int>& street : network->Roads) {
        for (size_t i = 0; i < street.size(); ++i) {
            ++streetsThrough[static_cast<size_t>(street[i])];
            // The first node of a street has no piece behind it, so a street of n nodes adds n - 1
            // lengths.
            if (i > 0) {
                metres += flatDistance(graph.node(street[i - 1]), graph.node(street[i]));
            }
        }
    }
    int junctions = 0;
    for (int count : streetsThrough) {
        junctions += count >= 2 ? 1 : 0;
    }
    EXPECT_GE(metres, 2000);
    EXPECT_GE(junctions, 4);
}

// Mission n's vehicle stands on its start point facing the way the route leaves, and the route
// ends in the slot beside a road node: a bot (or a player) never has to turn round or leave the
// roads to get there.
TEST(DrivingSceneTest, EveryMissionStartsFacingItsRouteWhichEndsInTheSlotBesideTheRoad) {
    for (int n = 0; n < missionCount; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        // The chosen mission comes from the save, so each mission needs a city of its own loaded
        // with its number.
        City city({{std::string(keys::SeciliGorev), n}});
        ASSERT_NE(city.manager, nullptr);
        RouteGuide& guide = *city.manager->routeGuide;
        SceneObject& arac = *city.manager->Araclar[0];
        const std::vector<Vec3>& route = guide.route();
        // With three points or more, the point before the slot, read below, is not the start
        // itself. An ASSERT ends the whole test, so the missions after a failing one are not
        // looked at.
        ASSERT_GE(route.size(), 3u);
        Vec3 start = arac.worldPosition();
        EXPECT_LT(
            flatDistance(start, city.manager->GorevKonum[static_cast<size_t>(n)]->worldPosition()),
            0.1f);

        Vec3 facing = arac.worldRotation().rotate({0, 0, 1});
        Vec3 firstLeg = route[1] - route[0];
        // The cosine of the angle between the vehicle's heading and the first leg, on the ground.
        // The limit of 30 degrees is about 0.866: a leg 20 degrees off gives 0.94 and passes, one
        // 45 degrees off gives 0.71 and fails.
        float cosine = (facing.x * firstLeg.x + facing.z * firstLeg.z) /
                       (std::hypot(facing.x, facing.z) * std::hypot(firstLeg.x, firstLeg.z));
        EXPECT_GT(cosine, std::cos(30 * 3.14159265f / 180))
            << "the route leaves behind the vehicle";

        Vec3 slot = guide.Points[static_cast<size_t>(n)]->worldPosition();
        EXPECT_EQ(route.back(), slot);
        // The last point but one is where the route leaves for the slot, so this bounds the final
        // stretch to the slot itself.
        EXPECT_LT(flatDistance(route[route.size() - 2], slot), 3.5f);
        EXPECT_GT(guide.remainingMetres(), 200);
    }
}

TEST(DrivingSceneTest, EveryStartPointStandsInTheRightHandLane) {
    City city;
    auto* network = city.game.runtime().activeScene()->findObjectOfType<RoadNetwork>();
    ASSERT_NE(network, nullptr);
    for (int n = 0; n < missionCount; ++n) {
        SCOPED_TRACE("start point " + std::to_string(n));
        SceneObject& start = *city.manager->GorevKonum[static_cast<size_t>(n)];
        Lane lane =
            laneOf(*network, start.worldPosition(), start.worldRotation().rotate({0, 0, 1}));
        EXPECT_LT(lane.fromCentre, 4.5f);
        // The sign tells the lanes apart: a start 2.5 m right of the centre line passes both
        // limits, while one 2.5 m left passes the first and gives -2.5 here. Turning a start point
        // round without moving it flips the sign as well.
        EXPECT_GT(lane.right, 1.0f);
    }
}

TEST(DrivingSceneTest, EveryMissionCarriesItsKindItsPropsAndItsCamera) {
    City city;
    std::vector<Kind> firstFive;
    for (int n = 0; n < missionCount; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        SceneObject& mission = *city.manager->Gorevler[static_cast<size_t>(n)];
        auto* manager = mission.getComponent<GorevManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->HangiPanel, kinds[static_cast<size_t>(n)]);
        // The kinds of missions 0 to 4 are gathered here and compared after the loop, to show that
        // the first five missions cover all five kinds.
        if (n < 5) {
            firstFive.push_back(manager->HangiPanel);
        }
        // Extra props are allowed; too few are not.
        ASSERT_GE(static_cast<int>(manager->AracObjeler.size()),
                  GorevManager::propsNeeded(manager->HangiPanel));
        for (SceneObject* prop : manager->AracObjeler) {
            EXPECT_TRUE(inside(prop, mission));
        }
        ASSERT_NE(manager->CamKonum, nullptr);
        // The order of AracObjeler matters for this kind: the car is entry 0 and the truck entry
        // 1. The truck starts switched off.
        if (manager->HangiPanel == Kind::Cekici) {
            SceneObject& car = *manager->AracObjeler[0];
            SceneObject& truck = *manager->AracObjeler[1];
            EXPECT_FALSE(truck.activeSelf());
            ASSERT_FALSE(car.children().empty());
            ASSERT_FALSE(truck.children().empty());
            ASSERT_NE(car.getComponent<RigidBody>(), nullptr);
            // A kinematic body is not pushed by forces, so the car stays where it is put until
            // something moves it.
            EXPECT_TRUE(car.getComponent<RigidBody>()->isKinematic);
            EXPECT_NE(truck.getComponent<TruckManager>(), nullptr);
            auto* winch = truck.getComponent<Animator>();
            ASSERT_NE(winch, nullptr);
            ASSERT_EQ(winch->states.size(), 1u);
            EXPECT_EQ(winch->states[0].name, "AracCek");
            // One call hangs on the end of the winch animation. With none, nothing would follow
            // from the animation ending; with two, the follow-up would run twice.
            EXPECT_EQ(winch->states[0].onEnd.calls().size(), 1u);
            // The track has to drive the truck's first child, so putting another child in front of
            // it breaks the animation's target.
            EXPECT_EQ(winch->states[0].tracks.at(0).target, truck.children().front().get());
        }
        // This kind has a second stage, SonrakiCP, which starts switched off, holds its own
        // parking area and lies more than 200 m from the mission's start. The other kinds must
        // leave the pointer null.
        if (manager->HangiPanel == Kind::AracCek) {
            ASSERT_NE(manager->SonrakiCP, nullptr);
            EXPECT_FALSE(manager->SonrakiCP->activeSelf());
            auto* slot = manager->SonrakiCP->find("ArkaPark")->getComponent<ArkaParkManager>();
            EXPECT_TRUE(inside(slot->ParkAlani, *manager->SonrakiCP));
            EXPECT_GT(flatDistance(manager->SonrakiCP->worldPosition(), mission.worldPosition()),
                      200);
            auto* trailer = mission.find("Dorse")->getComponent<TrailerCoupling>();
            ASSERT_NE(trailer, nullptr);
            // The trailer belongs to the mission but must stay out of its list of props.
            for (SceneObject* prop : manager->AracObjeler) {
                EXPECT_NE(prop, &trailer->object());
            }
        } else {
            EXPECT_EQ(manager->SonrakiCP, nullptr);
        }
    }
    // Sorted because the first five may come in any order, as long as each kind is there once.
    std::sort(firstFive.begin(), firstFive.end());
    EXPECT_EQ(firstFive, (std::vector<Kind>{Kind::Aku, Kind::Lastik, Kind::Cekici, Kind::Yakit,
                                            Kind::AracCek}));
}

TEST(DrivingSceneTest, TheDestinationIconShowsOnlyWhileAMissionRuns) {
    // The temporary city lives until the end of the full expression, so the pointers into it are
    // still valid when the value is read.
    EXPECT_TRUE(City().manager->targeticon->enabled());
    EXPECT_FALSE(City({{std::string(keys::FreeAktif), 1}}).manager->targeticon->enabled());
}

TEST(DrivingSceneTest, ATrailerMissionFindsItsOwnTrailerAtItsStart) {
    City city({{std::string(keys::SeciliGorev), 9}});
    ASSERT_NE(city.manager->truckTrailer, nullptr);
    // Several missions carry a trailer, so finding just any trailer in the scene is not enough:
    // its direct parent must be mission 9.
    EXPECT_EQ(city.manager->truckTrailer->object().parent(), city.manager->Gorevler[9]);
}

// Only the six vehicles are the player's; cars, cones and trailers are solid, not ghosts.
TEST(DrivingSceneTest, PropsAreSolidAndOnlyTheVehiclesAreThePlayers) {
    City city;
    Scene& scene = *city.game.runtime().activeScene();
    int solid = 0;
    forEachObject(scene.root(), [&](SceneObject& o) {
        if (o.tag() == "Player") {
            // The first test checks that each vehicle carries the tag; this is the other
            // direction, that nothing else does.
            EXPECT_NE(std::find(city.manager->Araclar.begin(), city.manager->Araclar.end(), &o),
                      city.manager->Araclar.end())
                << o.path();
        }
        auto* mesh = o.getComponent<MeshRenderer>();
        // Cones are known by their material. A mesh with that material whose parent has a
        // RigidBody is a part of something else and is passed over.
        bool cone = mesh != nullptr && mesh->material != nullptr &&
                    mesh->material->name == "Cone" &&
                    o.parent()->getComponent<RigidBody>() == nullptr;
        bool car = o.name() == "Araba" && inside(&o, *scene.find("Gorevler"));
        if (cone || car || o.getComponent<TrailerCoupling>() != nullptr) {
            EXPECT_NE(o.getComponent<Collider>(), nullptr) << o.path();
            EXPECT_EQ(o.getComponent<TriggerVolume>(), nullptr) << o.path();
            ++solid;
        }
    });
    // Guards the checks above: if a renamed material or object made the conditions match nothing,
    // the walk would pass without having tested a prop.
    EXPECT_GT(solid, 50);
}

TEST(DrivingSceneTest, TaskPanelsStartAsTheirTasksExpect) {
    City city;
    for (SceneObject* panel : city.manager->GorevPaneller) {
        EXPECT_NE(panel->getComponent<TamirManager>(), nullptr) << panel->path();
        EXPECT_TRUE(panel->activeSelf()) << panel->path();
    }
    const std::vector<SceneObject*>& tyre =
        city.manager->GorevPaneller[1]->getComponent<TamirManager>()->ResetObjeler;
    // The list is two sets of six: entry 0 is a wheel with its nuts at 1 to 5, entry 6 the other
    // wheel with its nuts at 7 to 11. The first wheel starts shown and the second hidden.
    ASSERT_EQ(tyre.size(), 12u);
    EXPECT_TRUE(tyre[0]->activeSelf());
    EXPECT_NE(tyre[0]->getComponent<Animator>(), nullptr);
    EXPECT_FALSE(tyre[6]->activeSelf());
    EXPECT_NE(tyre[6]->getComponent<Animator>(), nullptr);
    for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE("nut " + std::to_string(i));
        // Only the first nut of each set can be pressed at the start. The child marker is narrower
        // still: it shows on nut 1 alone, not on 7.
        bool first = i == 1 || i == 7;
        SceneObject& nut = *tyre[static_cast<size_t>(i)];
        ASSERT_NE(nut.getComponent<Button>(), nullptr);
        EXPECT_EQ(nut.getComponent<Button>()->interactable, first);
        ASSERT_FALSE(nut.children().empty());
        EXPECT_EQ(nut.children().front()->activeSelf(), i == 1);
        // The second set's nuts start with their images off and sit under the second wheel.
        if (i >= 7) {
            EXPECT_FALSE(nut.getComponent<Image>()->enabled());
            EXPECT_TRUE(inside(&nut, *tyre[6]));
        }
    }
    const std::vector<SceneObject*>& refuel =
        city.manager->GorevPaneller[3]->getComponent<TamirManager>()->ResetObjeler;
    ASSERT_EQ(refuel.size(), 1u);
    EXPECT_EQ(refuel[0]->getComponent<Image>()->fillAmount(), 0.0f);
}

TEST(DrivingSceneTest, TheFuelStationStandsOffTheLaneBesideTheFirstStreet) {
    City city;
    Scene& scene = *city.game.runtime().activeScene();
    auto* station = scene.findObjectOfType<BenzinManager>();
    ASSERT_NE(station, nullptr);
    auto* volume = station->object().getComponent<TriggerVolume>();
    ASSERT_NE(volume, nullptr);
    auto* network = scene.findObjectOfType<RoadNetwork>();
    Vec3 at = station->object().worldPosition();
    // Only the distance from the centre is used, so the facing passed here does not matter.
    Lane lane = laneOf(*network, at, {1, 0, 0});
    // Takes off half the volume's depth in z to get its near edge, which holds for a street
    // running along x. A station 10 m from the centre with a depth of 8 has its edge at 6 m, clear
    // of the lane.
    EXPECT_GT(lane.fromCentre - volume->size.z / 2, 5.15f);
    EXPECT_LT(lane.fromCentre, 15);
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

using City = test::CityScene;

// The path must name an object that has a Text, since the result is dereferenced at once.
Text& label(City& city, const char* path) {
    return *city.game.runtime().activeScene()->find(path)->getComponent<Text>();
}

// Steps 60 frames for a second: 1.5 gives 90 and 0.05 gives 3. Rounding keeps a product that falls
// just under a whole number from losing a frame.
void seconds(City& city, double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) {
        city.game.runtime().step(City::frame);
    }
}

// "Cruise 60" is lit while the speed fix's flag is set: a brake lets the speed fix go and the
// HUD shows it off, while the button keeps the green the game gave it.
TEST(DrivingHud, TheSpeedFixTargetIsLitOnlyWhileTheSpeedFixIsOn) {
    City city;
    seconds(city, 1.5);
    const Color lit{0.3f, 1, 0.4f, 1};
    EXPECT_NE(label(city, "Canvas/SurusPanel/HizSabit/HizSabitText").color, lit);
    ASSERT_TRUE(city.game.controls().click("Canvas/SurusPanel/HizSabit/HizSabitImg").answered());
    // The label is coloured while frames run, so some are stepped between the click and the look
    // at it.
    seconds(city, 0.1);
    EXPECT_EQ(label(city, "Canvas/SurusPanel/HizSabit/HizSabitText").color, lit);
    EXPECT_EQ(label(city, "Canvas/SurusPanel/HizSabit/HizSabitBaslik").color, lit);
    ASSERT_TRUE(city.game.controls().hold("Canvas/SurusPanel/Fren").answered());
    seconds(city, 0.1);
    EXPECT_FALSE(city.manager->HisSabitMi);
    EXPECT_NE(label(city, "Canvas/SurusPanel/HizSabit/HizSabitText").color, lit);
    EXPECT_EQ(city.manager->HizSabitImg->color, (Color{0, 1, 0, 1}));
}

TEST(DrivingHud, TheGoalLineNamesTheMissionItsTaskAndTheDistanceLeft) {
    // The save counts missions from 0 and the HUD from 1, so 1 here reads "Mission 2" below.
    City city({{std::string(keys::SeciliGorev), 1}});
    seconds(city, 0.1);
    // Taken after the frames have run and with no step before the labels are read, so both speak
    // of the same position.
    const std::string left =
        RouteIndicator::distanceText(city.manager->routeGuide->remainingMetres());
    EXPECT_EQ(label(city, "Canvas/Gosterge/GorevSatiri").text,
              "Mission 2 \u00b7 Change tires! \u00b7 " + left);
    EXPECT_EQ(label(city, "Canvas/targeticon/Mesafe").text, left);
    City free({{std::string(keys::FreeAktif), 1}});
    seconds(free, 0.1);
    EXPECT_EQ(label(free, "Canvas/Gosterge/GorevSatiri").text, "Free drive");
}

// The camera button (and V) goes round the three views and the save keeps the one chosen; a
// view the save cannot name is logged and the chase view taken.
TEST(DrivingHud, TheCameraViewGoesRoundAndIsRemembered) {
    City city;
    seconds(city, 1.5);
    PlayerCamera& camera = *city.game.runtime().activeScene()->findObjectOfType<PlayerCamera>();
    EXPECT_EQ(camera.view(), PlayerCamera::View::Chase);
    // The key is held for three frames and then let go for three, so that the steps see one press
    // and one release.
    city.game.controls().key("V", true);
    seconds(city, 0.05);
    city.game.controls().key("V", false);
    seconds(city, 0.05);
    EXPECT_EQ(camera.view(), PlayerCamera::View::HighChase);
    EXPECT_EQ(city.game.prefs().getInt(keys::KameraModu), 1);
    // The clicks change the view at once; no frame is stepped before the check.
    city.game.controls().click("Canvas/SurusPanel/Kamera");
    EXPECT_EQ(camera.view(), PlayerCamera::View::TopDown);
    city.game.controls().click("Canvas/SurusPanel/Kamera");
    EXPECT_EQ(camera.view(), PlayerCamera::View::Chase);
    EXPECT_EQ(city.game.prefs().getInt(keys::KameraModu), 0);

    // The saved numbers follow the round: 0 is Chase, 1 HighChase and 2 TopDown.
    City topDown({{std::string(keys::KameraModu), 2}});
    EXPECT_EQ(topDown.game.runtime().activeScene()->findObjectOfType<PlayerCamera>()->view(),
              PlayerCamera::View::TopDown);
    City damaged({{std::string(keys::KameraModu), 7}});
    EXPECT_EQ(damaged.game.runtime().activeScene()->findObjectOfType<PlayerCamera>()->view(),
              PlayerCamera::View::Chase);
    EXPECT_TRUE(damaged.capture.contains("KameraModu 7 names no camera view"));
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

using City = test::CityScene;

// How far `p` lies from the nearest street's centre line, on the ground.
float fromStreets(RoadNetwork& network, Vec3 p) {
    const RoadGraph& graph = network.graph();
    // Stays at 1e9 when there are no streets, which the paint check would then report.
    float nearest = 1e9f;
    for (const std::vector<int>& street : network.Roads) {
        for (size_t i = 1; i < street.size(); ++i) {
            const Vec3 a = graph.node(street[i - 1]), b = graph.node(street[i]);
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float t =
                std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
            // The same clamped projection as in laneOf, without the side: the offset from `a` less
            // the part along the piece leaves the distance.
            nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.z - a.z - t * dz));
        }
    }
    return nearest;
}

// The paint lies on the 10 m roads; the lamps and trees stand on the pavements, off the roads
// and their kerbs and out of the buildings.
TEST(DrivingSceneTest, RoadPaintLiesOnTheRoadsAndPropsStandOnThePavements) {
    City city;
    Scene& scene = *city.game.runtime().activeScene();
    RoadNetwork& network = *scene.findObjectOfType<RoadNetwork>();
    const SceneObject& markings = *scene.find("Sehir/Sokak/Markings");
    const SceneObject& props = *scene.find("Sehir/Sokak/Props");
    // The counts keep the loops below from passing on empty groups.
    EXPECT_GT(markings.children().size(), 150u);
    EXPECT_GT(props.children().size(), 100u);
    for (const auto& marking : markings.children()) {
        // Half of the 10 m road. Only the marking's position is measured, not its extent.
        EXPECT_LE(fromStreets(network, marking->worldPosition()), 5) << marking->name();
    }
    std::vector<const Collider*> buildings;
    for (const auto& b : scene.find("Sehir/Binalar")->children()) {
        buildings.push_back(b->getComponent<Collider>());
    }
    for (const auto& prop : props.children()) {
        const Vec3 p = prop->worldPosition();
        // Half the road plus 0.5 m for the kerb.
        EXPECT_GE(fromStreets(network, p), 5.5f) << prop->name() << " stands on a road";
        for (const Collider* b : buildings) {
            const Vec3 c = b->object().worldPosition();
            // A prop is in a building only if it is within half the size plus 1 m on both axes.
            // For a building 20 wide, an offset of 10.5 in x is under 11 and counts, while 11.5 is
            // clear whatever z is. The size is taken along the world axes.
            EXPECT_FALSE(std::abs(p.x - c.x) < b->size.x / 2 + 1 &&
                         std::abs(p.z - c.z) < b->size.z / 2 + 1)
                << prop->name() << " stands in " << b->object().name();
        }
    }
}

}  // namespace
}  // namespace rs

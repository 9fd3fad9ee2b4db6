// Both scenes build their six vehicles from the one included definition: the same parts, shapes,
// materials, chassis and tuning in the garage's showroom and in the city.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "driving/GameManager.h"
#include "garage/GarageManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {
namespace {

// Every object under a vehicle by its path inside it, with what it draws, and the chassis.
std::vector<std::string> describeVehicle(const SceneObject& vehicle) {
    std::vector<std::string> out;
    const auto* body = vehicle.getComponent<Collider>();
    const auto* controller = vehicle.getComponent<VehicleController>();
    // If a vehicle lacked either one in both scenes, the two descriptions would still be equal;
    // the part checks at the end of the test then fail, as this line starts with none of their
    // paths.
    if (body == nullptr || controller == nullptr) {
        return {"not a vehicle"};
    }
    // std::to_string writes six decimals, so 0.2 becomes 0.200000 and smaller differences do not
    // show.
    out.push_back("collider " + std::to_string(body->size.x) + " " + std::to_string(body->size.y) +
                  " " + std::to_string(body->size.z) + " tag " + vehicle.tag());
    out.push_back("tuning " + std::to_string(controller->tuning.mass) + " " +
                  std::to_string(controller->tuning.enginePower) + " " +
                  std::to_string(controller->tuning.maxSpeed));
    // A std::function, because the lambda has to call itself by name. Starting from an empty path
    // leaves out the vehicle's own name, so "/Kabin" is a direct child.
    std::function<void(const SceneObject&, const std::string&)> walk = [&](const SceneObject& o,
                                                                           const std::string& at) {
        for (const auto& child : o.children()) {
            std::string path = at + "/" + child->name();
            std::string line = path;
            // An object without a mesh still gets a line, its bare path with no space after it.
            if (const auto* mesh = child->getComponent<MeshRenderer>()) {
                line += " " + mesh->mesh + " " + std::to_string(mesh->size.x) + " " +
                        std::to_string(mesh->size.y) + " " + std::to_string(mesh->size.z) + " " +
                        (mesh->material != nullptr ? mesh->material->name : "none");
            }
            out.push_back(line);
            walk(*child, path);
        }
    };
    walk(vehicle, "");
    return out;
}

class Scenes {
public:
    Scenes() : game(options(), log, std::make_unique<MemoryPrefBackend>()) {
        // Set before start, so that it already holds for whatever start loads.
        game.runtime().setFramesWaitForLoads(true);
        std::string error;
        // ASSERT cannot be used in a constructor, so a failed start is recorded and the
        // constructor carries on.
        EXPECT_TRUE(game.start(error)) << error;
    }
    static GameOptions options() {
        GameOptions o;
        o.culture = "en-US";
        return o;
    }
    // The scene's vehicle list, as its controller holds it.
    template <class Manager>
    std::vector<std::vector<std::string>> vehicles() {
        std::vector<std::vector<std::string>> out;
        Manager* manager = game.runtime().activeScene()->findObjectOfType<Manager>();
        // Without a manager the list stays empty, which the test's size check reports.
        if (manager != nullptr) {
            for (SceneObject* arac : manager->Araclar) {
                out.push_back(describeVehicle(*arac));
            }
        }
        return out;
    }

    // Declared before the game, because members are built in this order and the game's constructor
    // is given the log.
    Log log;
    Game game;
};

TEST(SharedVehicles, BothScenesBuildEachVehicleFromTheOneDefinition) {
    Scenes scenes;
    // Held as plain strings, so the comparison needs none of the garage's objects once the city is
    // loaded.
    std::vector<std::vector<std::string>> garage = scenes.vehicles<GarageManager>();
    ASSERT_EQ(garage.size(), 6u);
    std::string error;
    ASSERT_TRUE(scenes.game.runtime().loadScene(Game::drivingScene, error)) << error;
    std::vector<std::vector<std::string>> city = scenes.vehicles<GameManager>();
    ASSERT_EQ(city.size(), 6u);
    for (size_t v = 0; v < 6; ++v) {
        SCOPED_TRACE("vehicle " + std::to_string(v));
        EXPECT_EQ(city[v], garage[v]);
    }
    // The pickups have a cab, the vans none: vehicle 3 is the Cyber Pickup, 4 the Mers-d Van.
    auto has = [](const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& line : lines) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (line.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    };
    // The space after the path asks for exactly this object with a mesh; a longer name such as
    // Kabin2 would not match.
    EXPECT_TRUE(has(garage[3], "/Kabin "));
    EXPECT_FALSE(has(garage[4], "/Kabin "));
    // The garage's lists are enough here, since the loop above compared each with the city's.
    for (const auto& lines : garage) {
        EXPECT_TRUE(has(lines, "/Egzozlar/Egzoz9 "));
        EXPECT_TRUE(has(lines, "/Korumalar/Koruma5 "));
        EXPECT_TRUE(has(lines, "/Guneslikler/Guneslik6 "));
        EXPECT_TRUE(has(lines, "/Plaka"));
    }
}

}  // namespace
}  // namespace rs

// Parking slots: the two volumes' flags, tints, entry sound and the 0.5 km/h rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Events.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/driving/DrivingHarness.h"

namespace rs::test {
namespace {

constexpr Color white{1, 1, 1, 1};
constexpr Color blue{0, 0, 1, 1};
constexpr Color green{0, 1, 0, 1};

// The volumes' reports are delivered by hand, each after a physics step at the speed the test
// sets: the vehicle floats without gravity above the ground, so nothing but the test changes its
// speed.
class Parking : public testing::Test {
protected:
    void SetUp() override {
        h.start();
        ASSERT_TRUE(h.startEngine());
        h.scene().service<PhysicsWorld>().setGravity({0, 0, 0});
        h.body(0).moveTo({0, 5, 0}, Quat{});
    }

    SceneObject& rear(const std::string& slot = "SlotA") { return h.at("Slots/" + slot); }
    SceneObject& front(const std::string& slot = "SlotA") { return h.at("Slots/" + slot + "/On"); }
    ArkaParkManager& arka(const std::string& slot = "SlotA") {
        return *rear(slot).getComponent<ArkaParkManager>();
    }
    Color tint(const std::string& slot = "SlotA") {
        return h.at("Slots/" + slot + "/ParkAlani").getComponent<MeshRenderer>()->color;
    }
    bool emitting(const std::string& slot = "SlotA") {
        return h.at("Slots/" + slot + "/Marker").getComponent<ParticleEffect>()->emitting();
    }
    long entrySounds() { return std::count(h.played().begin(), h.played().end(), "clip0"); }
    void speed(float kmh) {
        h.body(0).setVelocity({0, 0, kmh / 3.6f});
        h.physicsStep();
    }
    SceneObject& player() { return h.vehicle(0); }
    bool parkButton() { return h.shown("Canvas/ParkEt"); }

    DrivingHarness h;
};

TEST_F(Parking, RearThenFrontPlaysOneEntrySoundAndGoesGreenOnTheNextStay) {
    sendTriggerEnter(rear(), player());
    EXPECT_TRUE(arka().ArkaPark);
    EXPECT_EQ(tint(), blue);
    EXPECT_EQ(entrySounds(), 1);

    sendTriggerEnter(front(), player());
    EXPECT_TRUE(arka().OnPark);
    EXPECT_EQ(tint(), blue);
    EXPECT_EQ(entrySounds(), 1);

    speed(20);
    sendTriggerStay(rear(), player());
    EXPECT_EQ(tint(), green);
    EXPECT_FALSE(parkButton());
}

TEST_F(Parking, ParksAtHalfAKilometrePerHourAndOnlyOnce) {
    sendTriggerEnter(rear(), player());
    sendTriggerEnter(front(), player());

    speed(0.6f);
    sendTriggerStay(front(), player());
    EXPECT_EQ(tint(), green);
    EXPECT_FALSE(parkButton());
    EXPECT_TRUE(h.controller(0).engineRunning());

    speed(0.5f);
    sendTriggerStay(rear(), player());
    EXPECT_TRUE(parkButton());
    EXPECT_FALSE(h.controller(0).engineRunning());
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::FreezeAll);
    EXPECT_FALSE(emitting());
    EXPECT_FALSE(arka().ArkaPark);
    EXPECT_FALSE(arka().OnPark);

    // Later stays of the same visit change nothing: the marking stays green, the button up, and
    // an engine started again is not stopped.
    h.gm->StartStop(false);
    h.body(0).setConstraints(RigidBody::Constraints::None);
    sendTriggerStay(rear(), player());
    sendTriggerStay(front(), player());
    EXPECT_EQ(tint(), green);
    EXPECT_TRUE(parkButton());
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::None);
}

TEST_F(Parking, LeavingOneVolumeDropsBackUntilTheOtherStays) {
    sendTriggerEnter(rear(), player());
    sendTriggerEnter(front(), player());
    speed(0);
    sendTriggerStay(rear(), player());
    ASSERT_TRUE(parkButton());
    sendTriggerEnter(rear(), player());
    sendTriggerEnter(front(), player());

    sendTriggerExit(front(), player());
    EXPECT_FALSE(parkButton());
    EXPECT_FALSE(arka().OnPark);
    EXPECT_TRUE(arka().ArkaPark);
    EXPECT_EQ(tint(), white);

    sendTriggerStay(rear(), player());
    EXPECT_EQ(tint(), blue);
    EXPECT_FALSE(parkButton());
}

TEST_F(Parking, OtherBodiesNeverChangeTheSlot) {
    SceneObject& traffic = h.scene().addObject("Traffic");
    sendTriggerEnter(rear(), traffic);
    sendTriggerEnter(front(), traffic);
    sendTriggerStay(rear(), traffic);
    EXPECT_FALSE(arka().ArkaPark);
    EXPECT_FALSE(arka().OnPark);
    EXPECT_EQ(tint(), white);
    EXPECT_EQ(entrySounds(), 0);
}

// With two slots shown, as a trailer mission's second checkpoint makes it, each front volume
// still reports to its own slot.
TEST_F(Parking, FrontVolumeReportsToItsOwnSlot) {
    sendTriggerEnter(front("SlotB"), player());
    EXPECT_TRUE(arka("SlotB").OnPark);
    EXPECT_FALSE(arka("SlotA").OnPark);
    EXPECT_EQ(tint("SlotB"), blue);
    EXPECT_EQ(tint("SlotA"), white);

    sendTriggerEnter(rear("SlotB"), player());
    speed(0);
    sendTriggerStay(front("SlotB"), player());
    EXPECT_TRUE(parkButton());
    EXPECT_FALSE(emitting("SlotB"));
    EXPECT_TRUE(emitting("SlotA"));
}

// The same visit through the physics world: the vehicle glides into the slot and stops there.
TEST_F(Parking, VehicleMovingIntoTheSlotParksOnceWithOneEntrySound) {
    Vec3 slot = rear().worldPosition();
    h.body(0).moveTo(slot + Vec3{0, 1, -12}, Quat{});
    h.body(0).setVelocity({0, 0, 3});
    for (int i = 0; i < 600 && !parkButton(); ++i) {
        if (h.vehicle(0).worldPosition().z > slot.z + 1.5f) {
            h.body(0).setVelocity({0, 0, 0});
        }
        h.step();
    }
    EXPECT_TRUE(parkButton());
    EXPECT_EQ(entrySounds(), 1);
    EXPECT_EQ(h.body(0).constraints(), RigidBody::Constraints::FreezeAll);
    EXPECT_FALSE(emitting());
    EXPECT_EQ(tint(), green);
}

}  // namespace
}  // namespace rs::test

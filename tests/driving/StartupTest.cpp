// Driving-scene start-up: vehicle and mission from the store, fitting out, settings, bad saves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/driving/DrivingHarness.h"

namespace rs::test {
namespace {

// On the ground plane under the point: a vehicle just put down settles on its suspension.
void expectAt(SceneObject& o, Vec3 where) {
    Vec3 p = o.worldPosition();
    EXPECT_NEAR(p.x, where.x, 0.05);
    EXPECT_NEAR(p.z, where.z, 0.05);
}

// Facing the way mission n's start point faces, `degrees` turned about the vertical: the
// vehicle's forward axis, whole, not one part of its rotation (which a turn the other way or
// a tilt could match).
void expectFacing(SceneObject& o, float degrees) {
    // Forward is +z at 0 degrees, giving (0, 0, 1). For 50 degrees the expected axis is about
    // (0.77, 0, 0.64); a turn of -50 would give the same z but a negative x, and a tilt would show
    // in y.
    const Vec3 forward = o.worldRotation().rotate({0, 0, 1});
    const float radians = degrees * 3.14159265f / 180;
    EXPECT_NEAR(forward.x, std::sin(radians), 0.01f);
    EXPECT_NEAR(forward.y, 0, 0.01f);
    EXPECT_NEAR(forward.z, std::cos(radians), 0.01f);
}

TEST(DrivingStartup, EmptyStoreStartsMissionZeroWithVehicleZero) {
    DrivingHarness h;
    h.start();

    EXPECT_EQ(h.shownVehicles(), std::vector<int>{0});
    expectAt(h.vehicle(0), startPoint(0));
    // The physics body is checked apart from the scene object, since a start that placed only one
    // of them would leave the two in different places.
    Vec3 body = h.body(0).body().position();
    EXPECT_NEAR(body.x, startPoint(0).x, 0.05);
    EXPECT_NEAR(body.z, startPoint(0).z, 0.05);
    expectFacing(h.vehicle(0), 0);
    EXPECT_EQ(h.shownMissions(), std::vector<int>{0});
    EXPECT_TRUE(h.gm->targeticon->enabled());
    EXPECT_EQ(h.guide().destinationIndex(), 0);
    EXPECT_EQ(h.engine.runtime.timeScale(), 1.0f);
    EXPECT_EQ(h.prefs().getFloat("GazBas"), 0.0f);
    EXPECT_TRUE(h.shown("Canvas/GearPanel"));
    EXPECT_TRUE(h.controller(0).semiAutomatic());
    EXPECT_FALSE(h.shown("FreeObjeler"));
    EXPECT_TRUE(h.capture.errors().empty());
}

TEST(DrivingStartup, BlackCoverLiftsAfterOneSecondOfGameTime) {
    DrivingHarness h;
    h.start();
    // At 60 steps a second, 50 steps are about 0.83 s and the 15 that follow bring it to about
    // 1.08 s, so the two checks stand on either side of the one-second mark.
    h.steps(50);
    EXPECT_TRUE(h.shown("Canvas/SiyahEkran"));
    h.steps(15);
    EXPECT_FALSE(h.shown("Canvas/SiyahEkran"));
}

TEST(DrivingStartup, FreeDriveStartsOnMissionZerosStartPointAndStoresIt) {
    // Mission 7 is stored on purpose: free drive must ignore it for the start point and overwrite
    // it with 0. No mission is shown and the guide stays idle, although mission 0's start point is
    // used.
    DrivingHarness h({{"FreeAktif", 1}, {"SeciliGorev", 7}});
    h.start();

    expectAt(h.vehicle(0), startPoint(0));
    EXPECT_EQ(h.prefs().getInt("SeciliGorev"), 0);
    EXPECT_TRUE(h.shown("FreeObjeler"));
    EXPECT_TRUE(h.shownMissions().empty());
    EXPECT_FALSE(h.gm->targeticon->enabled());
    EXPECT_FALSE(h.guide().guiding());
}

TEST(DrivingStartup, SelectedVehicleLeavesItsParent) {
    DrivingHarness h({{"SeciliArac", 3}, {"SeciliGorev", 5}});
    h.start();

    EXPECT_EQ(h.shownVehicles(), std::vector<int>{3});
    EXPECT_EQ(h.vehicle(3).parent(), &h.scene().root());
    expectAt(h.vehicle(3), startPoint(5));
    expectFacing(h.vehicle(3), 50);
    // Moving the former parent by 500 on two axes would carry a child along with it. The vehicle
    // staying at its start point shows that it no longer depends on that parent.
    h.at("Vehicles").setLocalPosition({500, 0, 500});
    expectAt(h.vehicle(3), startPoint(5));
}

TEST(DrivingStartup, StoredMissionIsShownAndGuidedTo) {
    DrivingHarness h({{"SeciliGorev", 12}});
    h.start();

    EXPECT_EQ(h.shownMissions(), std::vector<int>{12});
    // The guide's destination index is the mission number itself, with no offset.
    EXPECT_EQ(h.guide().destinationIndex(), 12);
    expectAt(h.vehicle(0), startPoint(12));
}

TEST(DrivingStartup, HeadlightButtonStartsGrey) {
    DrivingHarness h;
    h.start();
    EXPECT_EQ(h.at("Canvas/Headlight").getComponent<Image>()->color, (Color{0.6f, 0.6f, 0.6f, 1}));
}

TEST(DrivingStartup, StoredGearChoiceSettlesTheGearPanel) {
    // A stored 1 must have the same effect at start-up as choosing gear mode 1 while driving. With
    // nothing stored, the panel is shown and the gearbox is semi-automatic.
    DrivingHarness h({{"SeciliGear", 1}});
    h.start();

    EXPECT_FALSE(h.shown("Canvas/GearPanel"));
    EXPECT_FALSE(h.controller(0).semiAutomatic());
}

TEST(DrivingStartup, FittedPartsPlateAndCamberComeFromTheStore) {
    // Part numbers index one list shared by the vehicles, so a stored number also tells whose part
    // it is. The stock exhausts of vehicles 0, 1 and 2 stand at 0, 10 and 20; number 24 therefore
    // replaces 20 and leaves 0 and 10 shown.
    DrivingHarness h({{"GecerliEgzoz", 24},
                      {"GecerliKoruma", 3},
                      {"GecerliGuneslik", 9},
                      {"plaka", std::string("34 ABC 12")},
                      {"PlakaRenk", 1},
                      {"FCamber", 4.0f},
                      {"RCamber", -2.0f},
                      {"FSusp", 0.3f},
                      {"RSusp", 0.15f}});
    h.start();

    // Vehicle 2's bought exhaust replaces its stock one; vehicles 0 and 1 keep theirs.
    for (int i : {0, 10, 24}) {
        EXPECT_TRUE(h.gm->Egzozlar[static_cast<size_t>(i)]->activeSelf()) << "exhaust " << i;
    }
    EXPECT_FALSE(h.gm->Egzozlar[20]->activeSelf());
    // Vehicle 0's bought guard replaces its stock one.
    EXPECT_FALSE(h.gm->Korumalar[0]->activeSelf());
    EXPECT_TRUE(h.gm->Korumalar[3]->activeSelf());
    EXPECT_TRUE(h.gm->Korumalar[6]->activeSelf());
    EXPECT_TRUE(h.gm->Guneslikler[9]->activeSelf());
    EXPECT_FALSE(h.gm->Guneslikler[0]->activeSelf());

    for (Text* plate : h.gm->Plaka) {
        EXPECT_EQ(plate->text, "34 ABC 12");
        EXPECT_EQ(plate->color, (Color{1, 1, 1, 1}));
    }
    // Camber and suspension are stored once per axle, so the front value must reach both front
    // wheels and the rear value must not be mixed up with it. The differing signs and sizes would
    // expose a swap.
    VehicleController& v = h.controller(0);
    EXPECT_FLOAT_EQ(v.camber(VehicleDynamics::FrontLeft), 4.0f);
    EXPECT_FLOAT_EQ(v.camber(VehicleDynamics::FrontRight), 4.0f);
    EXPECT_FLOAT_EQ(v.camber(VehicleDynamics::RearLeft), -2.0f);
    EXPECT_FLOAT_EQ(v.suspensionDistance(VehicleDynamics::FrontRight), 0.3f);
    EXPECT_FLOAT_EQ(v.suspensionDistance(VehicleDynamics::RearLeft), 0.15f);
}

TEST(DrivingStartup, FirstLaunchSettingsGiveFarClipTwoHundredAndHalfVolume) {
    DrivingHarness h({{"SesDuzeyi", 0.5f}});
    h.start();

    // Only the volume is stored here, so the quality level falls back to 0, which brings the view
    // distance of 200.
    EXPECT_EQ(h.engine.quality.level(), 0);
    EXPECT_EQ(h.gm->MainCam->farClip, 200);
    float volume = 0;
    ASSERT_TRUE(h.engine.mixer.getFloat("volume", volume));
    // The mixer takes decibels: 20 * log10(0.5) is about -6.0206. The slider keeps the linear 0.5.
    EXPECT_NEAR(volume, -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(h.gm->SesSlider->value(), 0.5f);
    EXPECT_EQ(h.gm->KaliteText[0]->color, (Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}));
    EXPECT_EQ(h.gm->KaliteText[1]->color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

struct QualityRow {
    const char* name;
    int level;
    float farClip;
};

class QualityFarClip : public testing::TestWithParam<QualityRow> {};

TEST_P(QualityFarClip, LevelSetsTheViewDistanceOrKeepsIt) {
    // The scene starts at level 1 because that level leaves the camera's own view distance alone.
    // Starting at level 0 would already have set 200, and the row for level 3 could not show that
    // the distance is kept.
    DrivingHarness h({{"qualityIndexPref", 1}});
    h.start();
    ASSERT_EQ(h.gm->MainCam->farClip, sceneFarClip);

    h.gm->SetQuality(GetParam().level);
    EXPECT_EQ(h.gm->MainCam->farClip, GetParam().farClip);
    EXPECT_EQ(h.prefs().getInt("qualityIndexPref"), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Levels, QualityFarClip,
                         testing::Values(QualityRow{"Zero", 0, 200}, QualityRow{"Two", 2, 250},
                                         QualityRow{"Three", 3, sceneFarClip},
                                         QualityRow{"Five", 5, 250}),
                         RowName{});

TEST(DrivingSettings, SoundLevelAtOrBelowZeroSetsTheMixerFloor) {
    DrivingHarness h;
    h.start();

    for (float level : {0.0f, -0.3f}) {
        // Full volume is set first so that the floor read below must come from the second call. A
        // start with no stored level already leaves the mixer at -80.
        h.gm->SetSesLevel(1);
        h.gm->SetSesLevel(level);
        float volume = 1;
        ASSERT_TRUE(h.engine.mixer.getFloat("volume", volume));
        EXPECT_EQ(volume, -80.0f) << level;
        // The level is stored as given: -0.3 is neither raised to 0 nor replaced by the decibel
        // value.
        EXPECT_EQ(h.prefs().getFloat("SesDuzeyi"), level);
    }
}

// Values an edited save can hold that would index past a list: each is logged, nothing is read
// out of bounds, and the scene still starts on mission 0 with vehicle 0.
struct BadSaveRow {
    const char* name;
    const char* key;
    int value;
    // The key is written back as 0.
    bool repaired;
};

class BadStoredIndex : public testing::TestWithParam<BadSaveRow> {};

// Each row stores one bad value and leaves the other keys missing, so both the logged error and
// the fallback to mission 0 and vehicle 0 can be traced to that key.
TEST_P(BadStoredIndex, IsLoggedAndTheSceneStartsOnMissionZeroWithVehicleZero) {
    const BadSaveRow& row = GetParam();
    DrivingHarness h({{row.key, row.value}});
    h.start();
    h.steps(5);

    // The error is the one about this key, not any error of the start-up.
    EXPECT_TRUE(h.capture.contains(row.key)) << "no error names " << row.key;
    EXPECT_EQ(h.shownVehicles(), std::vector<int>{0});
    expectAt(h.vehicle(0), startPoint(0));
    EXPECT_EQ(h.shownMissions(), std::vector<int>{0});
    // Only the vehicle and mission rows expect the store to be corrected. For the quality label
    // and the fitted parts, the test asks for the log entry and a normal start, and does not check
    // what remains stored.
    if (row.repaired) {
        EXPECT_EQ(h.prefs().getInt(row.key), 0);
    }
}

// Vehicle, mission and sunshade are each tried with a number past the end of their list and with
// -1, since a check of the upper bound alone would let a negative index through.
INSTANTIATE_TEST_SUITE_P(Keys, BadStoredIndex,
                         testing::Values(BadSaveRow{"VehicleNine", "SeciliArac", 9, true},
                                         BadSaveRow{"VehicleNegative", "SeciliArac", -1, true},
                                         BadSaveRow{"MissionForty", "SeciliGorev", 40, true},
                                         BadSaveRow{"MissionNegative", "SeciliGorev", -1, true},
                                         BadSaveRow{"QualityLabel", "HamgiKalite", 7, false},
                                         BadSaveRow{"Exhaust", "GecerliEgzoz", 99, false},
                                         BadSaveRow{"Guard", "GecerliKoruma", -4, false},
                                         BadSaveRow{"Sunshade", "GecerliGuneslik", 42, false},
                                         BadSaveRow{"SunshadeNegative", "GecerliGuneslik", -1,
                                                    false}),
                         RowName{});

TEST(DrivingStartup, NonFiniteStoredFloatsReadAsMissing) {
    // NaN makes every ordered comparison false, so a range check alone can miss it. The three
    // values cover both kinds of non-finite number, on the volume, a camber and a suspension
    // distance.
    DrivingHarness h(
        {{"SesDuzeyi", std::nanf("")}, {"FCamber", INFINITY}, {"RSusp", std::nanf("")}});
    h.start();

    float volume = 0;
    ASSERT_TRUE(h.engine.mixer.getFloat("volume", volume));
    // A missing sound level gives the mixer floor and a missing camber gives 0. For the suspension
    // the test asks only that the distance is finite, without fixing its value.
    EXPECT_EQ(volume, -80.0f);
    EXPECT_EQ(h.controller(0).camber(VehicleDynamics::FrontLeft), 0.0f);
    EXPECT_TRUE(std::isfinite(h.controller(0).suspensionDistance(VehicleDynamics::RearLeft)));
}

}  // namespace
}  // namespace rs::test

// The road of one mission from a first launch, step by step through the real controls: the
// garage's defaults, the hand-over to the city, the drive into mission 0's slot, the battery
// task, the finish panel's fee, the advert bonus, the next mission, and the money back in the
// garage.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "app/PlayScript.h"
#include "platform/log/Log.h"
#include "platform/nav/RouteGuide.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {
namespace {

// The game as a player first starts it: an empty store, numbers in en-US.
class FirstLaunch {
public:
    FirstLaunch() : game_(options(), log_, std::make_unique<MemoryPrefBackend>()) {
        game_.runtime().setFramesWaitForLoads(true);
    }

    bool start(std::string& error) { return game_.start(error); }

    void seconds(double s) {
        for (long i = std::lround(s * 60); i > 0; --i) {
            game_.runtime().step(1.0 / 60.0);
        }
    }
    // Frames until `done`, at most a minute of them.
    template <class Done>
    bool until(Done done) {
        for (int i = 0; i < 3600 && !done(); ++i) {
            game_.runtime().step(1.0 / 60.0);
        }
        return done();
    }
    // Play-script lines, for a stretch of driving.
    void play(const std::string& lines) {
        std::istringstream in(lines);
        std::ostringstream out, err;
        runPlayScript(game_, in, out, err);
        ASSERT_EQ(err.str(), "");
    }

    bool click(const std::string& path) { return game_.controls().click(path).answered(); }
    std::string refusal(const std::string& path) {
        return std::string(game_.controls().click(path).reason);
    }

    Scene& scene() { return *game_.runtime().activeScene(); }
    int sceneNumber() { return scene().buildIndex(); }
    SceneObject& at(const std::string& path) {
        SceneObject* o = scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool shown(const std::string& path) {
        SceneObject* o = scene().find(path);
        return o != nullptr && o->activeInHierarchy() && !o->removalPending();
    }
    std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }
    int pref(const char* key) { return game_.prefs().getInt(key); }
    float prefFloat(const char* key) { return game_.prefs().getFloat(key); }
    Runtime& runtime() { return game_.runtime(); }
    LogCapture& log() { return capture_; }

private:
    static GameOptions options() {
        GameOptions o;
        o.culture = "en-US";
        return o;
    }

    Log log_;
    LogCapture capture_{log_};
    Game game_;
};

constexpr const char* aku = "Canvas/GorevPanelKonum/Aku";

TEST(OneMission, FromAFirstLaunchThroughMissionZeroAndBackToTheGarage) {
    FirstLaunch g;
    std::string error;
    ASSERT_TRUE(g.start(error)) << error;

    // 1. The garage on an empty store: vehicle 0 on show as owned, 5,000 of money.
    g.seconds(0.5);
    ASSERT_EQ(g.sceneNumber(), 0);
    EXPECT_TRUE(g.shown("Showroom/Vehicles/Vehicle0"));
    EXPECT_FALSE(g.shown("Showroom/Vehicles/Vehicle1"));
    EXPECT_FALSE(g.shown("Canvas/BuyBtn"));
    EXPECT_EQ(g.pref("ilkkit"), 1);
    EXPECT_EQ(g.pref("Para"), 5000);
    EXPECT_EQ(g.text("Canvas/Header/ParaText"), "5,000");
    // A first launch asks for consent over the whole garage first.
    ASSERT_TRUE(g.until([&] { return g.shown("ConsentForm/Consent"); }));
    EXPECT_EQ(g.refusal("Canvas/PlayBtn"), "covered");
    ASSERT_TRUE(g.click("ConsentForm/Consent"));

    // 2. Mission 0 picked: the hand-over keys at once, the loading panel 0.1 s later.
    ASSERT_TRUE(g.click("Canvas/PlayBtn"));
    ASSERT_TRUE(g.click("Canvas/MissionPanel/Missions/Mission0"));
    EXPECT_EQ(g.pref("FreeAktif"), 0);
    EXPECT_EQ(g.pref("SeciliGorev"), 0);
    EXPECT_EQ(g.pref("GidilicekSahne"), 1);
    g.seconds(0.05);
    EXPECT_FALSE(g.shown("Canvas/LoadPanel"));
    g.seconds(0.1);
    ASSERT_TRUE(g.until([&] { return g.sceneNumber() == 1; }));

    // 3. The city: vehicle 0 alone, on mission 0's start point, the cover lifting after 1 s,
    // mission 0 shown and guided to.
    EXPECT_EQ(g.runtime().timeScale(), 1.0f);
    EXPECT_EQ(g.prefFloat("GazBas"), 0.0f);
    EXPECT_TRUE(g.shown("Arac0"));
    for (int v = 1; v < 6; ++v) {
        EXPECT_FALSE(g.shown("Arac" + std::to_string(v))) << v;
        EXPECT_FALSE(g.shown("Araclar/Arac" + std::to_string(v))) << v;
    }
    Vec3 start = g.at("GorevKonumlari/GorevKonum0").worldPosition();
    Vec3 car = g.at("Arac0").worldPosition();
    EXPECT_NEAR(car.x, start.x, 0.05);
    EXPECT_NEAR(car.z, start.z, 0.05);
    EXPECT_TRUE(g.shown("Gorevler/Gorev0"));
    EXPECT_FALSE(g.shown("Gorevler/Gorev1"));
    auto* guide = g.scene().findObjectOfType<RouteGuide>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->destinationIndex(), 0);
    EXPECT_TRUE(g.shown("Canvas/SiyahEkran"));
    g.seconds(1.05);
    EXPECT_FALSE(g.shown("Canvas/SiyahEkran"));

    // 4. Driven by hand into the slot and braked to a stop: the engine stops, the vehicle is
    // held, the park button shows.
    g.play(R"(hold Canvas/SurusPanel/Gaz
seconds 8
release Canvas/SurusPanel/Gaz
seconds 9
hold Canvas/SurusPanel/Fren
seconds 2
release Canvas/SurusPanel/Fren
hold Canvas/SurusPanel/Gaz
seconds 2.5
release Canvas/SurusPanel/Gaz
seconds 5.1
hold Canvas/SurusPanel/Dugmeler/Sol
seconds 1.7
release Canvas/SurusPanel/Dugmeler/Sol
seconds 15
hold Canvas/SurusPanel/Fren
seconds 2
release Canvas/SurusPanel/Fren
seconds 1
)");
    ASSERT_TRUE(g.shown("Canvas/ParkEt"));
    EXPECT_FALSE(g.at("Arac0").getComponent<VehicleController>()->engineRunning());
    EXPECT_EQ(g.at("Arac0").getComponent<RigidBody>()->constraints(),
              RigidBody::Constraints::FreezeAll);

    // 5. The park button opens the battery panel; both cables, and 1.2 s later the panel goes
    // and the mission ends.
    ASSERT_TRUE(g.click("Canvas/ParkEt"));
    g.seconds(0.1);
    ASSERT_TRUE(g.shown(aku));
    // For its first second the panel is not yet where a finger reaches its cables.
    g.seconds(0.9);
    EXPECT_FALSE(g.shown("Canvas/FinishPanel"));
    ASSERT_TRUE(g.click(std::string(aku) + "/KirmiziKablo"));
    ASSERT_TRUE(g.click(std::string(aku) + "/MaviKablo"));
    g.seconds(1.1);
    EXPECT_TRUE(g.shown(aku));
    EXPECT_FALSE(g.shown("Canvas/FinishPanel"));
    g.seconds(0.15);
    EXPECT_FALSE(g.shown(aku));

    // 6. The finish panel: the fee of 300 paid at once, mission 1 unlocked, the fee counted up.
    ASSERT_TRUE(g.shown("Canvas/FinishPanel"));
    EXPECT_EQ(g.pref("HangiOdul"), 0);
    EXPECT_EQ(g.pref("KilitliGorev"), 1);
    EXPECT_EQ(g.pref("Para"), 5300);
    ASSERT_TRUE(g.until([&] { return g.text("Canvas/FinishPanel/FParaText") == "300"; }));
    EXPECT_EQ(g.text("Canvas/FinishPanel/TParatext"), "5,300");
    EXPECT_EQ(g.text("Canvas/FinishPanel/ReklamliOdulText"), "600");

    // 7. The rewarded advert pays the fee again: twice the fee shown, "Taken", the new total.
    ASSERT_TRUE(g.click("Canvas/FinishPanel/Odul"));
    g.seconds(0.1);
    EXPECT_EQ(g.pref("Para"), 5600);
    EXPECT_EQ(g.text("Canvas/FinishPanel/ReklamliOdulText"), "Taken");
    EXPECT_EQ(g.text("Canvas/FinishPanel/FParaText"), "600");
    EXPECT_EQ(g.text("Canvas/FinishPanel/TParatext"), "5,600");
    EXPECT_EQ(g.refusal("Canvas/FinishPanel/Odul"), "not interactable");

    // 8. Continue starts mission 1 in the same scene; the garage then shows the new money.
    Scene* city = &g.scene();
    ASSERT_TRUE(g.click("Canvas/FinishPanel/DevamEt"));
    g.seconds(0.1);
    EXPECT_EQ(&g.scene(), city);
    EXPECT_EQ(g.pref("SeciliGorev"), 1);
    EXPECT_FALSE(g.shown("Canvas/FinishPanel"));
    EXPECT_TRUE(g.shown("Gorevler/Gorev1"));
    EXPECT_FALSE(g.shown("Gorevler/Gorev0"));
    EXPECT_EQ(guide->destinationIndex(), 1);
    g.seconds(1.5);
    ASSERT_TRUE(g.click("Canvas/PauseBtn"));
    ASSERT_TRUE(g.click("Canvas/PausePanel/Garaj"));
    ASSERT_TRUE(g.until([&] { return g.sceneNumber() == 0; }));
    g.seconds(0.2);
    EXPECT_EQ(g.text("Canvas/Header/ParaText"), "5,600");
    EXPECT_TRUE(g.log().errors().empty());
}

}  // namespace
}  // namespace rs

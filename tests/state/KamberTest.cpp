// Camber step tests: the saved values reach both axles, camber before suspension, front first.
#include "state/Kamber.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/MemoryPrefBackend.h"
#include "state/WheelTuning.h"

namespace rs {
namespace {

// KamberUygula runs on preferences held in memory and on wheels that write down each call as text,
// such as "front camber -2.500000". Both setters add to the same list, so one comparison covers
// the values, the axles, the order across both kinds of call, and that no further call was made.
class RecordingWheels : public WheelTuning {
public:
    void setCamber(Axle axle, float degrees) override {
        calls.push_back(entry("camber", axle, degrees));
    }
    void setSuspension(Axle axle, float distance) override {
        calls.push_back(entry("suspension", axle, distance));
    }
    std::vector<std::string> calls;

private:
    static std::string entry(const char* what, Axle axle, float value) {
        // std::to_string writes six decimals, which hides the float error of a value like 0.3f: it
        // comes out as 0.300000.
        return std::string(axle == Axle::Front ? "front " : "rear ") + what + " " +
               std::to_string(value);
    }
};

TEST(KamberUygula, AppliesTheSavedCamberThenSuspensionFrontBeforeRear) {
    Log log;
    // Four different values, so a mixed-up key or axle would show in the list.
    PrefStore prefs(std::make_unique<MemoryPrefBackend>(std::vector<PrefEntry>{
                        {"FCamber", -2.5f}, {"RCamber", 3.0f}, {"FSusp", 0.25f}, {"RSusp", 0.3f}}),
                    log);
    RecordingWheels wheels;

    KamberUygula(wheels, prefs);

    EXPECT_EQ(wheels.calls,
              (std::vector<std::string>{"front camber -2.500000", "rear camber 3.000000",
                                        "front suspension 0.250000", "rear suspension 0.300000"}));
}

TEST(KamberUygula, UnsavedValuesApplyAsZero) {
    Log log;
    // Nothing is saved here. The setters must still be called, with zero, rather than be skipped
    // and leave the wheels as they were.
    PrefStore prefs(std::make_unique<MemoryPrefBackend>(), log);
    RecordingWheels wheels;

    KamberUygula(wheels, prefs);

    EXPECT_EQ(wheels.calls,
              (std::vector<std::string>{"front camber 0.000000", "rear camber 0.000000",
                                        "front suspension 0.000000", "rear suspension 0.000000"}));
}

}  // namespace
}  // namespace rs

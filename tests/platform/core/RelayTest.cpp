// Relay tests: reports from a service's threads reach their component on the frame thread, or
// nowhere once it has gone.
#include "platform/core/Relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::CoreHarness;

// Asks a service for reports through its relay, and notes where they were handled.
class Asker : public Component {
public:
    static void describe(Describe<Asker>&) {}

    std::function<void(int)> completion() {
        return relay.wrap([this](int value) {
            values.push_back(value);
            threads.push_back(std::this_thread::get_id());
        });
    }

    Relay relay;
    std::vector<int> values;
    std::vector<std::thread::id> threads;

protected:
    void awake() override { relay.open(*this); }
    void onDestroy() override { relay.close(); }
};

class RelayTest : public testing::Test {
protected:
    void SetUp() override {
        h.start([](Scene& s) { s.addObject("Asker").addComponent<Asker>(); });
        asker = h.scene().find("Asker")->getComponent<Asker>();
    }

    CoreHarness h;
    Asker* asker = nullptr;
};

TEST_F(RelayTest, AReportFromAThreadIsHandledOnTheFrameThreadAtTheNextFrame) {
    std::function<void(int)> done = asker->completion();
    std::thread([&] { done(7); }).join();
    EXPECT_TRUE(asker->values.empty());

    h.step();
    EXPECT_EQ(asker->values, std::vector<int>{7});
    EXPECT_EQ(asker->threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(RelayTest, AReportAfterItsComponentWentIsDroppedEvenLongAfter) {
    std::function<void(int)> early = asker->completion();
    std::function<void(int)> late = asker->completion();
    early(1);
    h.scene().find("Asker")->destroy();
    h.step();
    // The component is freed; a service still holding its completion reports into nothing.
    std::thread([&] { late(2); }).join();
    h.steps(2);
    EXPECT_EQ(h.capture.errors().size(), 0u);
}

// Under the thread sanitizer: a reporter racing the removal never reaches a freed component.
TEST_F(RelayTest, ReportsRacingTheRemovalAreEitherHandledOrDropped) {
    std::function<void(int)> done = asker->completion();
    std::atomic<bool> stop = false;
    std::thread reporter([&] {
        for (int i = 0; !stop; ++i) {
            done(i);
        }
    });
    h.steps(3);
    h.scene().find("Asker")->destroy();
    h.steps(3);
    stop = true;
    reporter.join();
    h.step();
}

}  // namespace
}  // namespace rs

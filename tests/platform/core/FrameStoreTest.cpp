// Frames that write the store hand their changes to the writer thread and never touch storage.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/CoreProbe.h"
#include "tests/support/RecordingBackend.h"

namespace rs {
namespace {

// Writes the throttle key every frame and reads the selection, as the driving scene does.
class ThrottleWriter : public Component {
protected:
    // The remainder of two alternates 0 and 1, so each frame stores a value that differs from the
    // last one and leaves a change to commit.
    void update() override {
        prefs().setFloat("GazBas", static_cast<float>(frames_++ % 2));
        selection_ += prefs().getInt("SeciliArac");
    }

private:
    int frames_ = 0;
    int selection_ = 0;
};

TEST(FrameStoreTest, FramesThatWriteTheStoreDoNoStorageIoOnTheFrameThread) {
    Log log;
    auto record = std::make_shared<test::BackendRecord>();
    Engine engine(log, std::make_unique<test::RecordingBackend>(record), "en-US");
    engine.runtime.addScene(0, "fixture", std::make_unique<test::CodeScene>([](Scene& s) {
                                s.addObject("Writer").addComponent<ThrottleWriter>();
                            }));
    std::string error;
    ASSERT_TRUE(engine.runtime.loadScene(0, error)) << error;
    std::thread::id frameThread = std::this_thread::get_id();
    // Building the engine and loading the scene may use storage on this thread, so only calls
    // recorded past this count are judged.
    size_t callsAtStart = [&] {
        std::lock_guard lock(record->mutex);
        return record->callThreads.size();
    }();

    // 50 frames of 1/60 s come to about 0.83 s, which is still short of the one second between
    // commits.
    for (int i = 0; i < 50; ++i) {
        engine.runtime.step(1.0 / 60.0);
    }
    {
        std::lock_guard lock(record->mutex);
        EXPECT_EQ(record->commits.size(), 0u) << "no commit before a second has passed";
    }

    // 30 more frames bring the total to 80/60, about 1.33 s, so the one-second mark is passed
    // while frames run.
    for (int i = 0; i < 30; ++i) {
        engine.runtime.step(1.0 / 60.0);
    }
    // Flushed before the record is read, so that the result does not hang on how far the writer
    // thread has got.
    engine.prefs.flush();
    std::lock_guard lock(record->mutex);
    EXPECT_GE(record->commits.size(), 1u);
    for (size_t i = callsAtStart; i < record->callThreads.size(); ++i) {
        EXPECT_NE(record->callThreads[i], frameThread)
            << "storage call " << i << " ran on the frame thread";
    }
    // These stop the test before back() and front() are called on an empty vector, which is
    // undefined.
    ASSERT_FALSE(record->commits.empty());
    ASSERT_FALSE(record->commits.back().empty());
    EXPECT_EQ(record->commits.back().front().key, "GazBas");
}

}  // namespace
}  // namespace rs

// Frames that write the store hand their changes to the writer thread and never touch storage.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "platform/Engine.h"

namespace rs {
namespace {

// Counts storage calls and the threads they come from.
class CountingBackend : public PrefBackend {
public:
    std::vector<PrefEntry> load() override {
        record();
        return {};
    }
    bool commit(const std::vector<PrefEntry>& changed) override {
        record();
        std::lock_guard lock(mutex_);
        commits_ += 1;
        lastCommit_ = changed;
        return true;
    }
    void record() {
        std::lock_guard lock(mutex_);
        threads_.push_back(std::this_thread::get_id());
    }
    int commits() {
        std::lock_guard lock(mutex_);
        return commits_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    std::vector<PrefEntry> lastCommit() {
        std::lock_guard lock(mutex_);
        return lastCommit_;
    }

private:
    std::mutex mutex_;
    int commits_ = 0;
    std::vector<std::thread::id> threads_;
    std::vector<PrefEntry> lastCommit_;
};

// Writes the throttle key every frame and reads the selection, as the driving scene does.
class ThrottleWriter : public Component {
protected:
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
    auto backend = std::make_unique<CountingBackend>();
    CountingBackend& storage = *backend;
    Engine engine(log, std::move(backend), "en-US");
    // A scene built in code: activate it by hand through the runtime's normal path.
    class Fixture : public SceneSource {
    public:
        bool build(Scene& s, SceneLoad&, std::string&) override {
            s.addObject("Writer").addComponent<ThrottleWriter>();
            return true;
        }
    };
    engine.runtime.addScene(0, "fixture", std::make_unique<Fixture>());
    std::string error;
    ASSERT_TRUE(engine.runtime.loadScene(0, error)) << error;
    std::thread::id frameThread = std::this_thread::get_id();
    int callsAtStart = static_cast<int>(storage.threads().size());

    for (int i = 0; i < 50; ++i) {
        engine.runtime.step(1.0 / 60.0);
    }
    EXPECT_EQ(storage.commits(), 0) << "no commit before a second has passed";

    for (int i = 0; i < 30; ++i) {
        engine.runtime.step(1.0 / 60.0);
    }
    engine.prefs.flush();
    EXPECT_GE(storage.commits(), 1);
    std::vector<std::thread::id> threads = storage.threads();
    for (size_t i = static_cast<size_t>(callsAtStart); i < threads.size(); ++i) {
        EXPECT_NE(threads[i], frameThread) << "storage call " << i << " ran on the frame thread";
    }
    ASSERT_FALSE(storage.lastCommit().empty());
    EXPECT_EQ(storage.lastCommit().front().key, "GazBas");
}

}  // namespace
}  // namespace rs

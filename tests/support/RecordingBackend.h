// The tests' save: records every call, the thread it came on and what was committed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/PrefStore.h"

namespace rs::test {

// What the backend saw; shared with the test because the store owns the backend.
struct BackendRecord {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PrefEntry> initial;
    bool failing = false;
    // What problem() says: why the save could not be read, or a commit while `failing` failed.
    std::string problem;
    std::map<std::string, PrefValue> stored;
    std::vector<std::vector<PrefEntry>> commits;
    int failedCommits = 0;
    std::vector<std::string> calls;
    std::vector<std::thread::id> callThreads;

    void note(const char* call) {
        calls.emplace_back(call);
        callThreads.push_back(std::this_thread::get_id());
    }

    // Waits for the writer thread, which works on its own schedule.
    bool waitForCommits(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return commits.size() >= count; });
    }
};

// `record` with `saved` as what the previous run left.
inline std::shared_ptr<BackendRecord> previousRun(std::shared_ptr<BackendRecord> record,
                                                  std::vector<PrefEntry> saved) {
    record->initial = std::move(saved);
    return record;
}

// The one save backend of every test: reads `initial`, stores commits in `stored` (or fails them
// while `failing`), and records each call with its thread.
class RecordingBackend : public PrefBackend {
public:
    explicit RecordingBackend(std::shared_ptr<BackendRecord> record) : record_(std::move(record)) {}

    std::vector<PrefEntry> load() override {
        std::lock_guard lock(record_->mutex);
        record_->note("load");
        return record_->initial;
    }

    bool commit(const std::vector<PrefEntry>& changed) override {
        std::lock_guard lock(record_->mutex);
        record_->note("commit");
        if (record_->failing) {
            ++record_->failedCommits;
            return false;
        }
        for (const PrefEntry& entry : changed) {
            record_->stored[entry.key] = entry.value;
        }
        record_->commits.push_back(changed);
        record_->changed.notify_all();
        return true;
    }

    void close() override {
        std::lock_guard lock(record_->mutex);
        record_->note("close");
    }

    std::string problem() const override {
        std::lock_guard lock(record_->mutex);
        return record_->problem;
    }

private:
    std::shared_ptr<BackendRecord> record_;
};

}  // namespace rs::test

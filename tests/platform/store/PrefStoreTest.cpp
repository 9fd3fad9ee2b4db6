// Save store tests: memory reads and writes, commit points and retries, over a recording backend.
#include "platform/store/PrefStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "tests/support/RecordingBackend.h"

namespace rs {
namespace {

using namespace std::chrono_literals;
using test::BackendRecord;
using test::RecordingBackend;

// Lets a batch be compared without regard to the order of its entries. If a key came twice, the
// later value would stand.
std::map<std::string, PrefValue> asMap(const std::vector<PrefEntry>& entries) {
    std::map<std::string, PrefValue> map;
    for (const PrefEntry& entry : entries) {
        map[entry.key] = entry.value;
    }
    return map;
}

class PrefStoreTest : public ::testing::Test {
protected:
    // The backend writes into record_, which the test shares, so what it did can still be read
    // after the store and its backend are destroyed.
    std::unique_ptr<PrefStore> open() {
        return std::make_unique<PrefStore>(std::make_unique<RecordingBackend>(record_), log_);
    }

    // The store calls its backend from another thread, so the record is read and changed only
    // under its mutex.
    void setFailing(bool failing) {
        std::lock_guard lock(record_->mutex);
        record_->failing = failing;
    }

    std::shared_ptr<BackendRecord> record_ = std::make_shared<BackendRecord>();
    Log log_;
    // Built from log_, so it has to be declared after it. It collects the errors a test counts.
    LogCapture capture_{log_};
};

TEST_F(PrefStoreTest, FrameThreadDoesNoIoAndIdleHandsOverASecondAfterTheFirstUnsavedWrite) {
    record_->initial = {{"Para", 500}, {"plaka", std::string("34 RS 01")}, {"GazBas", 0.5f}};
    auto store = open();
    const std::thread::id frameThread = std::this_thread::get_id();

    // One key written every frame, as while driving: a debounce on the last write never fires.
    constexpr int kFrames = 120;
    // The clock runs from 0 to 119/120 s, just short of the second after which idle hands over.
    // The first unsaved write falls in frame 0.
    for (int frame = 0; frame < kFrames; ++frame) {
        store->idle(frame / static_cast<double>(kFrames));
        store->setFloat("Kilometre", frame * 0.5f);
        if (frame == 10) {
            store->setInt("Para", 600);
        }
        EXPECT_EQ(store->getString("plaka"), "34 RS 01");
    }
    {
        std::lock_guard lock(record_->mutex);
        EXPECT_TRUE(record_->commits.empty());
    }

    // 1.1 s is more than a second after the first unsaved write, although the last write was only
    // a moment ago.
    store->idle(1.1);
    ASSERT_TRUE(record_->waitForCommits(1));
    // Would bring a second commit if the first had left any key behind, so the single commit
    // counted below proves that it took everything.
    store->flush();

    std::lock_guard lock(record_->mutex);
    ASSERT_EQ(record_->commits.size(), 1u) << "a hand-over happened before one second";
    // Each key appears once with its newest value, 119 * 0.5 = 59.5 for "Kilometre". The loaded
    // keys that were not written stay out of the batch.
    const std::map<std::string, PrefValue> expected{{"Kilometre", (kFrames - 1) * 0.5f},
                                                    {"Para", 600}};
    EXPECT_EQ(asMap(record_->commits[0]), expected);
    ASSERT_EQ(record_->calls.front(), "load");
    EXPECT_EQ(record_->callThreads.front(), frameThread);
    // Starts at 1 because the first call, the load, belongs to the frame thread. Every later call
    // must come from another one.
    for (std::size_t i = 1; i < record_->calls.size(); ++i) {
        EXPECT_NE(record_->callThreads[i], frameThread) << record_->calls[i];
    }
}

TEST_F(PrefStoreTest, SceneChangeAndQuitHandOverWithoutWaitingForTheClock) {
    auto store = open();
    store->setInt("SeciliArac", 3);
    // commit() hands over and returns at once, so the test has to wait for the backend. flush()
    // below returns only when the save has been tried, and needs no wait.
    store->commit();
    ASSERT_TRUE(record_->waitForCommits(1));

    store->setInt("SeciliArac", 4);
    store->flush();
    std::lock_guard lock(record_->mutex);
    ASSERT_EQ(record_->commits.size(), 2u);
    // The second batch holds only what changed since the first one was stored.
    EXPECT_EQ(asMap(record_->commits[1]), (std::map<std::string, PrefValue>{{"SeciliArac", 4}}));
}

TEST_F(PrefStoreTest, DestroyingTheStoreSavesWhatIsPendingAndThenCloses) {
    auto store = open();
    store->setString("plaka", "06 YOL 06");
    // Destroying the store is the only thing that triggers a save here. The commit has to come
    // before the close, or the last values would be lost.
    store.reset();

    std::lock_guard lock(record_->mutex);
    EXPECT_EQ(record_->stored, (std::map<std::string, PrefValue>{{"plaka", "06 YOL 06"}}));
    EXPECT_EQ(record_->calls, (std::vector<std::string>{"load", "commit", "close"}));
}

TEST_F(PrefStoreTest, WriteWithAnotherTypeReplacesTheValueAndItsType) {
    record_->initial = {{"Egzoz01", std::string("chrome")}};
    auto store = open();
    store->setInt("Egzoz01", 2);
    EXPECT_EQ(store->getInt("Egzoz01"), 2);
    store->flush();

    // Reading with the wrong type is an error, but writing with another type is not: the key
    // simply becomes an int.
    EXPECT_TRUE(capture_.errors().empty());
    std::lock_guard lock(record_->mutex);
    EXPECT_EQ(record_->stored, (std::map<std::string, PrefValue>{{"Egzoz01", 2}}));
}

TEST_F(PrefStoreTest, WritingTheValueAKeyHoldsLeavesNothingToSave) {
    record_->initial = {{"Para", 500}, {"GazBas", 0.5f}, {"plaka", std::string("34 RS 01")}};
    auto store = open();
    // Every frame of a garage writes its settings back as they are.
    for (int frame = 0; frame < 3; ++frame) {
        store->setInt("Para", 500);
        store->setFloat("GazBas", 0.5f);
        store->setString("plaka", "34 RS 01");
        // The clock moves on a full second each frame, enough for a hand-over if any of these
        // writes had counted as a change.
        store->idle(frame * 1.0);
    }
    store->commit();
    // Both writes differ from the value in memory at that moment, so the key is pending even
    // though it ends at the 500 the save already holds. This gives the one commit expected below,
    // and shows that the earlier commit() sent none.
    store->setInt("Para", 501);
    store->setInt("Para", 500);
    store->flush();

    std::lock_guard lock(record_->mutex);
    ASSERT_EQ(record_->commits.size(), 1u);
    EXPECT_EQ(asMap(record_->commits[0]), (std::map<std::string, PrefValue>{{"Para", 500}}));
}

// A float that is no number would be saved as nothing (SQLite keeps NaN as NULL): every kind is
// refused, the key keeps its value and nothing goes to the save, with one error for each key
// however often it is tried.
TEST_F(PrefStoreTest, FloatsThatAreNoFiniteNumberAreRefusedAndTheKeysKeepTheirValues) {
    record_->initial = {{"SesDuzeyi", 0.5f}};
    auto store = open();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Both keys get every kind of bad value: one that has a saved value to keep, and one that
        // was never written and must not come into being.
        for (float bad :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
              -std::numeric_limits<float>::infinity()}) {
            store->setFloat("SesDuzeyi", bad);
            store->setFloat("GazBas", bad);
        }
    }
    EXPECT_EQ(store->getFloat("SesDuzeyi"), 0.5f);
    EXPECT_EQ(store->getFloat("GazBas"), 0.0f);
    // Only "SesDuzeyi" exists; the refused writes did not create "GazBas".
    EXPECT_EQ(store->entries().size(), 1u);
    store->flush();
    {
        std::lock_guard lock(record_->mutex);
        EXPECT_TRUE(record_->commits.empty());
    }
    const std::vector<LogEntry> errors = capture_.errors();
    // Eighteen refused writes, nine for each key, give two errors, in the order in which the keys
    // were first refused.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].text.find("\"SesDuzeyi\""), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[1].text.find("\"GazBas\""), std::string::npos) << errors[1].text;

    // A refusal does not block the key: the next finite value is taken as usual.
    store->setFloat("SesDuzeyi", 0.75f);
    EXPECT_EQ(store->getFloat("SesDuzeyi"), 0.75f);
}

// An edited save can hold an infinity (SQLite reads 1e999 as one): it reads as never written.
TEST_F(PrefStoreTest, SavedFloatThatIsNoFiniteNumberReadsAsMissing) {
    record_->initial = {{"FSusp", std::numeric_limits<float>::infinity()}, {"RSusp", 0.2f}};
    auto store = open();
    EXPECT_EQ(store->getFloat("FSusp"), 0.0f);
    EXPECT_EQ(store->getFloat("RSusp"), 0.2f);
    ASSERT_EQ(capture_.errors().size(), 1u);
    EXPECT_NE(capture_.errors()[0].text.find("\"FSusp\""), std::string::npos);
}

enum class ReadAs { Int, Float, Text };

// One entry of the table below: what the save holds under "Key", the type it is read as, and how
// many errors two such reads should log. A key that was never written is no error; a value of
// another type is one.
struct ReadCase {
    const char* name;
    std::vector<PrefEntry> saved;
    ReadAs readAs;
    std::size_t errors;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& tested, std::ostream* out) {
    *out << tested.name;
}

class PrefStoreReadTest : public PrefStoreTest, public ::testing::WithParamInterface<ReadCase> {};

// Every case reads "Key" twice; a mismatch must read empty and be logged once, not per read.
TEST_P(PrefStoreReadTest, ReadsEmptyAndKeepsTheRestOfTheSave) {
    record_->initial = GetParam().saved;
    record_->initial.push_back({"Para", 500});
    record_->initial.push_back({"plaka", std::string("34 RS 01")});
    auto store = open();

    for (int read = 0; read < 2; ++read) {
        switch (GetParam().readAs) {
            case ReadAs::Int:
                EXPECT_EQ(store->getInt("Key"), 0);
                break;
            case ReadAs::Float:
                EXPECT_EQ(store->getFloat("Key"), 0.0f);
                break;
            case ReadAs::Text:
                EXPECT_EQ(store->getString("Key"), "");
                break;
        }
    }

    const std::vector<LogEntry> errors = capture_.errors();
    ASSERT_EQ(errors.size(), GetParam().errors);
    if (!errors.empty()) {
        EXPECT_NE(errors[0].text.find("\"Key\""), std::string::npos) << errors[0].text;
    }
    EXPECT_EQ(store->getInt("Para"), 500);
    EXPECT_EQ(store->getString("plaka"), "34 RS 01");
    // The key with the unexpected type still counts among the entries: reading it wrongly does not
    // drop it from the store.
    EXPECT_EQ(store->entries().size(), record_->initial.size());
}

// No value is converted on reading. The text "12" does not read as the int 12, nor the int 7 as
// the float 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefStoreReadTest,
    ::testing::Values(ReadCase{"NeverWrittenInt", {}, ReadAs::Int, 0},
                      ReadCase{"NeverWrittenFloat", {}, ReadAs::Float, 0},
                      ReadCase{"NeverWrittenText", {}, ReadAs::Text, 0},
                      ReadCase{"TextReadAsInt", {{"Key", std::string("12")}}, ReadAs::Int, 1},
                      ReadCase{"TextReadAsFloat", {{"Key", std::string("0.5")}}, ReadAs::Float, 1},
                      ReadCase{"IntReadAsFloat", {{"Key", 7}}, ReadAs::Float, 1},
                      ReadCase{"IntReadAsText", {{"Key", 7}}, ReadAs::Text, 1},
                      ReadCase{"FloatReadAsInt", {{"Key", 2.5f}}, ReadAs::Int, 1}),
    [](const ::testing::TestParamInfo<ReadCase>& tested) {
        // GoogleTest makes this part of the test's name, so case names must be unique and hold
        // only letters, digits and underscores.
        return std::string(tested.param.name);
    });

TEST_F(PrefStoreTest, FailingSavesKeepTheGameInMemoryLogOnceAndRetryWithTheNewestValues) {
    auto store = open();
    setFailing(true);
    store->setInt("Para", 1);
    store->setString("plaka", "A");
    // Fails and leaves both keys pending. The next write of "Para" then replaces the pending 1
    // with 2.
    store->flush();
    store->setInt("Para", 2);
    store->commit();
    store->flush();
    store->flush();

    EXPECT_EQ(store->getInt("Para"), 2);
    EXPECT_EQ(store->getString("plaka"), "A");
    EXPECT_EQ(capture_.errors().size(), 1u);

    setFailing(false);
    store->setFloat("GazBas", 0.5f);
    // Carries the keys of the failed attempts along with the new one, "Para" with its newest value
    // 2.
    store->flush();
    {
        std::lock_guard lock(record_->mutex);
        // Each of the three flushes fails at least once. The commit() between them makes the exact
        // number uncertain, so only the lower bound is checked.
        EXPECT_GE(record_->failedCommits, 3);
        EXPECT_EQ(record_->stored, (std::map<std::string, PrefValue>{
                                       {"Para", 2}, {"plaka", "A"}, {"GazBas", 0.5f}}));
    }
    EXPECT_EQ(capture_.errors().size(), 1u);

    // A new failing streak after a save worked is news again.
    setFailing(true);
    store->setInt("Para", 3);
    store->flush();
    // The successful save ended the first streak, so this failure is logged even though it is the
    // same kind of failure.
    EXPECT_EQ(capture_.errors().size(), 2u);
}

TEST_F(PrefStoreTest, FailedKeysGoOutAgainAtTheNextIdleHandOverWithoutNewWrites) {
    auto store = open();
    setFailing(true);
    store->setInt("Para", 9);
    store->flush();
    setFailing(false);

    // The two calls are one second apart, the time idle waits before it hands over. No new write
    // is made, so the failed key alone must be enough to start it.
    store->idle(20.0);
    store->idle(21.0);
    ASSERT_TRUE(record_->waitForCommits(1));
    std::lock_guard lock(record_->mutex);
    EXPECT_EQ(record_->stored, (std::map<std::string, PrefValue>{{"Para", 9}}));
}

}  // namespace
}  // namespace rs

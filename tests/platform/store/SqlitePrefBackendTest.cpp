// Save file tests: real SQLite saves surviving runs, kills and damage, and the data directory.
#include "platform/store/SqlitePrefBackend.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Edits a save behind the store's back, as a player with a SQLite tool would.
void runSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// What another process reading the save sees.
sqlite3_int64 queryInt(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const sqlite3_int64 value =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

class SqliteSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "roadside-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dataDir_ = root_ / "data";
        save_ = dataDir_ / kPrefFileName;
    }

    void TearDown() override { fs::remove_all(root_); }

    std::unique_ptr<PrefStore> open(Log& log) {
        return std::make_unique<PrefStore>(openSqliteBackend(dataDir_.string(), log), log);
    }

    // A save of several pages: what a player has after some hours of play.
    void makeSave() {
        Log log;
        auto store = open(log);
        for (int i = 0; i < 300; ++i) {
            store->setInt("Parca" + std::to_string(i), i);
        }
        store->setFloat("GazBas", 0.5f);
        store->setString("plaka", "34 RS 01");
    }

    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(dataDir_)) {
            if (item.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(item.path());
            }
        }
        return found;
    }

    fs::path root_;
    fs::path dataDir_;
    fs::path save_;
};

TEST_F(SqliteSaveTest, ValuesSurviveAndACleanQuitLeavesOneOwnerOnlyFileInAnOwnerOnlyDirectory) {
    dataDir_ = root_ / "home" / "share" / "roadside";
    save_ = dataDir_ / kPrefFileName;
    {
        Log log;
        auto store = open(log);
        store->setInt("Para", -2147483647 - 1);
        store->setFloat("GazBas", 0.2f);
        store->setFloat("EnIyiSure", 1e-30f);
        store->setString("plaka", "İzmir\t35 \"Yol\"");
        store->setString("", "empty key");
    }

    for (const fs::path& dir : {root_ / "home", root_ / "home" / "share", dataDir_}) {
        EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all) << dir;
    }
    EXPECT_EQ(fs::status(save_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(fs::exists(save_.string() + suffix)) << suffix;
    }
    EXPECT_EQ(queryInt(save_, "PRAGMA application_id"), kPrefApplicationId);
    EXPECT_EQ(queryInt(save_, "PRAGMA user_version"), kPrefSchemaVersion);

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_EQ(store->getInt("Para"), -2147483647 - 1);
    EXPECT_EQ(store->getFloat("GazBas"), 0.2f);
    EXPECT_EQ(store->getFloat("EnIyiSure"), 1e-30f);
    EXPECT_EQ(store->getString("plaka"), "İzmir\t35 \"Yol\"");
    EXPECT_EQ(store->getString(""), "empty key");
    EXPECT_TRUE(capture.errors().empty());
}

TEST_F(SqliteSaveTest, EmptyFileIsANewSave) {
    fs::create_directories(dataDir_);
    writeFile(save_, "");
    {
        Log log;
        LogCapture capture(log);
        auto store = open(log);
        EXPECT_TRUE(store->entries().empty());
        store->setInt("Para", 5);
        store.reset();
        EXPECT_TRUE(capture.errors().empty());
    }
    EXPECT_TRUE(filesStartingWith("prefs.sqlite.damaged").empty());

    Log log;
    EXPECT_EQ(open(log)->getInt("Para"), 5);
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
};

void PrintTo(const DamageCase& tested, std::ostream* out) {
    *out << tested.name;
}

class DamagedSaveTest : public SqliteSaveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, IsMovedAsideAndTheGameStartsFresh) {
    makeSave();
    GetParam().damage(save_);
    const std::string original = readFile(save_);

    Log log;
    LogCapture capture(log);
    auto store = open(log);

    EXPECT_TRUE(store->entries().empty());
    const std::vector<fs::path> damaged = filesStartingWith("prefs.sqlite.damaged");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(readFile(damaged[0]), original);
    const std::vector<LogEntry> errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(save_.string() + " "), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find(damaged[0].string()), std::string::npos) << errors[0].text;

    store->setInt("Para", 1);
    store.reset();
    EXPECT_EQ(open(log)->getInt("Para"), 1);
}

void flipByte(const fs::path& path, std::size_t offset) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0xff);
    writeFile(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"RandomBytes",
                   [](const fs::path& path) {
                       std::mt19937 random(7);
                       std::string bytes(8192, '\0');
                       for (char& byte : bytes) {
                           byte = static_cast<char>(random());
                       }
                       writeFile(path, bytes);
                   }},
        DamageCase{"ZeroedHeader",
                   [](const fs::path& path) {
                       std::string bytes = readFile(path);
                       std::fill_n(bytes.begin(), 100, '\0');
                       writeFile(path, bytes);
                   }},
        DamageCase{"TruncatedToHalf",
                   [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
        DamageCase{"BtreePageTypeFlipped",
                   [](const fs::path& path) {
                       // Page 2 is the root of the prefs table; the header gives the page size.
                       const std::string bytes = readFile(path);
                       const std::size_t pageSize = static_cast<unsigned char>(bytes[16]) << 8 |
                                                    static_cast<unsigned char>(bytes[17]);
                       flipByte(path, pageSize);
                   }},
        DamageCase{"WrongApplicationId",
                   [](const fs::path& path) { runSql(path, "PRAGMA application_id = 1234"); }},
        DamageCase{"UnknownSchemaVersion",
                   [](const fs::path& path) { runSql(path, "PRAGMA user_version = 2"); }},
        DamageCase{"MissingTable", [](const fs::path& path) { runSql(path, "DROP TABLE prefs"); }}),
    [](const ::testing::TestParamInfo<DamageCase>& tested) {
        return std::string(tested.param.name);
    });

TEST_F(SqliteSaveTest, StaleJournalMovesWithTheDamagedSave) {
    fs::create_directories(dataDir_);
    writeFile(save_, std::string(4096, 'x'));
    writeFile(save_.string() + "-journal", "stale journal");

    Log log;
    LogCapture capture(log);
    open(log);

    EXPECT_FALSE(fs::exists(save_.string() + "-journal"));
    const std::vector<fs::path> journals = filesStartingWith("prefs.sqlite.damaged");
    ASSERT_EQ(journals.size(), 2u);
    const fs::path moved =
        journals[0].string().size() < journals[1].string().size() ? journals[0] : journals[1];
    EXPECT_EQ(readFile(moved), std::string(4096, 'x'));
    EXPECT_EQ(readFile(moved.string() + "-journal"), "stale journal");
    const std::vector<LogEntry> errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(moved.string() + "-journal"), std::string::npos);
}

TEST_F(SqliteSaveTest, EditedRowOfAnotherTypeReadsEmptyWithOneErrorAndTheRestLoads) {
    makeSave();
    runSql(save_, "INSERT OR REPLACE INTO prefs(key, value) VALUES('Parca7', 'yedi')");

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_EQ(store->getInt("Parca7"), 0);
    EXPECT_EQ(store->getInt("Parca7"), 0);

    const std::vector<LogEntry> errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("Parca7"), std::string::npos) << errors[0].text;
    EXPECT_EQ(store->getInt("Parca299"), 299);
    EXPECT_EQ(store->getFloat("GazBas"), 0.5f);
    EXPECT_EQ(store->entries().size(), 302u);
}

TEST_F(SqliteSaveTest, RowsWithoutAUsableValueAreLoggedBySkippedAndTheRestLoads) {
    makeSave();
    runSql(save_,
           "INSERT INTO prefs(key, value) VALUES('Nothing', NULL), ('Blob', x'00ff'), "
           "('Huge', 4294967296), ('Vast', 1e300)");

    Log log;
    LogCapture capture(log);
    auto store = open(log);

    const std::vector<LogEntry> errors = capture.errors();
    ASSERT_EQ(errors.size(), 4u);
    for (const char* key : {"Nothing", "Blob", "Huge", "Vast"}) {
        EXPECT_TRUE(capture.contains(std::string("\"") + key + "\"")) << key;
    }
    EXPECT_EQ(store->entries().size(), 302u);
    EXPECT_EQ(store->getString("plaka"), "34 RS 01");
}

TEST_F(SqliteSaveTest, KilledWhileSavingKeepsTheLastCommittedState) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        Log log;
        PrefStore store(openSqliteBackend(dataDir_.string(), log), log);
        for (int i = 1; i < 1000000; ++i) {
            store.setInt("A", i);
            store.setInt("B", i);
            store.flush();
            if (::write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int lastCommitted = 0;
    int reported = 0;
    for (int reports = 0; reports < 40; ++reports) {
        if (::read(pipeFds[0], &reported, sizeof reported) !=
            static_cast<ssize_t>(sizeof reported)) {
            break;
        }
        lastCommitted = reported;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";
    ASSERT_GT(lastCommitted, 0);

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_EQ(store->getInt("A"), store->getInt("B"));
    EXPECT_GE(store->getInt("A"), lastCommitted);
    EXPECT_TRUE(capture.errors().empty());
}

TEST_F(SqliteSaveTest, CommitFailingHalfwayLeavesThePreviousSaveWholeAndTheRetryStoresIt) {
    makeSave();
    // A trigger refusing one key fails the batch after its first row is already written.
    runSql(save_,
           "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Poison' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Log log;
    LogCapture capture(log);
    {
        SqlitePrefBackend backend(dataDir_.string(), log);
        ASSERT_EQ(backend.load().size(), 302u);
        const std::vector<PrefEntry> batch{{"Parca1", 100}, {"Poison", 1}};
        EXPECT_FALSE(backend.commit(batch));
        EXPECT_FALSE(backend.commit(batch));
        EXPECT_EQ(capture.errors().size(), 1u);
        EXPECT_EQ(queryInt(save_, "SELECT value FROM prefs WHERE key = 'Parca1'"), 1);

        // Only possible once the failed transaction let go of the file.
        runSql(save_, "DROP TRIGGER refuse");
        EXPECT_TRUE(backend.commit(batch));
        backend.close();
    }
    EXPECT_FALSE(fs::exists(save_.string() + "-journal"));

    auto store = open(log);
    EXPECT_EQ(store->getInt("Parca1"), 100);
    EXPECT_EQ(store->getInt("Poison"), 1);
    EXPECT_EQ(capture.errors().size(), 1u);
}

TEST_F(SqliteSaveTest, UnusableDirectoryLeavesTheGameInMemoryLogsOnceAndSavesWhenItWorks) {
    // A file where the directory should be: mkdir fails even for root, unlike a chmod.
    fs::create_directories(root_);
    const fs::path blocker = root_ / "blocked";
    writeFile(blocker, "");
    dataDir_ = blocker / "data";
    save_ = dataDir_ / kPrefFileName;

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_TRUE(store->entries().empty());
    store->setInt("Para", 42);
    store->flush();
    const std::size_t errorsOfTheStreak = capture.errors().size();
    EXPECT_GE(errorsOfTheStreak, 1u);
    store->commit();
    store->flush();
    store->flush();
    EXPECT_EQ(capture.errors().size(), errorsOfTheStreak);
    EXPECT_EQ(store->getInt("Para"), 42);

    fs::remove(blocker);
    store->flush();
    store.reset();
    EXPECT_EQ(capture.errors().size(), errorsOfTheStreak);
    EXPECT_EQ(open(log)->getInt("Para"), 42);
}

struct DataDirCase {
    const char* name;
    const char* commandLine;
    const char* roadsideDataDir;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

void PrintTo(const DataDirCase& tested, std::ostream* out) {
    *out << tested.name;
}

class DataDirTest : public ::testing::TestWithParam<DataDirCase> {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value != nullptr ? std::optional<std::string>(value)
                                                 : std::nullopt);
        }
    }

    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            setOrUnset(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
    }

    static void setOrUnset(const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }

    static constexpr const char* kVariables[] = {"ROADSIDE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_P(DataDirTest, FollowsTheOrderOfPlaces) {
    const DataDirCase& c = GetParam();
    setOrUnset("ROADSIDE_DATA_DIR", c.roadsideDataDir);
    setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
    setOrUnset("HOME", c.home);
    EXPECT_EQ(resolveDataDir(c.commandLine), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirTest,
    ::testing::Values(
        DataDirCase{"CommandLineFirst", "/cli", "/env", "/xdg", "/home/p", "/cli"},
        DataDirCase{"ThenRoadsideDataDir", "", "/env", "/xdg", "/home/p", "/env"},
        DataDirCase{"ThenXdgDataHome", "", nullptr, "/xdg", "/home/p", "/xdg/roadside"},
        DataDirCase{"EmptyVariableCountsAsUnset", "", "", "/xdg", "/home/p", "/xdg/roadside"},
        DataDirCase{"RelativeXdgDataHomeIsIgnored", "", nullptr, "xdg", "/home/p",
                    "/home/p/.local/share/roadside"},
        DataDirCase{"ThenHome", "", nullptr, nullptr, "/home/p", "/home/p/.local/share/roadside"}),
    [](const ::testing::TestParamInfo<DataDirCase>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace rs

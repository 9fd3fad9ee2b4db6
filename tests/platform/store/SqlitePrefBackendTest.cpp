// Save file tests: real SQLite saves surviving runs, kills and damage, and the data directory.
#include "platform/store/SqlitePrefBackend.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each byte as it is. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites an existing file in place, so it keeps its mode and owner while its content is
// replaced.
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
    // Copied before the buffer is freed. The result is checked only after the connection is
    // closed, so a failing statement does not leave the save open.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// What another process reading the save sees.
sqlite3_int64 queryInt(const fs::path& path, const char* sql) {
    // Opened read-only so that looking cannot change the save. A query that yields no row gives
    // -1.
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

std::string queryText(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // Stays empty if the query yields no row.
    std::string value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

class SqliteSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in the string itself, so the pattern must be
        // writable, and it holds the real path afterwards.
        std::string pattern = (fs::path(::testing::TempDir()) / "roadside-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Only the path is set; the directory does not exist yet. Opening a store and saving
        // creates it, and a test that puts files there first has to create it itself.
        dataDir_ = root_ / "data";
        save_ = dataDir_ / kPrefFileName;
    }

    void TearDown() override { fs::remove_all(root_); }

    // Backend and store both take the log by reference, so a test declares its Log before the
    // store and the store is destroyed first.
    std::unique_ptr<PrefStore> open(Log& log) {
        return std::make_unique<PrefStore>(openSqliteBackend(dataDir_.string(), log), log);
    }

    // A save of several pages: what a player has after some hours of play.
    void makeSave() {
        Log log;
        auto store = open(log);
        // 300 parts and the two settings below make the 302 entries that later tests count. The
        // number also makes the table too large for a single leaf page, which breakKeyOrder
        // depends on.
        for (int i = 0; i < 300; ++i) {
            store->setInt("Parca" + std::to_string(i), i);
        }
        // There is no flush here: the store is destroyed at the end of the function, before the
        // log, and saves what is pending.
        store->setFloat("GazBas", 0.5f);
        store->setString("plaka", "34 RS 01");
    }

    // Matches the start of the name, so a journal moved along with its save is found too. The
    // order of the result is not defined.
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
    // Three levels that do not exist yet, so the test sees the mode of each directory the save has
    // to create, not only that of the last.
    dataDir_ = root_ / "home" / "share" / "roadside";
    save_ = dataDir_ / kPrefFileName;
    {
        Log log;
        auto store = open(log);
        // The lowest int, written this way because 2147483648 on its own does not fit an int and
        // the minus sign is applied only afterwards.
        store->setInt("Para", -2147483647 - 1);
        store->setFloat("GazBas", 0.2f);
        // SQLite keeps numbers with a fraction as doubles. Every float fits a double exactly, so
        // even 1e-30 must come back equal, not merely close.
        store->setFloat("EnIyiSure", 1e-30f);
        store->setString("plaka", "İzmir\t35 \"Yol\"");
        // The empty string is a key like any other and must survive the reopening as well.
        store->setString("", "empty key");
    }

    for (const fs::path& dir : {root_ / "home", root_ / "home" / "share", dataDir_}) {
        EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all) << dir;
    }
    EXPECT_EQ(fs::status(save_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Side files SQLite can keep beside a database. One left behind after a clean quit would mean
    // the save was not properly closed.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(fs::exists(save_.string() + suffix)) << suffix;
    }
    EXPECT_EQ(queryInt(save_, "PRAGMA application_id"), kPrefApplicationId);
    EXPECT_EQ(queryInt(save_, "PRAGMA user_version"), kPrefSchemaVersion);

    // A second store with a log of its own, so that the values come from the file and errors are
    // counted for this reading only.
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
    // SQLite treats a file of zero bytes as a database with nothing in it, so this must not be
    // handled as damage.
    writeFile(save_, "");
    {
        Log log;
        LogCapture capture(log);
        auto store = open(log);
        EXPECT_TRUE(store->entries().empty());
        store->setInt("Para", 5);
        // Destroyed before the errors are counted, so that a failure in the last save would show
        // as well.
        store.reset();
        EXPECT_TRUE(capture.errors().empty());
    }
    EXPECT_TRUE(filesStartingWith("prefs.sqlite.damaged").empty());

    Log log;
    EXPECT_EQ(open(log)->getInt("Para"), 5);
}

// What a player finds after the game met a damaged or unusual save.
enum class PlayerGets {
    // Their save, read where it is.
    TheirSave,
    // Their values, carried into a new save; the damaged file kept aside.
    TheirValuesInANewSave,
    // The first-launch state in a new save; the damaged file kept aside.
    AFreshSave,
    // The first-launch state in memory, nothing saved: the file is another user's, or its
    // permissions let no one read it, and it stays as it is, with its name, mode and owner.
    LeftAlone,
};

// Another user, for saves that must not be ours: nobody's uid.
constexpr uid_t kOtherUser = 65534;

// The places a case may use: the save, and a file outside the data directory that the game must
// never touch.
struct SavePlaces {
    // The first path is damaged by the case. The second holds a whole copy of the save, and the
    // third must not exist before or after the test.
    fs::path save;
    fs::path outside;
    fs::path nowhere;
};

// One way a save can be damaged or unusual, and what must follow. The function runs on a fresh
// copy of makeSave's file before the store is opened.
struct DamageCase {
    const char* name;
    std::function<void(const SavePlaces&)> damage;
    PlayerGets gets;
    // False when the save may be read but not written: nothing is stored.
    bool writable = true;
    // A key and the value the player must find, beyond the save's usual ones.
    std::optional<PrefEntry> expected = std::nullopt;
    // Makes a file another user's, which only root may do.
    bool changesOwner = false;
};

void PrintTo(const DamageCase& tested, std::ostream* out) {
    *out << tested.name;
}

// What stands at a path: a file's bytes, a link's target, or what a directory holds.
std::string snapshot(const fs::path& path) {
    // Looks at the link itself and not at its target, so a link is described as a link even when
    // it leads nowhere.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (fs::is_directory(status)) {
        std::string listing = "directory:";
        for (const auto& item : fs::directory_iterator(path)) {
            listing += " " + item.path().filename().string();
        }
        return listing;
    }
    if (fs::is_socket(status)) {
        // A socket has no bytes to read as a file, so its kind is all that can be compared.
        return "socket";
    }
    return readFile(path);
}

class DamagedSaveTest : public SqliteSaveTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedSaveTest, PlayerGetsTheirSaveOrAFreshOneWithTheDamagedFileKept) {
    const DamageCase& c = GetParam();
    if (c.changesOwner && ::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    // Every case starts from the same whole save with 302 entries, so each difference found later
    // comes from the damage.
    makeSave();
    const SavePlaces places{save_, root_ / "outside.sqlite", root_ / "nowhere.sqlite"};
    // Another program's file that looks like a save: following a link to it would "work".
    fs::copy_file(save_, places.outside);
    // A mode the game does not give its own files, which are 0600. If it set the mode through a
    // link, the check further down would see it.
    fs::permissions(places.outside, fs::perms(0644));
    const std::string outsideBytes = readFile(places.outside);
    c.damage(places);
    // Taken after the damage and before the store opens. The file kept aside, or left in place, is
    // compared with this.
    const std::string damaged = snapshot(save_);
    struct stat before {};
    ::lstat(save_.c_str(), &before);

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    // Copied now because the store is gone by the time the left-alone branch checks the text.
    const std::string readProblem = store->readProblem();

    if (c.gets == PlayerGets::AFreshSave || c.gets == PlayerGets::LeftAlone) {
        EXPECT_TRUE(store->entries().empty());
    } else {
        // Also holds for the save in which one key is stored twice: its 303 rows have 302
        // different keys.
        EXPECT_EQ(store->entries().size(), 302u);
        EXPECT_EQ(store->getInt("Parca299"), 299);
        EXPECT_EQ(store->getFloat("GazBas"), 0.5f);
        EXPECT_EQ(store->getString("plaka"), "34 RS 01");
    }
    if (c.expected) {
        // Taken out as an int, so a case can expect only an int here; another type would throw.
        EXPECT_EQ(store->getInt(c.expected->key), std::get<int>(c.expected->value));
    }
    std::vector<fs::path> kept = filesStartingWith("prefs.sqlite.damaged");
    // A journal moved aside with its save has the same beginning of the name. Without this the
    // count below would take it for a second save.
    std::erase_if(kept, [](const fs::path& path) { return path.string().ends_with("-journal"); });
    if (c.gets == PlayerGets::TheirSave || c.gets == PlayerGets::LeftAlone) {
        EXPECT_TRUE(kept.empty());
    } else {
        ASSERT_EQ(kept.size(), 1u);
        // The kept file must be what was found, byte for byte: it is moved aside and not repaired.
        EXPECT_EQ(snapshot(kept[0]), damaged);
        EXPECT_TRUE(capture.contains(save_.string() + " is damaged"));
        EXPECT_TRUE(capture.contains(kept[0].string()));
    }

    // A key in the half a broken order hides: stored a second time if the order were kept.
    store->setInt("Parca99", -1);
    // flush() tells whether everything was stored, so it must fail both for a save that may only
    // be read and for one that is left alone.
    EXPECT_EQ(store->flush(), c.writable);
    store.reset();
    // Checked after a write and a close, because a store that followed the link would change the
    // file outside only then.
    EXPECT_EQ(readFile(places.outside), outsideBytes);
    EXPECT_EQ(fs::status(places.outside).permissions(), fs::perms(0644));
    // A dangling link must not be written through, which would create its target. Asking without
    // following links also finds a link put at that place.
    EXPECT_FALSE(fs::exists(fs::symlink_status(places.nowhere)));
    if (c.gets == PlayerGets::LeftAlone) {
        struct stat after {};
        ASSERT_EQ(::lstat(save_.c_str(), &after), 0);
        EXPECT_EQ(snapshot(save_), damaged);
        // The same bytes are not enough: a file put in its place or a changed mode would also
        // break the promise to leave it as it is.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_TRUE(capture.contains(save_.string() + " is left alone"));
        EXPECT_NE(readProblem.find("is left alone"), std::string::npos) << readProblem;
        return;
    }
    // Nothing was stored, so the checks below, which read the new value back, do not apply.
    if (!c.writable) {
        EXPECT_EQ(snapshot(save_), damaged);
        EXPECT_TRUE(capture.contains("cannot be written"));
        return;
    }
    EXPECT_EQ(open(log)->getInt("Parca99"), -1);
    // Whatever stood here before, be it a link, a directory or a socket, the save is now a plain
    // file.
    EXPECT_EQ(fs::symlink_status(save_).type(), fs::file_type::regular);
    // The full check also compares the order of the keys, which the quicker one skips.
    EXPECT_EQ(queryText(save_, "PRAGMA integrity_check"), "ok");
    // Zero only if no key is stored twice.
    EXPECT_EQ(queryInt(save_, "SELECT count(*) - count(DISTINCT key) FROM prefs"), 0);
}

void flipByte(const fs::path& path, std::size_t offset) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    // Inverting all eight bits gives a different value whatever the byte was, so the damage is
    // real in every save.
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0xff);
    writeFile(path, bytes);
}

void setByte(const fs::path& path, std::size_t offset, char value) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = value;
    writeFile(path, bytes);
}

// SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 0x10 and 0x00 give
// 4096. The casts stop a byte above 0x7f from turning negative before the shift.
std::size_t pageSize(const std::string& bytes) {
    return static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
}

// Raises the key that divides the prefs table's two halves: every key between the old and the
// new divider is then looked for in the wrong half. quick_check does not see it.
void breakKeyOrder(const fs::path& path) {
    std::string bytes = readFile(path);
    // Page 2 is the root of the prefs table, an interior page over the leaves.
    const std::size_t root = pageSize(bytes);
    EXPECT_EQ(bytes[root], 0x02) << "the save has a single leaf";
    // An interior page has a 12-byte header, followed by two-byte cell offsets, high byte first
    // and counted from the start of the page. This takes the first of them, the cell that holds
    // the dividing key.
    const std::size_t cell = root + (static_cast<unsigned char>(bytes[root + 12]) << 8 |
                                     static_cast<unsigned char>(bytes[root + 13]));
    // Child page number, payload size, then the record: its header size, then the key.
    const std::size_t key = cell + 5 + static_cast<unsigned char>(bytes[cell + 5]);
    // Makes sure the offsets above led to a part key before anything is overwritten.
    EXPECT_EQ(bytes.substr(key, 5), "Parca");
    // Replaces the first digit of the part number. 'z' sorts after every digit, so the divider now
    // stands above all the part keys, and those beyond the old divider are looked for in the wrong
    // half.
    bytes[key + 5] = 'z';
    writeFile(path, bytes);
}

// What an earlier build did with a broken key order: the next write of a key in the misread
// half stored it a second time. "Parca99" sorts last of the part keys, so it lies past the
// divider.
void storeAKeyTwice(const fs::path& path) {
    breakKeyOrder(path);
    // The search for the existing row goes to the wrong half and finds none, so there is no
    // conflict and the insert adds a second row with the value 9900.
    runSql(path,
           "INSERT INTO prefs(key, value) VALUES('Parca99', 9900) "
           "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    // The 302 rows of the save and the duplicate. With 302 the update would have found the old row
    // and the case would test nothing.
    ASSERT_EQ(queryInt(path, "SELECT count(*) FROM prefs"), 303);
}

// An interrupted transaction: its journal is beside the save, and the first page was being
// written when the power went, so the header is torn.
void tearHeaderUnderAHotJournal(const fs::path& path) {
    // The transaction runs on a copy outside the data directory, so the connection and its locks
    // never touch the save itself.
    const fs::path source = path.parent_path().parent_path() / "interrupted.sqlite";
    fs::copy_file(path, source);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
    // A one-page cache spills changed pages into the file before the commit, as a large
    // transaction does.
    const std::string sql =
        "PRAGMA cache_size = 1; BEGIN IMMEDIATE; PRAGMA user_version = 1;"
        "UPDATE prefs SET value = printf('%.200c', 'x');";
    // The transaction is left open on purpose. While it is, the file already holds changed pages
    // and the journal beside it holds the old ones, which is the state an interruption leaves.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    fs::copy_file(source, path, fs::copy_options::overwrite_existing);
    // Copied before the rollback below, which would end the transaction and take the journal away.
    // SQLite finds a journal by the save's name with "-journal" added.
    fs::copy_file(source.string() + "-journal", path.string() + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    std::string bytes = readFile(path);
    // Clears the 100-byte database header. Setting user_version changed page 1, so its old content
    // is in the journal, and rolling back brings the header back.
    std::fill_n(bytes.begin(), 100, '\0');
    writeFile(path, bytes);
    // These four bytes begin the header of a SQLite rollback journal. Without them the journal
    // would not be played back and the case would be only a zeroed header.
    ASSERT_EQ(readFile(path.string() + "-journal").substr(0, 4), "\xd9\xd5\x05\xf9");
}

void makeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path field has a fixed size, and the strict comparison leaves room for the closing zero
    // that strcpy writes.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    // Binding is what creates the socket file. The file stays on disk after the descriptor is
    // closed, so the case finds it there.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The cases differ in what can still be rescued. Links, foreign kinds of file and broken pages end
// in a fresh save, a wrong key order still gives up its values, and files the player may not read
// or does not own are not touched.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSaveTest,
    ::testing::Values(
        DamageCase{"RandomBytes",
                   [](const SavePlaces& at) {
                       // A fixed seed gives the same bytes in each run, so a failure can be
                       // repeated.
                       std::mt19937 random(7);
                       std::string bytes(8192, '\0');
                       for (char& byte : bytes) {
                           byte = static_cast<char>(random());
                       }
                       writeFile(at.save, bytes);
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"ZeroedHeader",
                   [](const SavePlaces& at) {
                       std::string bytes = readFile(at.save);
                       // The pages after the header are whole, but with no journal to restore the
                       // header the file cannot be read. Compare HotJournalWithTornHeader, where
                       // the same loss is made good.
                       std::fill_n(bytes.begin(), 100, '\0');
                       writeFile(at.save, bytes);
                   },
                   PlayerGets::AFreshSave},
        DamageCase{
            "TruncatedToHalf",
            [](const SavePlaces& at) { fs::resize_file(at.save, fs::file_size(at.save) / 2); },
            PlayerGets::AFreshSave},
        DamageCase{"BtreePageTypeFlipped",
                   [](const SavePlaces& at) { flipByte(at.save, pageSize(readFile(at.save))); },
                   PlayerGets::AFreshSave},
        DamageCase{"WrongApplicationId",
                   [](const SavePlaces& at) { runSql(at.save, "PRAGMA application_id = 1234"); },
                   PlayerGets::AFreshSave},
        DamageCase{"UnknownSchemaVersion",
                   [](const SavePlaces& at) { runSql(at.save, "PRAGMA user_version = 2"); },
                   PlayerGets::AFreshSave},
        DamageCase{"MissingTable",
                   [](const SavePlaces& at) { runSql(at.save, "DROP TABLE prefs"); },
                   PlayerGets::AFreshSave},
        DamageCase{"SymlinkToAFileOutside",
                   [](const SavePlaces& at) {
                       fs::remove(at.save);
                       // The target is a readable copy of the save, so all values would load if
                       // the link were followed. The expected fresh save shows that it was not.
                       fs::create_symlink(at.outside, at.save);
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"DanglingSymlink",
                   [](const SavePlaces& at) {
                       fs::remove(at.save);
                       fs::create_symlink(at.nowhere, at.save);
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"JournalLinkedOutside",
                   [](const SavePlaces& at) {
                       // Here the save itself is whole. A link where its journal belongs is reason
                       // enough to set it aside, because using the journal would mean touching the
                       // file outside.
                       fs::create_symlink(at.outside, at.save.string() + "-journal");
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"Directory",
                   [](const SavePlaces& at) {
                       fs::remove(at.save);
                       fs::create_directory(at.save);
                       // Makes the directory non-empty, and its name appears in the snapshot, so
                       // the directory kept aside must still hold it.
                       writeFile(at.save / "note", "not a save");
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"Socket",
                   [](const SavePlaces& at) {
                       fs::remove(at.save);
                       makeSocket(at.save);
                   },
                   PlayerGets::AFreshSave},
        DamageCase{"ReadOnlyFile",
                   [](const SavePlaces& at) { fs::permissions(at.save, fs::perms(0444)); },
                   PlayerGets::TheirSave, false},
        DamageCase{"UnreadableFile",
                   [](const SavePlaces& at) { fs::permissions(at.save, fs::perms(0200)); },
                   PlayerGets::LeftAlone, false},
        DamageCase{"AnotherUsersSave",
                   [](const SavePlaces& at) {
                       ASSERT_EQ(::chown(at.save.c_str(), kOtherUser, kOtherUser), 0);
                   },
                   PlayerGets::LeftAlone, false, std::nullopt, true},
        DamageCase{"AnotherUsersUnreadableSaveInADirectoryAnyoneMayWrite",
                   [](const SavePlaces& at) {
                       fs::permissions(at.save, fs::perms(0000));
                       ASSERT_EQ(::chown(at.save.c_str(), kOtherUser, kOtherUser), 0);
                       // In such a directory the game could rename or delete the file although it
                       // belongs to someone else. It must still be left alone.
                       fs::permissions(at.save.parent_path(), fs::perms(0777));
                   },
                   PlayerGets::LeftAlone, false, std::nullopt, true},
        DamageCase{"AnotherUsersJournalBesideTheSave",
                   [](const SavePlaces& at) {
                       const std::string journal = at.save.string() + "-journal";
                       writeFile(journal, "a journal of someone else's");
                       // The save is the player's own; only the journal beside it belongs to
                       // another user, and that alone keeps the game from touching either.
                       ASSERT_EQ(::chown(journal.c_str(), kOtherUser, kOtherUser), 0);
                   },
                   PlayerGets::LeftAlone, false, std::nullopt, true},
        DamageCase{"UnsupportedFormat", [](const SavePlaces& at) { setByte(at.save, 47, 5); },
                   PlayerGets::AFreshSave},
        DamageCase{"ReadOnlyWriteVersion", [](const SavePlaces& at) { setByte(at.save, 18, 3); },
                   PlayerGets::AFreshSave},
        DamageCase{"BrokenKeyOrder", [](const SavePlaces& at) { breakKeyOrder(at.save); },
                   PlayerGets::TheirValuesInANewSave},
        DamageCase{"KeyStoredTwiceKeepsTheLastWritten",
                   [](const SavePlaces& at) { storeAKeyTwice(at.save); },
                   PlayerGets::TheirValuesInANewSave, true, PrefEntry{"Parca99", 9900}},
        DamageCase{"HotJournalWithTornHeader",
                   [](const SavePlaces& at) { tearHeaderUnderAHotJournal(at.save); },
                   PlayerGets::TheirSave, true, PrefEntry{"Parca5", 5}}),
    [](const ::testing::TestParamInfo<DamageCase>& tested) {
        return std::string(tested.param.name);
    });

TEST_F(SqliteSaveTest, StaleJournalMovesWithTheDamagedSave) {
    fs::create_directories(dataDir_);
    writeFile(save_, std::string(4096, 'x'));
    writeFile(save_.string() + "-journal", "stale journal");

    Log log;
    LogCapture capture(log);
    // The store is destroyed again at once. Opening it is enough to move the damaged files.
    open(log);

    EXPECT_FALSE(fs::exists(save_.string() + "-journal"));
    const std::vector<fs::path> journals = filesStartingWith("prefs.sqlite.damaged");
    // The save and its journal, both found by the same beginning of their names.
    ASSERT_EQ(journals.size(), 2u);
    // The journal's name is the save's name with "-journal" added, so the shorter one is the save.
    // The listing comes in no fixed order and cannot tell them apart.
    const fs::path moved =
        journals[0].string().size() < journals[1].string().size() ? journals[0] : journals[1];
    EXPECT_EQ(readFile(moved), std::string(4096, 'x'));
    EXPECT_EQ(readFile(moved.string() + "-journal"), "stale journal");
    const std::vector<LogEntry> errors = capture.errors();
    // Moving two files is reported as one error, and that error names the journal's new place too.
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
    // The second read returns the same zero and must not log again; the count below is for both
    // reads.
    EXPECT_EQ(store->getInt("Parca7"), 0);

    const std::vector<LogEntry> errors = capture.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("Parca7"), std::string::npos) << errors[0].text;
    EXPECT_EQ(store->getInt("Parca299"), 299);
    EXPECT_EQ(store->getFloat("GazBas"), 0.5f);
    // The edited row replaced the old one and still counts as an entry, although it does not read
    // as an int.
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
    // One for each row: no value, a blob, 2^32, which is too large for a 32-bit int, and 1e300,
    // which is beyond the range of a float. They are logged on loading, before any key is read.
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
        // Opened in the child after the fork, because a SQLite connection must not be carried
        // across one.
        PrefStore store(openSqliteBackend(dataDir_.string(), log), log);
        for (int i = 1; i < 1000000; ++i) {
            // Both keys get the same number and go out in one flush, so a half-written save would
            // show as two different values.
            store.setInt("A", i);
            store.setInt("B", i);
            store.flush();
            // Reported only after the flush has returned, so each number the parent reads is one
            // the child has finished saving.
            if (::write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int lastCommitted = 0;
    int reported = 0;
    // Forty reports show that the child is well into its loop. It goes on saving while the parent
    // kills it, so the kill can fall in the middle of a commit.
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
    // If the child had ended by itself, nothing would have been interrupted and the checks below
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";
    ASSERT_GT(lastCommitted, 0);

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_EQ(store->getInt("A"), store->getInt("B"));
    // The child may finish more saves between the last report read here and the kill, so the
    // number can be higher but not lower.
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
        // Uses the backend without a store, because the test needs a batch in a known order: the
        // good row first, then the refused one.
        SqlitePrefBackend backend(dataDir_.string(), log);
        ASSERT_EQ(backend.load().size(), 302u);
        const std::vector<PrefEntry> batch{{"Parca1", 100}, {"Poison", 1}};
        EXPECT_FALSE(backend.commit(batch));
        EXPECT_FALSE(backend.commit(batch));
        // The same failure twice in a row is logged once.
        EXPECT_EQ(capture.errors().size(), 1u);
        // "Parca1" still has the 1 from makeSave and not the 100 of the batch, so the row written
        // before the refusal was taken back.
        EXPECT_EQ(queryInt(save_, "SELECT value FROM prefs WHERE key = 'Parca1'"), 1);

        // Only possible once the failed transaction let go of the file.
        runSql(save_, "DROP TRIGGER refuse");
        EXPECT_TRUE(backend.commit(batch));
        backend.close();
    }
    // A journal still standing here would mean that a transaction was left unfinished.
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
    // The path leads through a plain file, so neither this directory nor anything in it can be
    // created until the file is removed.
    dataDir_ = blocker / "data";
    save_ = dataDir_ / kPrefFileName;

    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_TRUE(store->entries().empty());
    store->setInt("Para", 42);
    store->flush();
    // Opening and the first save may each log something, so the exact number is left open. What
    // matters is that later failures add nothing to it.
    const std::size_t errorsOfTheStreak = capture.errors().size();
    EXPECT_GE(errorsOfTheStreak, 1u);
    store->commit();
    store->flush();
    store->flush();
    EXPECT_EQ(capture.errors().size(), errorsOfTheStreak);
    EXPECT_EQ(store->getInt("Para"), 42);

    fs::remove(blocker);
    // Once the way is free, the pending value goes out without a new write, and the missing
    // directory is created by this save.
    store->flush();
    store.reset();
    EXPECT_EQ(capture.errors().size(), errorsOfTheStreak);
    EXPECT_EQ(open(log)->getInt("Para"), 42);
}

TEST_F(SqliteSaveTest, ReadOnlySaveIsPlayedAndSavedOnceTheFileMayBeWritten) {
    makeSave();
    fs::permissions(save_, fs::perms(0444));
    Log log;
    LogCapture capture(log);
    auto store = open(log);
    EXPECT_EQ(store->getInt("Parca7"), 7);
    store->setInt("Para", 700);
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->saveProblem().find("read-only"), std::string::npos) << store->saveProblem();
    // The newer value replaces the pending 700, and the flush after the mode change must store
    // this one.
    store->setInt("Para", 800);
    EXPECT_FALSE(store->flush());
    const std::size_t errorsOfTheStreak = capture.errors().size();

    fs::permissions(save_, fs::perms(0600));
    // The same store recovers without being reopened, and its problem text is cleared by the
    // success.
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(store->saveProblem().empty());
    store.reset();
    EXPECT_EQ(capture.errors().size(), errorsOfTheStreak);
    auto reopened = open(log);
    EXPECT_EQ(reopened->getInt("Para"), 800);
    // The 302 entries of the save and the new "Para".
    EXPECT_EQ(reopened->entries().size(), 303u);
}

TEST_F(SqliteSaveTest, DataDirectoryIsTheOneItsPathNamesAfterDotDot) {
    Log log;
    // The store is a temporary and is destroyed at the end of this statement, which saves the
    // value before the next store opens.
    open(log)->setInt("Para", 3);
    // "detour" does not exist, so the system itself could not follow this path. It works only
    // because "detour/.." is cancelled out in the text before the directory is used.
    PrefStore store(openSqliteBackend((root_ / "detour" / ".." / "data" / "").string(), log), log);
    EXPECT_EQ(store.getInt("Para"), 3);
    EXPECT_FALSE(fs::exists(root_ / "detour"));
}

// Another process holding the save (`roadside prefs set` while the game commits).
class HeldSaveTest : public SqliteSaveTest {
protected:
    void SetUp() override {
        SqliteSaveTest::SetUp();
        makeSave();
    }
    void TearDown() override {
        // Closing the other connection first ends any transaction it still holds, before the files
        // are removed. Closing a null pointer does nothing, so this also works if it was never
        // opened.
        sqlite3_close(other_);
        SqliteSaveTest::TearDown();
    }
    // The game's store, open before the other process takes the save.
    std::unique_ptr<PrefStore> openWaiting(Log& log, SaveWaiting waiting) {
        // Must come before the exclusive transaction below, which would keep the store from
        // reading the save.
        auto store = std::make_unique<PrefStore>(
            std::make_unique<SqlitePrefBackend>(dataDir_.string(), log, std::move(waiting)), log);
        EXPECT_EQ(sqlite3_open(save_.c_str(), &other_), SQLITE_OK);
        // The change to 70 stays inside the open transaction, and the save stays locked, until
        // release() commits.
        EXPECT_EQ(sqlite3_exec(other_,
                               "BEGIN EXCLUSIVE; UPDATE prefs SET value = 70 WHERE key = 'Parca7'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        return store;
    }
    void release() { sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr); }

    sqlite3* other_ = nullptr;
};

// The commit is let go only once it is seen waiting, so the test never races the clock.
TEST_F(HeldSaveTest, CommitWaitsForTheOtherProcessAndThenStores) {
    std::promise<void> seen;
    // The callback can run many times while the commit waits, but a promise may be set only once
    // and throws the second time. The exchange lets only the first call through.
    std::atomic<bool> told{false};
    Log log;
    LogCapture capture(log);
    // Ten minutes is far longer than the test takes, so the commit cannot give up before release()
    // is called.
    auto store = openWaiting(log, {std::chrono::minutes(10), [&] {
                                       if (!told.exchange(true)) {
                                           seen.set_value();
                                       }
                                   }});
    store->setInt("Para", 9);
    // commit() returns at once. flush() here would block this thread, which is the one that has to
    // release the save.
    store->commit();
    seen.get_future().wait();
    release();
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(capture.errors().empty());
    store.reset();
    Log reread;
    auto reopened = open(reread);
    EXPECT_EQ(reopened->getInt("Para"), 9);
    // The other process's change is kept, because the game writes only the keys it changed and not
    // the whole save it loaded earlier.
    EXPECT_EQ(reopened->getInt("Parca7"), 70);
}

TEST_F(HeldSaveTest, CommitGivesUpAfterItsTimeoutAndStoresAtTheNextCommitPoint) {
    Log log;
    LogCapture capture(log);
    // A short wait and no callback: the save stays locked throughout, so the commit is bound to
    // run out of time.
    auto store = openWaiting(log, {std::chrono::milliseconds(50), {}});
    store->setInt("Para", 9);
    EXPECT_FALSE(store->flush());
    EXPECT_NE(store->saveProblem().find("locked"), std::string::npos) << store->saveProblem();
    release();
    // No value is written again. The key of the failed save was kept and goes out now.
    EXPECT_TRUE(store->flush());
    store.reset();
    Log reread;
    EXPECT_EQ(open(reread)->getInt("Para"), 9);
}

// For the three variables a null pointer means not set, which is different from set but empty. The
// command line is given as an empty string when there is none.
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
            // Keeps a variable that was not set apart from one that was empty, so that TearDown
            // can restore either.
            saved_.emplace_back(value != nullptr ? std::optional<std::string>(value)
                                                 : std::nullopt);
        }
    }

    void TearDown() override {
        // The environment belongs to the whole process, so changes left behind would reach the
        // tests that run after this one. saved_ holds the values in the order of kVariables, and
        // the index joins the two.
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
    // All three variables are set or removed in every case, so nothing from the real environment
    // can decide the result.
    setOrUnset("ROADSIDE_DATA_DIR", c.roadsideDataDir);
    setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
    setOrUnset("HOME", c.home);
    EXPECT_EQ(resolveDataDir(c.commandLine), c.expected);
}

// A directory from the command line or ROADSIDE_DATA_DIR is used as given, while XDG_DATA_HOME and
// HOME get a further part added. Paths are tidied as text: in "/games/./old/../roadside/" the
// "old/.." cancels out and leaves "/games/roadside". A relative path counts in ROADSIDE_DATA_DIR
// but not in XDG_DATA_HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirTest,
    ::testing::Values(
        DataDirCase{"CommandLineFirst", "/cli", "/env", "/xdg", "/home/p", "/cli"},
        DataDirCase{"ThenRoadsideDataDir", "", "/env", "/xdg", "/home/p", "/env"},
        DataDirCase{"ThenXdgDataHome", "", nullptr, "/xdg", "/home/p", "/xdg/roadside"},
        DataDirCase{"EmptyVariableCountsAsUnset", "", "", "/xdg", "/home/p", "/xdg/roadside"},
        DataDirCase{"RelativeXdgDataHomeIsIgnored", "", nullptr, "xdg", "/home/p",
                    "/home/p/.local/share/roadside"},
        DataDirCase{"ThenHome", "", nullptr, nullptr, "/home/p", "/home/p/.local/share/roadside"},
        DataDirCase{"NormalizedLexically", "/games/./old/../roadside/", "/env", "/xdg", "/home/p",
                    "/games/roadside"},
        DataDirCase{"VariablesNormalizedToo", "", "rel//dir/.", nullptr, "/home/p", "rel/dir"}),
    [](const ::testing::TestParamInfo<DataDirCase>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace rs

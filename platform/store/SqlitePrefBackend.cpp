// Save file: the prefs in SQLite, damaged saves moved aside, and where the data directory lives.
#include "platform/store/SqlitePrefBackend.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/log/Log.h"

namespace rs {

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr char kSqliteMagic[] = "SQLite format 3";
constexpr unsigned char kJournalMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// Files SQLite keeps beside a save; they belong to it and move with it.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct QueryResult {
    int code = SQLITE_OK;
    std::string error;
};

// Runs a one-row query (a pragma) and hands its first row to `use`.
template <typename Use>
QueryResult queryOne(sqlite3* db, const char* sql, Use&& use) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement.get());
        if (code == SQLITE_ROW) {
            use(statement.get());
            return {};
        }
        if (code == SQLITE_DONE) {
            return {};
        }
    }
    return {code, sqlite3_errmsg(db)};
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// A stored value as the store holds it, or why it cannot be.
std::optional<PrefValue> columnValue(sqlite3_stmt* statement, int column, const char*& why) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(statement, column);
            if (value < std::numeric_limits<int>::min() ||
                value > std::numeric_limits<int>::max()) {
                why = "its integer is outside the int range";
                return std::nullopt;
            }
            return static_cast<int>(value);
        }
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(statement, column);
            if (std::isfinite(value) && std::abs(value) > FLT_MAX) {
                why = "its number is outside the float range";
                return std::nullopt;
            }
            return static_cast<float>(value);
        }
        case SQLITE_TEXT:
            return columnText(statement, column);
        case SQLITE_NULL:
            why = "it has no value";
            return std::nullopt;
        default:
            why = "its value is binary data";
            return std::nullopt;
    }
}

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || code == SQLITE_CANTOPEN_SYMLINK;
}

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// What stands at a path where a regular file belongs.
std::string kindOf(mode_t mode) {
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    return "not a regular file";
}

// What in the first 100 bytes makes SQLite refuse a file, or open it for reading only; empty
// for a header it reads and writes.
std::string headerFault(int fd) {
    unsigned char header[kHeaderSize];
    if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0) {
        return "it is not an SQLite file";
    }
    const unsigned pageSize = static_cast<unsigned>(header[16]) << 8 | header[17];
    if (pageSize != 1 && (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)) {
        return "its page size " + std::to_string(pageSize) + " is not one SQLite uses";
    }
    if (header[19] < 1 || header[19] > 2) {
        return "its read version " + std::to_string(header[19]) + " is one SQLite cannot read";
    }
    if (header[18] < 1 || header[18] > 2) {
        return "its write version " + std::to_string(header[18]) +
               " lets SQLite open it for reading only";
    }
    const std::uint32_t schemaFormat = static_cast<std::uint32_t>(header[44]) << 24 |
                                       static_cast<std::uint32_t>(header[45]) << 16 |
                                       static_cast<std::uint32_t>(header[46]) << 8 | header[47];
    if (schemaFormat > 4) {
        return "its schema format " + std::to_string(schemaFormat) + " is one SQLite refuses";
    }
    return {};
}

// A journal SQLite will play back into the file it belongs to before reading it.
bool isHotJournal(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    unsigned char magic[sizeof kJournalMagic];
    const bool hot = ::pread(fd, magic, sizeof magic, 0) == static_cast<ssize_t>(sizeof magic) &&
                     std::memcmp(magic, kJournalMagic, sizeof magic) == 0;
    ::close(fd);
    return hot;
}

// Creates the directory and its missing parents owner-only; existing ones keep their modes.
bool makeDirectories(const std::string& dir, std::string& problem) {
    struct stat info;
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return true;
        }
        problem = dir + " is not a directory";
        return false;
    }
    if (errno != ENOENT) {
        problem = dir + ": " + errnoText(errno);
        return false;
    }
    const std::string parent = std::filesystem::path(dir).parent_path().string();
    if (!parent.empty() && parent != dir && !makeDirectories(parent, problem)) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = dir + ": " + errnoText(errno);
        return false;
    }
    return true;
}

// "a/b/../c/" is "a/c": the directories made are the ones the path names, never one a ".."
// later steps out of.
std::string normalizedDir(const std::string& dir) {
    std::filesystem::path normal = std::filesystem::path(dir).lexically_normal();
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal.string();
}

// "user 'ana' (uid 1000)", or the number alone for a uid no account has.
std::string userName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return "user '" + std::string(found->pw_name) + "' (uid " + std::to_string(uid) + ")";
    }
    return "uid " + std::to_string(uid);
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// The save as the game opened it before SQLite does, without following a link: its header is
// read and its mode changed through this descriptor, never through the path.
struct SqlitePrefBackend::SaveFile {
    SaveFile() = default;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    ~SaveFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    int fd = -1;
    mode_t mode = 0;
    // Why it may not be written; empty when it may.
    std::string readOnly;
    // Its header is torn but a journal beside it restores it: judged once SQLite has played the
    // journal back.
    bool judgeAfterRecovery = false;
};

SqlitePrefBackend::SqlitePrefBackend(std::string dataDir, Log& log, SaveWaiting waiting)
    : dataDir_(normalizedDir(dataDir)),
      path_((std::filesystem::path(dataDir_) / kPrefFileName).string()),
      log_(log),
      waiting_(std::move(waiting)) {}

SqlitePrefBackend::~SqlitePrefBackend() {
    disconnect();
}

std::vector<PrefEntry> SqlitePrefBackend::load() {
    // What was read from a damaged save is the player's even while the new save cannot be made.
    if (!ensureOpen()) {
        return salvaged_;
    }
    problem_.clear();
    if (!storeSalvaged()) {
        return salvaged_;
    }
    std::vector<PrefEntry> entries;
    if (hasTable_ && !readRows("SELECT key, value FROM prefs", entries)) {
        log_.error("reading " + path_ + " stopped early: " + lastError());
    }
    return entries;
}

bool SqlitePrefBackend::commit(const std::vector<PrefEntry>& changed) {
    // A read-only save is looked at again at every commit point: the file or its mount may have
    // become writable since.
    if (!readOnly_.empty()) {
        disconnect();
    }
    if (!ensureOpen()) {
        return false;
    }
    if (!readOnly_.empty()) {
        problem_ = path_ + " cannot be written: " + readOnly_;
        return false;
    }
    if (!storeSalvaged() || !store(changed)) {
        return false;
    }
    problem_.clear();
    failing_ = false;
    readOnlyLogged_ = false;
    return true;
}

void SqlitePrefBackend::close() {
    disconnect();
}

bool SqlitePrefBackend::ensureOpen() {
    if (db_ != nullptr) {
        return true;
    }
    std::string problem;
    if (!makeDirectories(dataDir_, problem)) {
        reportFailure("cannot create the data directory: " + problem);
        return false;
    }
    Check check = open();
    if (check.outcome == Outcome::Damaged) {
        if (!moveAside(check.reason)) {
            return false;
        }
        check = open();
    }
    if (check.outcome == Outcome::Refused) {
        reportFailure(path_ + " is left alone: " + check.reason +
                      "; nothing is read from it or saved to it");
        return false;
    }
    if (check.outcome != Outcome::Ready) {
        reportFailure("cannot open " + path_ + ": " + check.reason);
        return false;
    }
    if (!readOnly_.empty() && !readOnlyLogged_) {
        readOnlyLogged_ = true;
        log_.error(path_ + " cannot be written (" + readOnly_ +
                   "); the game plays from it and keeps its progress in memory, and saves it "
                   "once the file can be written");
    }
    return true;
}

SqlitePrefBackend::Check SqlitePrefBackend::open() {
    SaveFile file;
    Check check = examine(file);
    if (check.outcome == Outcome::Ready) {
        check = connect(file);
    }
    return check;
}

// Looks at the path without following links before SQLite sees it: SQLite would write through
// a link, create a file where a dangling one points, or play a journal into a stranger's file.
// What belongs to another user is theirs, even in a directory that lets us rename it (one that
// everyone may write), and even to a game run by root.
SqlitePrefBackend::Check SqlitePrefBackend::examine(SaveFile& file) {
    const uid_t us = ::geteuid();
    for (const char* suffix : kSidecarSuffixes) {
        struct stat sidecar;
        if (::lstat((path_ + suffix).c_str(), &sidecar) != 0) {
            continue;
        }
        const std::string beside = std::string("the ") + kPrefFileName + suffix + " beside it";
        if (sidecar.st_uid != us) {
            return {Outcome::Refused, beside + " belongs to " + userName(sidecar.st_uid)};
        }
        if (!S_ISREG(sidecar.st_mode)) {
            return {Outcome::Damaged, beside + " is " + kindOf(sidecar.st_mode)};
        }
    }
    struct stat info;
    if (::lstat(path_.c_str(), &info) == 0 && info.st_uid != us) {
        return {Outcome::Refused, "it belongs to " + userName(info.st_uid) + ", not to " +
                                      userName(us) + ", who runs roadside"};
    }
    if (::lstat(path_.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return {Outcome::Failed, errnoText(errno)};
        }
        // O_EXCL: whatever appeared at the path meanwhile is left alone.
        file.fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file.fd < 0) {
            return {Outcome::Failed, errnoText(errno)};
        }
        file.mode = S_IFREG | 0600;
        return {Outcome::Ready, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Outcome::Damaged, "it is " + kindOf(info.st_mode)};
    }
    // The owner's permission bits decide, even for a game run by root. Permissions are a
    // choice someone made, not damage: the file keeps them.
    if ((info.st_mode & S_IRUSR) == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return {Outcome::Refused,
                std::string("its permissions (mode ") + mode + ") let its owner not read it"};
    }
    file.fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        file.readOnly = errnoText(errno);
        file.fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file.fd < 0 && errno == EACCES) {
            return {Outcome::Refused, "it cannot be read: " + errnoText(errno)};
        }
    }
    if (file.fd < 0 && errno == ELOOP) {
        return {Outcome::Damaged, "it is a symbolic link"};
    }
    if (file.fd < 0) {
        return {Outcome::Failed, errnoText(errno)};
    }
    if (::fstat(file.fd, &info) != 0) {
        return {Outcome::Failed, errnoText(errno)};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Outcome::Damaged, "it is " + kindOf(info.st_mode)};
    }
    file.mode = info.st_mode;
    if ((info.st_mode & S_IWUSR) == 0 && file.readOnly.empty()) {
        file.readOnly = "it is marked read-only";
    }
    if (info.st_size > 0) {
        if (const std::string fault = headerFault(file.fd); !fault.empty()) {
            if (!isHotJournal(path_ + "-journal")) {
                return {Outcome::Damaged, fault};
            }
            file.judgeAfterRecovery = true;
        }
    }
    return {Outcome::Ready, {}};
}

SqlitePrefBackend::Check SqlitePrefBackend::connect(SaveFile& file) {
    const int access = file.readOnly.empty() ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path_.c_str(), &db_, access | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        Check failed = failure();
        disconnect();
        return failed;
    }
    sqlite3_busy_handler(db_, &SqlitePrefBackend::onBusy, this);
    Check check = inspect(file);
    if (check.outcome != Outcome::Ready) {
        disconnect();
        return check;
    }
    readOnly_ = file.readOnly;
    return check;
}

SqlitePrefBackend::Check SqlitePrefBackend::inspect(SaveFile& file) {
    if (!exec("PRAGMA synchronous=FULL") || !exec("BEGIN")) {
        return failure();
    }
    // The first read plays a hot journal back, so what is judged below is the file as the
    // interrupted transaction found it.
    sqlite3_int64 pages = 0;
    const QueryResult counted = queryOne(
        db_, "PRAGMA page_count", [&](sqlite3_stmt* row) { pages = sqlite3_column_int64(row, 0); });
    if (counted.code != SQLITE_OK) {
        return classify(counted.code, counted.error);
    }
    if (file.judgeAfterRecovery) {
        if (std::string fault = headerFault(file.fd); !fault.empty()) {
            return {Outcome::Damaged, std::move(fault)};
        }
    }
    if (pages > 0) {
        Check contents = checkContents();
        if (contents.outcome != Outcome::Ready) {
            return contents;
        }
    }
    if (!exec("COMMIT")) {
        return failure();
    }
    hasTable_ = pages > 0;
    if (!file.readOnly.empty()) {
        return {Outcome::Ready, {}};
    }

    // A rollback journal keeps the save a single file between runs; a committed transaction
    // still survives a power cut with synchronous=FULL.
    std::string mode;
    const QueryResult switched = queryOne(db_, "PRAGMA journal_mode=DELETE",
                                          [&](sqlite3_stmt* row) { mode = columnText(row, 0); });
    if (switched.code != SQLITE_OK) {
        return classify(switched.code, switched.error);
    }
    if (mode != "delete") {
        return {Outcome::Failed, "the journal stays in " + mode + " mode"};
    }
    if (pages == 0) {
        Check created = createSchema();
        if (created.outcome != Outcome::Ready) {
            return created;
        }
        hasTable_ = true;
    }
    // Only now is the file known to be this game's save. One made by another tool may be
    // readable by others, and it holds the player's data.
    if ((file.mode & 077) != 0) {
        ::fchmod(file.fd, file.mode & 0700);
    }
    if (sqlite3_prepare_v3(db_,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        return failure();
    }
    return {Outcome::Ready, {}};
}

// Runs inside the read transaction of inspect(), so no other process changes the file between
// the checks.
SqlitePrefBackend::Check SqlitePrefBackend::checkContents() {
    sqlite3_int64 applicationId = 0;
    sqlite3_int64 schemaVersion = 0;
    std::string integrity;
    bool hasTable = false;
    const std::pair<const char*, std::function<void(sqlite3_stmt*)>> queries[] = {
        {"PRAGMA application_id",
         [&](sqlite3_stmt* row) { applicationId = sqlite3_column_int64(row, 0); }},
        {"PRAGMA user_version",
         [&](sqlite3_stmt* row) { schemaVersion = sqlite3_column_int64(row, 0); }},
        // The whole check, not quick_check: a key byte flipped on the disk breaks the key order,
        // which only this sees, and a write would then store that key a second time.
        {"PRAGMA integrity_check", [&](sqlite3_stmt* row) { integrity = columnText(row, 0); }},
        {"SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
         [&](sqlite3_stmt*) { hasTable = true; }},
    };
    for (const auto& [sql, use] : queries) {
        const QueryResult result = queryOne(db_, sql, use);
        if (result.code != SQLITE_OK) {
            return classify(result.code, result.error);
        }
    }
    if (applicationId != kPrefApplicationId) {
        return {Outcome::Damaged,
                "its application id " + std::to_string(applicationId) + " is not Roadside's"};
    }
    if (schemaVersion != kPrefSchemaVersion) {
        return {Outcome::Damaged,
                "its schema version " + std::to_string(schemaVersion) + " is unknown"};
    }
    if (!hasTable) {
        return {Outcome::Damaged, "it has no prefs table"};
    }
    if (integrity != "ok") {
        std::replace(integrity.begin(), integrity.end(), '\n', ' ');
        return salvage("integrity_check reports: " + integrity);
    }
    return {Outcome::Ready, {}};
}

// A save that fails the check may still read whole (a flipped byte in a key breaks the order
// and nothing else); when every row reads, the rows go into the new save. A key written while
// the order was broken is there twice: the copy a lookup by key finds is the one every later
// write went to, so it holds the last value written.
SqlitePrefBackend::Check SqlitePrefBackend::salvage(std::string damage) {
    std::vector<PrefEntry> rows;
    if (!readRows("SELECT key, value FROM prefs", rows)) {
        return {Outcome::Damaged, std::move(damage)};
    }
    std::unordered_map<std::string, std::size_t> copies;
    for (const PrefEntry& row : rows) {
        ++copies[row.key];
    }
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &raw, nullptr);
    Statement lookup(raw);
    std::vector<PrefEntry> kept;
    for (PrefEntry& row : rows) {
        std::size_t& left = copies[row.key];
        if (--left > 0) {
            continue;
        }
        sqlite3_bind_text(lookup.get(), 1, row.key.data(), static_cast<int>(row.key.size()),
                          SQLITE_STATIC);
        const char* why = nullptr;
        if (sqlite3_step(lookup.get()) == SQLITE_ROW) {
            if (std::optional<PrefValue> found = columnValue(lookup.get(), 0, why)) {
                row.value = std::move(*found);
            }
        }
        sqlite3_reset(lookup.get());
        kept.push_back(std::move(row));
    }
    salvaged_ = std::move(kept);
    return {Outcome::Damaged, std::move(damage)};
}

// Every row of `sql` (key, value) that holds a usable value; false when the rows stopped early.
bool SqlitePrefBackend::readRows(const char* sql, std::vector<PrefEntry>& rows) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement.get());
    }
    for (; code == SQLITE_ROW; code = sqlite3_step(statement.get())) {
        std::string key = columnText(statement.get(), 0);
        const char* why = nullptr;
        if (std::optional<PrefValue> value = columnValue(statement.get(), 1, why)) {
            rows.push_back({std::move(key), std::move(*value)});
        } else {
            log_.error("pref \"" + key + "\" in " + path_ + " is skipped: " + why);
        }
    }
    return code == SQLITE_DONE;
}

SqlitePrefBackend::Check SqlitePrefBackend::createSchema() {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id = " +
        std::to_string(kPrefApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kPrefSchemaVersion) +
        ";"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "COMMIT;";
    if (!exec(sql.c_str())) {
        const Check failed = failure();
        if (sqlite3_get_autocommit(db_) == 0) {
            exec("ROLLBACK");
        }
        return failed;
    }
    return {Outcome::Ready, {}};
}

bool SqlitePrefBackend::store(const std::vector<PrefEntry>& entries) {
    auto abandon = [&](const std::string& error) {
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (sqlite3_get_autocommit(db_) == 0) {
            exec("ROLLBACK");
        }
        reportFailure("cannot save to " + path_ + ": " + error);
        return false;
    };
    if (!exec("BEGIN IMMEDIATE")) {
        return abandon(lastError());
    }
    for (const PrefEntry& entry : entries) {
        sqlite3_bind_text(upsert_, 1, entry.key.data(), static_cast<int>(entry.key.size()),
                          SQLITE_STATIC);
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>) {
                    sqlite3_bind_int(upsert_, 2, value);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_double(upsert_, 2, static_cast<double>(value));
                } else {
                    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()),
                                      SQLITE_STATIC);
                }
            },
            entry.value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            return abandon(lastError());
        }
        sqlite3_reset(upsert_);
    }
    // The bound keys point into `entries`, which the caller frees after this returns.
    sqlite3_clear_bindings(upsert_);
    if (!exec("COMMIT")) {
        return abandon(lastError());
    }
    return true;
}

// What was read from a damaged save goes into the new one before anything else; false while it
// cannot be stored.
bool SqlitePrefBackend::storeSalvaged() {
    if (salvaged_.empty()) {
        return true;
    }
    if (!store(salvaged_)) {
        return false;
    }
    salvaged_.clear();
    return true;
}

// The damaged save and the files beside it are renamed, never followed: a link is kept as the
// link it is.
bool SqlitePrefBackend::moveAside(const std::string& reason) {
    const std::string base = path_ + ".damaged-" + timestamp();
    auto taken = [](const std::string& name) {
        if (pathExists(name)) {
            return true;
        }
        for (const char* suffix : kSidecarSuffixes) {
            if (pathExists(name + suffix)) {
                return true;
            }
        }
        return false;
    };
    std::string target = base;
    for (int counter = 2; taken(target); ++counter) {
        target = base + "-" + std::to_string(counter);
    }
    std::string moved;
    auto move = [&](const std::string& from, const std::string& to) {
        if (!pathExists(from)) {
            return true;
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return false;
        }
        moved += (moved.empty() ? "" : " and ") + to;
        return true;
    };
    if (!move(path_, target)) {
        reportFailure(path_ + " is damaged (" + reason + ") and cannot be moved to " + target +
                      ": " + errnoText(errno));
        return false;
    }
    for (const char* suffix : kSidecarSuffixes) {
        if (!move(path_ + suffix, target + suffix)) {
            moved += " (" + path_ + suffix + " stays: " + errnoText(errno) + ")";
        }
    }
    const std::string fresh =
        salvaged_.empty()
            ? "started a new save"
            : "carried its " + std::to_string(salvaged_.size()) + " readable prefs into a new save";
    log_.error(path_ + " is damaged (" + reason + "); kept it as " + moved + " and " + fresh);
    return true;
}

void SqlitePrefBackend::disconnect() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    hasTable_ = false;
    readOnly_.clear();
}

bool SqlitePrefBackend::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqlitePrefBackend::Check SqlitePrefBackend::classify(int code, std::string error) {
    return {isDamage(code) ? Outcome::Damaged : Outcome::Failed, std::move(error)};
}

SqlitePrefBackend::Check SqlitePrefBackend::failure() const {
    return classify(db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN, lastError());
}

std::string SqlitePrefBackend::lastError() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "no connection";
}

int SqlitePrefBackend::onBusy(void* self, int attempt) {
    auto& backend = *static_cast<SqlitePrefBackend*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        backend.busySince_ = now;
    }
    if (now - backend.busySince_ >= backend.waiting_.timeout) {
        return 0;
    }
    if (backend.waiting_.waiting) {
        backend.waiting_.waiting();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}

void SqlitePrefBackend::reportFailure(const std::string& text) {
    problem_ = text;
    if (failing_) {
        return;
    }
    failing_ = true;
    log_.error(text);
}

std::unique_ptr<PrefBackend> openSqliteBackend(const std::string& dataDir, Log& log) {
    return std::make_unique<SqlitePrefBackend>(dataDir, log);
}

std::string resolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) {
        return normalizedDir(fromCommandLine);
    }
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    if (std::string dir = env("ROADSIDE_DATA_DIR"); !dir.empty()) {
        return normalizedDir(dir);
    }
    // The XDG rules call a relative XDG_DATA_HOME invalid: it is ignored.
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return normalizedDir(xdg + "/roadside");
    }
    std::string home = env("HOME");
    if (home.empty()) {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            home = found->pw_dir;
        }
    }
    return normalizedDir(home + "/.local/share/roadside");
}

}  // namespace rs

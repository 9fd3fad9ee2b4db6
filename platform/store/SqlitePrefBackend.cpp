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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/log/Log.h"

namespace rs {

namespace {

// `roadside prefs` in another process may hold the file for a moment.
constexpr int kBusyTimeoutMs = 2000;
constexpr std::size_t kHeaderSize = 100;
constexpr char kSqliteMagic[] = "SQLite format 3";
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

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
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

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

SqlitePrefBackend::SqlitePrefBackend(std::string dataDir, Log& log)
    : dataDir_(std::move(dataDir)),
      path_((std::filesystem::path(dataDir_) / kPrefFileName).string()),
      log_(log) {}

SqlitePrefBackend::~SqlitePrefBackend() {
    disconnect();
}

std::vector<PrefEntry> SqlitePrefBackend::load() {
    std::vector<PrefEntry> entries;
    if (!ensureOpen()) {
        return entries;
    }
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &raw, nullptr);
    Statement rows(raw);
    if (code == SQLITE_OK) {
        code = sqlite3_step(rows.get());
    }
    auto skip = [&](const std::string& key, const char* why) {
        log_.error("pref \"" + key + "\" in " + path_ + " is skipped: " + why);
    };
    for (; code == SQLITE_ROW; code = sqlite3_step(rows.get())) {
        std::string key = columnText(rows.get(), 0);
        switch (sqlite3_column_type(rows.get(), 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
                if (value < std::numeric_limits<int>::min() ||
                    value > std::numeric_limits<int>::max()) {
                    skip(key, "its integer is outside the int range");
                } else {
                    entries.push_back({std::move(key), static_cast<int>(value)});
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(rows.get(), 1);
                if (std::isfinite(value) && std::abs(value) > FLT_MAX) {
                    skip(key, "its number is outside the float range");
                } else {
                    entries.push_back({std::move(key), static_cast<float>(value)});
                }
                break;
            }
            case SQLITE_TEXT:
                entries.push_back({key, columnText(rows.get(), 1)});
                break;
            case SQLITE_NULL:
                skip(key, "it has no value");
                break;
            default:
                skip(key, "its value is binary data");
                break;
        }
    }
    if (code != SQLITE_DONE) {
        log_.error("reading " + path_ + " stopped early: " + lastError());
    }
    return entries;
}

bool SqlitePrefBackend::commit(const std::vector<PrefEntry>& changed) {
    if (!ensureOpen()) {
        return false;
    }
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
    for (const PrefEntry& entry : changed) {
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
    // The bound keys point into `changed`, which the caller frees after this returns.
    sqlite3_clear_bindings(upsert_);
    if (!exec("COMMIT")) {
        return abandon(lastError());
    }
    failing_ = false;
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
    Check check = prepareFile();
    if (check.outcome == Outcome::Ready) {
        check = connect();
    }
    if (check.outcome == Outcome::Damaged) {
        if (!moveAside(check.reason)) {
            return false;
        }
        check = prepareFile();
        if (check.outcome == Outcome::Ready) {
            check = connect();
        }
    }
    if (check.outcome != Outcome::Ready) {
        reportFailure("cannot open " + path_ + ": " + check.reason);
        return false;
    }
    return true;
}

SqlitePrefBackend::Check SqlitePrefBackend::prepareFile() {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {Outcome::Failed, errnoText(errno)};
    }
    struct stat info;
    Check check{Outcome::Ready, {}};
    if (::fstat(fd, &info) != 0) {
        check = {Outcome::Failed, errnoText(errno)};
    } else {
        // A save made by another tool may be readable by others; it holds the player's data.
        if ((info.st_mode & 077) != 0) {
            ::fchmod(fd, info.st_mode & 0700);
        }
        // Read before SQLite sees the file: SQLite would play a journal beside it into a file
        // that is not a save at all.
        if (info.st_size > 0) {
            char header[kHeaderSize];
            const ssize_t got = ::pread(fd, header, sizeof header, 0);
            if (got != static_cast<ssize_t>(sizeof header) ||
                std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0) {
                check = {Outcome::Damaged, "it is not an SQLite file"};
            }
        }
    }
    ::close(fd);
    return check;
}

SqlitePrefBackend::Check SqlitePrefBackend::connect() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Check failed = failure();
        disconnect();
        return failed;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    Check check = inspect();
    if (check.outcome != Outcome::Ready) {
        disconnect();
    }
    return check;
}

SqlitePrefBackend::Check SqlitePrefBackend::inspect() {
    if (!exec("PRAGMA synchronous=FULL") || !exec("BEGIN")) {
        return failure();
    }
    sqlite3_int64 pages = 0;
    const QueryResult counted = queryOne(
        db_, "PRAGMA page_count", [&](sqlite3_stmt* row) { pages = sqlite3_column_int64(row, 0); });
    if (counted.code != SQLITE_OK) {
        return classify(counted.code, counted.error);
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
        {"PRAGMA quick_check", [&](sqlite3_stmt* row) { integrity = columnText(row, 0); }},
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
    if (integrity != "ok") {
        std::replace(integrity.begin(), integrity.end(), '\n', ' ');
        return {Outcome::Damaged, "quick_check reports: " + integrity};
    }
    if (!hasTable) {
        return {Outcome::Damaged, "it has no prefs table"};
    }
    return {Outcome::Ready, {}};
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
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        reportFailure(path_ + " is damaged (" + reason + ") and cannot be moved to " + target +
                      ": " + errnoText(errno));
        return false;
    }
    std::string moved = target;
    for (const char* suffix : kSidecarSuffixes) {
        const std::string from = path_ + suffix;
        if (!pathExists(from)) {
            continue;
        }
        if (::rename(from.c_str(), (target + suffix).c_str()) == 0) {
            moved += " and " + target + suffix;
        } else {
            moved += " (" + from + " stays: " + errnoText(errno) + ")";
        }
    }
    log_.error(path_ + " is damaged (" + reason + "); kept it as " + moved +
               " and started a new save");
    return true;
}

void SqlitePrefBackend::disconnect() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePrefBackend::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqlitePrefBackend::Check SqlitePrefBackend::classify(int code, std::string error) {
    return {isDamage(code) ? Outcome::Damaged : Outcome::Failed, std::move(error)};
}

SqlitePrefBackend::Check SqlitePrefBackend::failure() const {
    return classify(db_ != nullptr ? sqlite3_errcode(db_) : SQLITE_CANTOPEN, lastError());
}

std::string SqlitePrefBackend::lastError() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : "no connection";
}

void SqlitePrefBackend::reportFailure(const std::string& text) {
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
        return fromCommandLine;
    }
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    if (std::string dir = env("ROADSIDE_DATA_DIR"); !dir.empty()) {
        return dir;
    }
    // The XDG rules call a relative XDG_DATA_HOME invalid: it is ignored.
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return xdg + "/roadside";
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
    return home + "/.local/share/roadside";
}

}  // namespace rs

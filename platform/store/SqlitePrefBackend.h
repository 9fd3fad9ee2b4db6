// Save file: the prefs in one SQLite file of the data directory, moved aside when damaged.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rs {

inline constexpr const char* kPrefFileName = "prefs.sqlite";
// Marks the file as ours ("RDSD"), so a stranger's SQLite file is never read as a save.
inline constexpr std::int32_t kPrefApplicationId = 0x52445344;
inline constexpr int kPrefSchemaVersion = 1;

// How long a commit waits for another process that holds the save (`roadside prefs set` while
// the game commits, or the other way round), and whom it tells each time it finds the save held
// and waits a little more.
struct SaveWaiting {
    std::chrono::milliseconds timeout{5000};
    std::function<void()> waiting;
};

// Nothing outside the data directory is ever opened, created or changed: the save's path is
// opened without following links, and anything there that is not a regular file is damage,
// moved aside itself. A save the game may read but not write (a read-only file or mount) is
// still the player's save: it is read, and writing is retried at each commit. What belongs to
// another user (the save or a file beside it), or a save whose permissions let no one read it,
// is not damage and not ours to change: it is left as it is, under its name and with its mode,
// nothing is read from it or written to it, and the game plays from memory.
class SqlitePrefBackend final : public PrefBackend {
public:
    SqlitePrefBackend(std::string dataDir, Log& log, SaveWaiting waiting = {});
    ~SqlitePrefBackend() override;
    SqlitePrefBackend(const SqlitePrefBackend&) = delete;
    SqlitePrefBackend& operator=(const SqlitePrefBackend&) = delete;

    std::vector<PrefEntry> load() override;
    bool commit(const std::vector<PrefEntry>& changed) override;
    void close() override;
    std::string problem() const override { return problem_; }

private:
    // Refused: another user's, or unreadable by its permissions; left alone.
    enum class Outcome { Ready, Damaged, Refused, Failed };
    struct Check {
        Outcome outcome;
        std::string reason;
    };
    struct SaveFile;

    bool ensureOpen();
    Check open();
    Check examine(SaveFile& file);
    Check connect(SaveFile& file);
    Check inspect(SaveFile& file);
    Check checkContents();
    Check salvage(std::string damage);
    Check createSchema();
    bool readRows(const char* sql, std::vector<PrefEntry>& rows);
    bool store(const std::vector<PrefEntry>& entries);
    bool storeSalvaged();
    bool moveAside(const std::string& reason);
    void disconnect();
    bool exec(const char* sql);
    // A corrupt or foreign file is damage; anything else (busy, I/O, read-only) is worth a retry.
    static Check classify(int code, std::string error);
    Check failure() const;
    std::string lastError() const;
    // A failing streak (no directory, read-only, disk full) is logged once, until a commit works.
    void reportFailure(const std::string& text);
    static int onBusy(void* self, int attempt);

    std::string dataDir_;
    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool hasTable_ = false;
    // Why the open file may not be written; empty when it may.
    std::string readOnly_;
    bool readOnlyLogged_ = false;
    // What could be read from a damaged save, carried into the new one.
    std::vector<PrefEntry> salvaged_;
    std::string problem_;
    bool failing_ = false;
    SaveWaiting waiting_;
    std::chrono::steady_clock::time_point busySince_;
};

}  // namespace rs

// Persistent key-value store: every key served from memory, persisted off the frame thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rs {

class Log;

using PrefValue = std::variant<int, float, std::string>;

// The word for each kind of value, indexed like PrefValue's alternatives.
inline constexpr std::array<const char*, 3> kPrefTypeNames{"int", "float", "text"};

struct PrefEntry {
    std::string key;
    PrefValue value;
};

// Where the store's contents live between runs. Called only from the store's writer thread
// (and once from the constructor, before the game starts), never from the frame thread.
class PrefBackend {
public:
    virtual ~PrefBackend() = default;
    // Every stored key. A damaged save is dealt with here (moved aside, logged) and reads empty.
    virtual std::vector<PrefEntry> load() = 0;
    // Stores the changed keys in one transaction; false when nothing was stored (disk full,
    // read-only); the previous contents then stay intact.
    virtual bool commit(const std::vector<PrefEntry>& changed) = 0;
    // Releases the storage after the last commit (a clean quit leaves a single file).
    virtual void close() {}
    // After load(): why the saved values could not be read (empty when they were, or there were
    // none). After a commit that returned false: why nothing was stored.
    virtual std::string problem() const { return {}; }
};

class PrefStore {
public:
    PrefStore(std::unique_ptr<PrefBackend> backend, Log& log);
    // Commits what is pending and waits for it, as a quit does.
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key never written reads 0, 0.0 or the empty text; so does a key stored with another
    // type (an edited save), with one error entry for that key.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;

    // Writing the value a key already holds changes nothing and leaves nothing to save. A float
    // that is NaN or infinite is refused: the key keeps its value, with one error entry for the
    // key. A saved float that is no finite number reads as missing.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Every key and value, sorted by key.
    std::vector<PrefEntry> entries() const;

    // Why the saved values could not be read at start, so that the game runs from the
    // first-launch state; empty when they were read or there were none.
    const std::string& readProblem() const;
    // Why the last commit stored nothing; empty once one has stored the keys.
    std::string saveProblem() const;

    // Called by the frame loop at its idle point with the unscaled clock: hands the changed
    // keys to the writer about one second after the first unsaved write.
    void idle(double nowSeconds);
    // Hands the changed keys to the writer at once without waiting (a scene change).
    void commit();
    // Hands the changed keys over and waits until the writer has stored them (a quit); false
    // when they could not be stored (they stay in memory and are retried at the next commit).
    bool flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The store's file in a data directory, the directory created owner-only when missing.
std::unique_ptr<PrefBackend> openSqliteBackend(const std::string& dataDir, Log& log);

// The data directory: the given one, else ROADSIDE_DATA_DIR, else $XDG_DATA_HOME/roadside,
// else ~/.local/share/roadside.
std::string resolveDataDir(const std::string& fromCommandLine);

}  // namespace rs

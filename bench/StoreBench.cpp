// Store speed: PrefStore reads and writes against a bare unordered_map doing the same work, the
// two in alternating blocks of one run, and what opening a save on disk costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/Verdicts.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/store/PrefStore.h"
#include "platform/store/SqlitePrefBackend.h"

namespace {

// Keys as the game code passes them: string_view constants.
constexpr std::array<std::string_view, 4> kIntKeys{"Para", "SeciliArac", "Egzoz03", "Guneslik14"};
constexpr std::array<std::string_view, 4> kFloatKeys{"GazBas", "SesSeviyesi", "Kilometre",
                                                     "EnIyiSure"};
constexpr std::array<std::string_view, 4> kTextKeys{"plaka", "OyuncuAdi", "Dil", "SonPlaka"};

constexpr const char* kPartNames[] = {"Egzoz",  "Jant", "Spoiler", "OnTampon",
                                      "Tampon", "Far",  "Kaput",   "Guneslik"};
constexpr const char* kOtherInts[] = {"Para",      "SeciliArac", "Seviye",   "ToplamYaris",
                                      "Kazanilan", "Kaybedilen", "Vites",    "KameraModu",
                                      "Grafik",    "Golge",      "Titresim", "AracSayisi",
                                      "SonBolum",  "Reklam",     "IlkAcilis"};
constexpr const char* kOtherFloats[] = {"GazBas",     "SesSeviyesi", "MuzikSeviyesi", "Hassasiyet",
                                        "Kilometre",  "EnIyiSure",   "Parlaklik",     "FrenGucu",
                                        "Direksiyon", "YakitSeviye"};

// The ~150 keys of a player's save: money, chosen car, settings, the plate and 120 part keys.
std::vector<rs::PrefEntry> gameSave() {
    std::vector<rs::PrefEntry> save;
    for (const char* part : kPartNames) {
        for (int number = 1; number <= 15; ++number) {
            char key[32];
            std::snprintf(key, sizeof key, "%s%02d", part, number);
            save.push_back({key, number % 3});
        }
    }
    for (const char* key : kOtherInts) {
        save.push_back({key, 1000});
    }
    for (const char* key : kOtherFloats) {
        save.push_back({key, 0.75f});
    }
    for (std::string_view key : kTextKeys) {
        save.push_back({std::string(key), std::string("34 RS 1903")});
    }
    return save;
}

void set(rs::PrefStore& prefs, const std::string& key, int value) {
    prefs.setInt(key, value);
}

void set(rs::PrefStore& prefs, const std::string& key, float value) {
    prefs.setFloat(key, value);
}

void set(rs::PrefStore& prefs, const std::string& key, const std::string& value) {
    prefs.setString(key, value);
}

rs::Log& benchLog() {
    static rs::Log log;
    return log;
}

rs::PrefStore& store() {
    static rs::PrefStore prefs(std::make_unique<rs::MemoryPrefBackend>(gameSave()), benchLog());
    return prefs;
}

// Every key of the save in each bare map, as in the store: a map of the four text keys alone
// would be scanned without hashing by libstdc++ and measure something else.
template <typename T>
std::unordered_map<std::string, T> bareMap() {
    std::unordered_map<std::string, T> map;
    for (const rs::PrefEntry& entry : gameSave()) {
        const T* value = std::get_if<T>(&entry.value);
        map.emplace(entry.key, value != nullptr ? *value : T{});
    }
    return map;
}

// The bare map is given ready-made std::string keys, so it never builds one per lookup: the
// strictest baseline, where the store's string_view lookup must win back what the map saves.
template <std::size_t N>
std::array<std::string, N> ownedKeys(const std::array<std::string_view, N>& keys) {
    std::array<std::string, N> owned;
    for (std::size_t i = 0; i < N; ++i) {
        owned[i] = std::string(keys[i]);
    }
    return owned;
}

template <typename T, typename Map, typename Key>
T findOrEmpty(const Map& map, const Key& key) {
    auto it = map.find(key);
    return it != map.end() ? it->second : T{};
}

// One side of a comparison: `count` operations of one kind, as a block to time.
using Block = std::function<void(long count)>;

// Reads of `keys` in turn through `read`, one of the store's getters.
template <std::size_t N, typename Read>
Block storeRead(const std::array<std::string_view, N>& keys, Read read) {
    return [&keys, read](long count) {
        const rs::PrefStore& prefs = store();
        for (long i = 0; i < count; ++i) {
            auto value = read(prefs, keys[static_cast<size_t>(i) % N]);
            benchmark::DoNotOptimize(value);
        }
    };
}

Block storeWriteFloat() {
    return [](long count) {
        rs::PrefStore& prefs = store();
        float value = 0.0f;
        for (long i = 0; i < count; ++i) {
            prefs.setFloat(kFloatKeys[static_cast<size_t>(i) % kFloatKeys.size()], value);
            value += 0.25f;
        }
        benchmark::DoNotOptimize(prefs.getFloat(kFloatKeys[0]));
    };
}

template <typename T, std::size_t N>
Block bareRead(const std::array<std::string_view, N>& names) {
    auto map = std::make_shared<const std::unordered_map<std::string, T>>(bareMap<T>());
    auto keys = std::make_shared<const std::array<std::string, N>>(ownedKeys(names));
    return [map, keys](long count) {
        for (long i = 0; i < count; ++i) {
            T value = findOrEmpty<T>(*map, (*keys)[static_cast<size_t>(i) % N]);
            benchmark::DoNotOptimize(value);
        }
    };
}

Block bareWriteFloat() {
    auto map = std::make_shared<std::unordered_map<std::string, float>>(bareMap<float>());
    auto keys =
        std::make_shared<const std::array<std::string, kFloatKeys.size()>>(ownedKeys(kFloatKeys));
    return [map, keys](long count) {
        float value = 0.0f;
        for (long i = 0; i < count; ++i) {
            (*map)[(*keys)[static_cast<size_t>(i) % keys->size()]] = value;
            value += 0.25f;
        }
        benchmark::DoNotOptimize(*map);
    };
}

// The store and the bare map doing the same operations, in alternating blocks of 20 000, so a
// machine shared with other work slows both alike: the median of the blocks' ratios (store time
// over map time) and the nanoseconds of one operation on each side.
void storeAgainstMap(benchmark::State& state, const Block& store, const Block& map) {
    constexpr long operations = 20000;
    constexpr int blocks = 20;
    for (auto _ : state) {
        rs::bench::Interleaved timed = rs::bench::interleave(
            blocks, [&] { store(operations); }, [&] { map(operations); });
        state.SetIterationTime(timed.firstSeconds);
        state.counters["ratio"] = timed.ratio;
        state.counters["store_ns"] = timed.firstSeconds * 1e9 / (blocks * operations);
        state.counters["map_ns"] = timed.secondSeconds * 1e9 / (blocks * operations);
    }
}

// A save of 300 keys on disk (a player's ~150 and as many again), written once through the
// store as the game writes it.
const std::string& saveDir() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "roadside-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return std::string();
        }
        rs::PrefStore prefs(rs::openSqliteBackend(pattern, benchLog()), benchLog());
        for (const rs::PrefEntry& entry : gameSave()) {
            std::visit([&](const auto& value) { set(prefs, entry.key, value); }, entry.value);
            std::visit([&](const auto& value) { set(prefs, entry.key + "Yedek", value); },
                       entry.value);
        }
        return pattern;
    }();
    return dir;
}

// Opening the save as the game does at start: every check, then every key read.
void openSave(benchmark::State& state) {
    for (auto _ : state) {
        rs::SqlitePrefBackend backend(saveDir(), benchLog());
        std::vector<rs::PrefEntry> entries = backend.load();
        benchmark::DoNotOptimize(entries);
    }
}

// The whole-file check alone, on an open connection, next to the quick one it replaced.
void runCheck(benchmark::State& state, const char* pragma) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((saveDir() + "/" + rs::kPrefFileName).c_str(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &check, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(check) != SQLITE_ROW) {
            state.SkipWithError("the check did not run");
        }
        benchmark::DoNotOptimize(sqlite3_column_text(check, 0));
        sqlite3_reset(check);
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
}

void integrityCheck(benchmark::State& state) {
    runCheck(state, "PRAGMA integrity_check");
}

void quickCheck(benchmark::State& state) {
    runCheck(state, "PRAGMA quick_check");
}

// The store's verdicts: each kind of operation against the bare map.
constexpr std::array<const char*, 4> kCompared{"ReadInt", "ReadFloat", "WriteFloat", "ReadText"};

void judge(const rs::bench::Verdicts& runs, std::FILE* out) {
    for (const char* kind : kCompared) {
        std::string name = std::string("StoreAgainstBareMap/") + kind;
        if (auto ratio = runs.median(name, "ratio")) {
            std::fprintf(out,
                         "store %s: %.2fx a bare map's time (median of the runs' medians of 20 "
                         "alternating blocks), %.1f ns against %.1f ns\n",
                         kind, *ratio, runs.median(name, "store_ns").value_or(0),
                         runs.median(name, "map_ns").value_or(0));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::array<std::pair<Block, Block>, kCompared.size()> pairs{{
        {storeRead(kIntKeys,
                   [](const rs::PrefStore& p, std::string_view k) { return p.getInt(k); }),
         bareRead<int>(kIntKeys)},
        {storeRead(kFloatKeys,
                   [](const rs::PrefStore& p, std::string_view k) { return p.getFloat(k); }),
         bareRead<float>(kFloatKeys)},
        {storeWriteFloat(), bareWriteFloat()},
        {storeRead(kTextKeys,
                   [](const rs::PrefStore& p, std::string_view k) { return p.getString(k); }),
         bareRead<std::string>(kTextKeys)},
    }};
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto& [store, map] = pairs[i];
        benchmark::RegisterBenchmark(
            (std::string("StoreAgainstBareMap/") + kCompared[i]).c_str(),
            [store, map](benchmark::State& state) { storeAgainstMap(state, store, map); })
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(9);
    }
    benchmark::RegisterBenchmark("SaveFile/Open300Keys", openSave)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaveFile/IntegrityCheck300Keys", integrityCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaveFile/QuickCheck300Keys", quickCheck)
        ->Unit(benchmark::kMicrosecond);
    int status = rs::bench::runBenchmarks(argc, argv, judge);
    if (!saveDir().empty()) {
        std::filesystem::remove_all(saveDir());
    }
    return status;
}

// Store speed: PrefStore reads and writes next to a bare unordered_map doing the same work, and
// what opening a save on disk costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

void storeReadInt(benchmark::State& state) {
    const rs::PrefStore& prefs = store();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.getInt(kIntKeys[i++ % kIntKeys.size()]));
    }
}

void storeReadFloat(benchmark::State& state) {
    const rs::PrefStore& prefs = store();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefs.getFloat(kFloatKeys[i++ % kFloatKeys.size()]));
    }
}

void storeWriteFloat(benchmark::State& state) {
    rs::PrefStore& prefs = store();
    std::size_t i = 0;
    float value = 0.0f;
    for (auto _ : state) {
        prefs.setFloat(kFloatKeys[i++ % kFloatKeys.size()], value);
        value += 0.25f;
    }
    benchmark::DoNotOptimize(prefs.getFloat(kFloatKeys[0]));
}

void storeReadText(benchmark::State& state) {
    const rs::PrefStore& prefs = store();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = prefs.getString(kTextKeys[i++ % kTextKeys.size()]);
        benchmark::DoNotOptimize(text);
    }
}

void bareReadInt(benchmark::State& state) {
    const auto map = bareMap<int>();
    const auto keys = ownedKeys(kIntKeys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findOrEmpty<int>(map, keys[i++ % keys.size()]));
    }
}

void bareReadFloat(benchmark::State& state) {
    const auto map = bareMap<float>();
    const auto keys = ownedKeys(kFloatKeys);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findOrEmpty<float>(map, keys[i++ % keys.size()]));
    }
}

void bareWriteFloat(benchmark::State& state) {
    auto map = bareMap<float>();
    const auto keys = ownedKeys(kFloatKeys);
    std::size_t i = 0;
    float value = 0.0f;
    for (auto _ : state) {
        map[keys[i++ % keys.size()]] = value;
        value += 0.25f;
    }
    benchmark::DoNotOptimize(map);
}

void bareReadText(benchmark::State& state) {
    const auto map = bareMap<std::string>();
    const auto keys = ownedKeys(kTextKeys);
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text = findOrEmpty<std::string>(map, keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(text);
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("PrefStore/ReadInt", storeReadInt);
    benchmark::RegisterBenchmark("PrefStore/ReadFloat", storeReadFloat);
    benchmark::RegisterBenchmark("PrefStore/WriteFloat", storeWriteFloat);
    benchmark::RegisterBenchmark("PrefStore/ReadText", storeReadText);
    benchmark::RegisterBenchmark("BareMap/ReadInt", bareReadInt);
    benchmark::RegisterBenchmark("BareMap/ReadFloat", bareReadFloat);
    benchmark::RegisterBenchmark("BareMap/WriteFloat", bareWriteFloat);
    benchmark::RegisterBenchmark("BareMap/ReadText", bareReadText);
    benchmark::RegisterBenchmark("SaveFile/Open300Keys", openSave)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaveFile/IntegrityCheck300Keys", integrityCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SaveFile/QuickCheck300Keys", quickCheck)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!saveDir().empty()) {
        std::filesystem::remove_all(saveDir());
    }
    return 0;
}

// Fuzzes the save opener: a save file, and the journal of an interrupted commit beside it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SqlitePrefBackend.h"

namespace {

namespace fs = std::filesystem;

// An input is the save's length (4 bytes, little-endian), the save, then the journal; without
// a journal the whole input may be the save.
struct Files {
    std::string save;
    std::string journal;
};

Files split(const uint8_t* data, size_t size) {
    if (size < 4) {
        return {std::string(reinterpret_cast<const char*>(data), size), {}};
    }
    const std::uint32_t length =
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    const size_t saveSize = std::min<size_t>(length, size - 4);
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    return {std::string(bytes, saveSize), std::string(bytes + saveSize, size - 4 - saveSize)};
}

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The data directory of every run, gone when the fuzzer ends.
struct DataDir {
    ~DataDir() { fs::remove_all(path); }
    const fs::path path =
        fs::temp_directory_path() / ("roadside-fuzz-save-" + std::to_string(::getpid()));
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const DataDir place;
    const fs::path& dir = place.path;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Files files = split(data, size);
    write(dir / rs::kPrefFileName, files.save);
    if (!files.journal.empty()) {
        write(dir / (std::string(rs::kPrefFileName) + "-journal"), files.journal);
    }

    rs::Log log;
    rs::SqlitePrefBackend backend(dir.string(), log);
    std::vector<rs::PrefEntry> entries = backend.load();
    entries.push_back({"Para", 5000});
    backend.commit(entries);
    backend.close();
    return 0;
}

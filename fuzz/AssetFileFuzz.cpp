// Fuzzes the asset loader: whatever the file holds, an error names it, and nothing throws.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/JsonMutator.h"
#include "platform/content/AssetLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rs::AssetLibrary assets;
    std::vector<std::string> errors;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    assets.load(in, "assets.json", errors);
    // The loader reports a library exception as a fault of the file, so it would go unseen: a
    // check that let one through is a finding. Only that report starts with the library's word.
    for (const std::string& error : errors) {
        if (error.rfind("assets.json: [json.exception.", 0) == 0) {
            std::fprintf(stderr, "a check let a library exception through: %s\n", error.c_str());
            std::abort();
        }
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return rs::fuzz::mutateJson(data, size, maxSize, seed);
}

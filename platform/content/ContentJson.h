// The JSON the scene and asset files are read into: nlohmann's, its nodes in the content arena
// while a scene builds.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/ContentArena.h"

namespace rs {

using json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, double, ContentAllocator>;

}  // namespace rs

// The save-key catalogue: part keys.
#include "state/Keys.h"

#include "platform/core/Checked.h"

namespace rs::keys {

// Joins a bounds-checked category word and two unchecked, unpadded numbers. Single digits keep the
// key unambiguous: 1 with 12 and 11 with 2 would both end in 112.
std::optional<std::string> partKey(int category, int vehicle, int part, Log& log) {
    const std::string_view* word =
        checkedAt(ParcaKategori, category, log, "ParcaKategori", "GecerliParca");
    if (word == nullptr) {
        return std::nullopt;
    }
    std::string key(*word);
    key += std::to_string(vehicle);
    key += std::to_string(part);
    return key;
}

}  // namespace rs::keys

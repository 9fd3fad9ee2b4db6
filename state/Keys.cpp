// The save-key catalogue: part keys.
#include "state/Keys.h"

namespace rs::keys {

std::string partKey(int category, int vehicle, int part) {
    std::string key(ParcaKategori.at(static_cast<size_t>(category)));
    key += std::to_string(vehicle);
    key += std::to_string(part);
    return key;
}

}  // namespace rs::keys

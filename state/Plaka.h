// The licence-plate display both scenes share: the stored plate text on every plate label, and
// the plate colours by number. Saving a colour is the garage's alone.
#pragma once

#include <vector>

#include "platform/core/Types.h"

namespace rs {

class PrefStore;
class Text;

inline constexpr Color PlakaSari{1.0f, 198.0f / 255.0f, 0.0f, 1.0f};
inline constexpr Color PlakaBeyaz{1.0f, 1.0f, 1.0f, 1.0f};

// Every plate label shows "plaka" exactly as stored: the text half of each scene's
// PlakaYazdir, which then calls its own PlakaRenk.
void PlakaMetniYaz(const std::vector<Text*>& Plaka, const PrefStore& prefs);

// Plate colour `RenkSayi` on every label: 0 yellow, 1 white; any other value leaves the labels'
// colour as it is.
void PlakaBoya(const std::vector<Text*>& Plaka, int RenkSayi);

}  // namespace rs

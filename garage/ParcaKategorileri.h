// The parts shop's three categories, by the number "GecerliParca" holds: what each sells, where
// its part objects are listed and which key records the fitted one.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "state/Keys.h"

namespace rs {

class SceneObject;
class GarageManager;

struct ParcaKategorisi {
    // Part numbers per vehicle, the stock part 0 included: part n of vehicle v is object
    // stride × v + n of the category's list.
    int stride;
    // The highest buyable part number; 1 to it are for sale.
    int sonParca;
    std::string_view etiket;
    std::string_view takiliKey;
    std::string_view listeAdi;
};

inline constexpr std::array<ParcaKategorisi, 3> parcaKategorileri{{
    {10, 9, "Exhaust", keys::GecerliEgzoz, "Egzozlar"},
    {6, 5, "Bumper", keys::GecerliKoruma, "Korumalar"},
    {7, 6, "Sunshade", keys::GecerliGuneslik, "Guneslikler"},
}};

}  // namespace rs

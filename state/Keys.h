// The save-key catalogue: every key the game stores, spelled once.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rs {
class Log;
}

namespace rs::keys {

// Money, vehicles and progress.
inline constexpr std::string_view Para = "Para";
inline constexpr std::string_view ilkkit = "ilkkit";
inline constexpr std::string_view Arac1 = "Arac1";
inline constexpr std::string_view Arac2 = "Arac2";
inline constexpr std::string_view Arac3 = "Arac3";
inline constexpr std::string_view Arac4 = "Arac4";
inline constexpr std::string_view Arac5 = "Arac5";
inline constexpr std::string_view SeciliArac = "SeciliArac";
inline constexpr std::string_view SonSeciliArac = "SonSeciliArac";
inline constexpr std::string_view KilitliGorev = "KilitliGorev";

// Hand-over from the garage to the driving scene.
inline constexpr std::string_view SeciliGorev = "SeciliGorev";
inline constexpr std::string_view FreeAktif = "FreeAktif";
inline constexpr std::string_view GidilicekSahne = "GidilicekSahne";
inline constexpr std::string_view UcretTam = "UcretTam";
inline constexpr std::string_view HangiOdul = "HangiOdul";

// Driving-scene controls.
inline constexpr std::string_view SeciliGear = "SeciliGear";
inline constexpr std::string_view GazBas = "GazBas";
// The driving camera's view: 0 chase, 1 high chase, 2 top-down.
inline constexpr std::string_view KameraModu = "KameraModu";

// Look of the vehicle.
inline constexpr std::string_view CarColorRed = "CarColorRed";
inline constexpr std::string_view CarColorGreen = "CarColorGreen";
inline constexpr std::string_view CarColorBlue = "CarColorBlue";
inline constexpr std::string_view KayitKaplama = "KayitKaplama";
inline constexpr std::string_view BoyaAl = "BoyaAl";
inline constexpr std::string_view KaplamaAl = "KaplamaAl";
inline constexpr std::string_view plaka = "plaka";
inline constexpr std::string_view PlakaRenk = "PlakaRenk";
inline constexpr std::string_view FCamber = "FCamber";
inline constexpr std::string_view RCamber = "RCamber";
inline constexpr std::string_view FSusp = "FSusp";
inline constexpr std::string_view RSusp = "RSusp";

// Parts.
inline constexpr std::string_view GecerliParca = "GecerliParca";
inline constexpr std::string_view HangiParca = "HangiParca";
inline constexpr std::string_view GecerliEgzoz = "GecerliEgzoz";
inline constexpr std::string_view GecerliKoruma = "GecerliKoruma";
inline constexpr std::string_view GecerliGuneslik = "GecerliGuneslik";

// Settings.
inline constexpr std::string_view qualityIndexPref = "qualityIndexPref";
inline constexpr std::string_view HamgiKalite = "HamgiKalite";
inline constexpr std::string_view SesDuzeyi = "SesDuzeyi";

// Ownership key of vehicles 1 to 5, one literal key each; vehicle 0 has none and is always owned.
inline constexpr std::array<std::string_view, 6> AracSahiplik{
    {{}, Arac1, Arac2, Arac3, Arac4, Arac5}};

// Part categories, in the order of their numbers: 0 exhaust, 1 bumper guard, 2 sunshade.
inline constexpr std::array<std::string_view, 3> ParcaKategori{{"Egzoz", "Koruma", "Guneslik"}};

// The key of part `part` (1 to 9) of vehicle `vehicle` (0 to 5) in `category` (0 to 2):
// the category word, then both digits ("Egzoz03", "Koruma55"). The category comes from the save
// ("GecerliParca"); one outside the table is logged and gives no key.
std::optional<std::string> partKey(int category, int vehicle, int part, Log& log);

}  // namespace rs::keys

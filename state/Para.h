// Money paid to the player: fees and rewards, added so that no amount can wrap the stored integer.
#pragma once

namespace rs {

class PrefStore;

// The most money the save holds: "Para" is a 32-bit integer.
inline constexpr long long ParaTavan = 2147483647;

// "Para" + `miktar`, added in 64 bits and capped at ParaTavan, written to the store.
void ParaEkle(PrefStore& prefs, long long miktar);

}  // namespace rs

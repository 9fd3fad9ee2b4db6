// Money paid to the player, capped where the stored integer ends.
#include "state/Para.h"

#include <algorithm>

#include "platform/store/PrefStore.h"
#include "state/Keys.h"

namespace rs {

void ParaEkle(PrefStore& prefs, long long miktar) {
    long long toplam = static_cast<long long>(prefs.getInt(keys::Para)) + miktar;
    prefs.setInt(keys::Para, static_cast<int>(std::clamp(toplam, -ParaTavan - 1, ParaTavan)));
}

}  // namespace rs

// The stock-part rule both scenes share.
#include "state/StockParca.h"

#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "state/Keys.h"

namespace rs {

void StokParcaGoster(const std::vector<SceneObject*>& Egzozlar,
                     const std::vector<SceneObject*>& Korumalar, int hArac, int k, int l,
                     const PrefStore& prefs) {
    // Both stock parts are shown first, which undoes a hide left by an earlier call.
    Egzozlar[static_cast<size_t>(k)]->setActive(true);
    Korumalar[static_cast<size_t>(l)]->setActive(true);
    int egzoz = prefs.getInt(keys::GecerliEgzoz);
    // With hArac 2 and k 10, a stored 11 to 19 hides the stock exhaust, while 10 or 20 leaves it
    // showing.
    if (k < egzoz && egzoz < 10 * hArac) {
        Egzozlar[static_cast<size_t>(k)]->setActive(false);
    }
    int koruma = prefs.getInt(keys::GecerliKoruma);
    if (l < koruma && koruma < 6 * hArac) {
        Korumalar[static_cast<size_t>(l)]->setActive(false);
    }
}

}  // namespace rs

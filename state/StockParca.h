// The stock-part rule both scenes share (StockParcaAc): a vehicle's stock exhaust and bumper
// guard show unless one of its own bought parts is fitted.
#pragma once

#include <vector>

namespace rs {

class PrefStore;
class SceneObject;

// `hArac` is the vehicle index plus 1, `k` and `l` its stock exhaust and bumper-guard indices;
// the lists hold at least 60 and 36 objects. Both bounds of each test are strict.
void StokParcaGoster(const std::vector<SceneObject*>& Egzozlar,
                     const std::vector<SceneObject*>& Korumalar, int hArac, int k, int l,
                     const PrefStore& prefs);

}  // namespace rs

// Garage controller, quality settings: the level applied and its highlighted label.
#include "garage/GarageManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Runtime.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"
#include "state/Keys.h"

namespace rs {

namespace {
// Applies and stores a quality level, then recolours the labels from a separate key, HamgiKalite,
// which HangiSetButton writes.
constexpr Color white{1, 1, 1, 1};
}  // namespace

// HamgiKalite, not kalite, picks the highlighted label, so HangiSetButton has to run first for the
// highlight to follow a new choice.
void GarageManager::SetQuality(int kalite) {
    runtime().quality().setLevel(kalite);
    prefs().setInt(keys::qualityIndexPref, kalite);
    for (Text* label : KaliteText) {
        label->color = white;
    }
    if (Text* secili = checkedRef(KaliteText, prefs().getInt(keys::HamgiKalite), log(),
                                  "KaliteText", "HamgiKalite")) {
        secili->color = SecimRenk;
    }
}

void GarageManager::HangiSetButton(int KaliteMode) {
    prefs().setInt(keys::HamgiKalite, KaliteMode);
}

}  // namespace rs

// Garage controller, mission select and scene loading: the lock icons, the mission gate, free
// drive and the loading screen.
#include <algorithm>
#include <cmath>

#include "garage/GarageManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "state/Keys.h"

namespace rs {

// Mission 0 is always open; a count below 0 (an edited save) reads as 0.
int GarageManager::kilitliGorev() {
    return std::max(prefs().getInt(keys::KilitliGorev), 0);
}

// With "KilitliGorev" = n the icons of missions 1..n go; a count past the list (an edited
// save) hides them all and stops there.
void GarageManager::LevelKilit() {
    for (int k = 0; k < kilitliGorev(); ++k) {
        SceneObject* kilit = checkedRef(Levelkilitleri, k, log(), "Levelkilitleri", "KilitliGorev");
        if (kilit == nullptr) {
            break;
        }
        kilit->setActive(false);
    }
}

void GarageManager::Levelci(int i) {
    if (kilitliGorev() < i) {
        SesCal(4);
        return;
    }
    SesCal(3);
    prefs().setInt(keys::FreeAktif, 0);
    prefs().setInt(keys::SeciliGorev, i);
    prefs().setInt(keys::GidilicekSahne, 1);
    schedule(&GarageManager::SahneGonder, 0.1);
}

void GarageManager::FreeGorev() {
    prefs().setInt(keys::FreeAktif, 1);
    prefs().setInt(keys::SeciliGorev, 0);
}

void GarageManager::SahneGeciktirGonder(int i) {
    prefs().setInt(keys::GidilicekSahne, i);
    schedule(&GarageManager::SahneGonder, 0.1);
}

void GarageManager::SahneGonder() {
    LoadPanel->setActive(true);
    startRoutine(Loadrutin());
}

// The bar shows elapsed frames, not the real progress: 0.005 a frame until the new scene
// replaces the garage.
Routine GarageManager::Loadrutin() {
    load_ = runtime().loadSceneAsync(prefs().getInt(keys::GidilicekSahne));
    while (load_->progress() < 1.0f) {
        LoadBar->setFillAmount(LoadBar->fillAmount() + 0.005f);
        float percent = LoadBar->fillAmount() * 100.0f;
        LoadText->text = "%" + NumberFormat::plain(static_cast<long long>(std::nearbyint(percent)));
        co_await endOfFrame();
    }
}

}  // namespace rs

// The licence-plate display both scenes share.
#include "state/Plaka.h"

#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"

namespace rs {

// Reads the stored text once and copies it to each label in the list, which must hold no null
// pointers.
void PlakaMetniYaz(const std::vector<Text*>& Plaka, const PrefStore& prefs) {
    std::string plaka = prefs.getString(keys::plaka);
    for (Text* label : Plaka) {
        label->text = plaka;
    }
}

void PlakaBoya(const std::vector<Text*>& Plaka, int RenkSayi) {
    // With other numbers turned away here, the choice below can take anything but 0 as white.
    if (RenkSayi != 0 && RenkSayi != 1) {
        return;
    }
    for (Text* label : Plaka) {
        label->color = RenkSayi == 0 ? PlakaSari : PlakaBeyaz;
    }
}

}  // namespace rs

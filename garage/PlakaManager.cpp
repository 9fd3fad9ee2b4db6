// Plate editor.
#include "garage/PlakaManager.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Describe.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"
#include "state/Plaka.h"

namespace rs {

// Edits the number plates with the preferences as the single source: a new text or colour is saved
// first, and the plates are then painted from what was saved. PlakaYazdir is the common redraw,
// used at the start and after each change of text. The placeholder of the input field is not part
// of that redraw, so start and PlakaTemizle set it themselves.
void PlakaManager::describe(Describe<PlakaManager>& d) {
    d.bind("Plaka", &PlakaManager::Plaka)
        .bind("pText", &PlakaManager::pText)
        .bind("PlaceHolderText", &PlakaManager::PlaceHolderText)
        .op("PlakaRenk", &PlakaManager::PlakaRenk)
        .op("PlakaDegistir", &PlakaManager::PlakaDegistir)
        .op("PlakaTemizle", &PlakaManager::PlakaTemizle);
}

void PlakaManager::start() {
    PlakaYazdir();
    plakaTutucuEsitle(*PlaceHolderText);
}

void PlakaManager::PlakaYazdir() {
    PlakaMetniYaz(Plaka, prefs());
    // Goes through the same call as a colour button, so the stored number is simply written back
    // unchanged.
    PlakaRenk(prefs().getInt(keys::PlakaRenk));
}

void PlakaManager::PlakaRenk(int RenkSayi) {
    prefs().setInt(keys::PlakaRenk, RenkSayi);
    PlakaBoya(Plaka, RenkSayi);
}

void PlakaManager::plakaTutucuEsitle(Text& Tutucu) {
    std::string plaka = prefs().getString(keys::plaka);
    // One character that is not white space is enough. The cast is needed because std::isspace is
    // undefined for negative values, which bytes of non-ASCII text can be where char is signed.
    if (std::any_of(plaka.begin(), plaka.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; })) {
        Tutucu.text = plaka;
    }
}

// The log gets the plate with its control characters escaped: a typed line break never starts
// a log line of its own.
void PlakaManager::PlakaDegistir(const std::string& plakaText) {
    prefs().setString(keys::plaka, plakaText);
    log().info(utf8::escaped(prefs().getString(keys::plaka)));
    PlakaYazdir();
}

void PlakaManager::PlakaTemizle() {
    prefs().setString(keys::plaka, "");
    pText->setTextWithoutNotify("");
    PlaceHolderText->text = "Plane Name";
    PlakaYazdir();
}

}  // namespace rs

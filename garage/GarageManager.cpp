// Garage controller: its bindings, the start-up sequence, the showroom carousel and stat bars.
#include "garage/GarageManager.h"

#include <algorithm>
#include <cmath>

#include "garage/MenuCamera.h"
#include "platform/core/Checked.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Controls.h"
#include "state/Counts.h"
#include "state/Keys.h"

namespace rs {

namespace {
// Runs the garage's start-up and showroom around one shared value, the stored SeciliArac. The
// browsing methods write that key, then AracAcici shows the vehicle and restarts the stat bar
// routines, and AracFiyatYazici picks between the for-sale state of Erisme and the owned state of
// AldinEris. AldinEris also stores the vehicle as the one to fall back on and saves its paint, so
// the key has to be written before it runs. The order of calls in start matters, since
// first-launch values and a repaired selection feed later steps.
constexpr int vehiclePriceStep = 10000;
constexpr Color white{1, 1, 1, 1};
// The bar test compares against the single-precision constant widened to double.
constexpr double barTolerance = static_cast<double>(0.01f);
}  // namespace

// The minimum list sizes are what lets the code index Araclar with a vehicle number below
// vehicleCount without a further check.
void GarageManager::describe(Describe<GarageManager>& d) {
    d.bind("Araclar", &GarageManager::Araclar)
        .atLeast(vehicleCount)
        .bind("Boyanacaklar", &GarageManager::Boyanacaklar)
        .atLeast(vehicleCount)
        .bind("Kaplamalar", &GarageManager::Kaplamalar)
        .atLeast(13)
        .bind("BuyBtn", &GarageManager::BuyBtn)
        .bind("LogoPanel", &GarageManager::LogoPanel)
        .bind("LoadPanel", &GarageManager::LoadPanel)
        .bind("Oncekibtn", &GarageManager::Oncekibtn)
        .bind("Sonrakibtn", &GarageManager::Sonrakibtn)
        .bind("PlayBtn", &GarageManager::PlayBtn)
        .bind("ModifyBTN", &GarageManager::ModifyBTN)
        .bind("AracFiyatText", &GarageManager::AracFiyatText)
        .bind("ParaText", &GarageManager::ParaText)
        .bind("AracName", &GarageManager::AracName)
        .bind("TSimg", &GarageManager::TSimg)
        .bind("Acimg", &GarageManager::Acimg)
        .bind("Hdimg", &GarageManager::Hdimg)
        .bind("Seskaynagi", &GarageManager::Seskaynagi)
        .bind("GarageSesler", &GarageManager::GarageSesler)
        .atLeast(5)
        .bind("KaliteText", &GarageManager::KaliteText)
        .atLeast(1)
        .bind("SecimRenk", &GarageManager::SecimRenk)
        // Mission 0 is never locked: one icon for each of the others.
        .bind("Levelkilitleri", &GarageManager::Levelkilitleri)
        .atLeast(missionCount - 1)
        .bind("LoadBar", &GarageManager::LoadBar)
        .bind("LoadText", &GarageManager::LoadText)
        .bind("ReklamPanel", &GarageManager::ReklamPanel)
        .bind("AracAlCamPanel", &GarageManager::AracAlCamPanel)
        .bind("ParcalarPanel", &GarageManager::ParcalarPanel)
        .bind("ParcaContent", &GarageManager::ParcaContent)
        .bind("PartsText", &GarageManager::PartsText)
        // Box i offers part number i: the stock part and up to nine for sale.
        .bind("Kutular", &GarageManager::Kutular)
        .atLeast(10)
        .bind("HedefIconlar", &GarageManager::HedefIconlar)
        .bind("Iconlar", &GarageManager::Iconlar)
        .atLeast(3)
        // Six vehicles in blocks of each category's stride (10, 6, 7).
        .bind("Egzozlar", &GarageManager::Egzozlar)
        .atLeast(60)
        .bind("Korumalar", &GarageManager::Korumalar)
        .atLeast(36)
        .bind("Guneslikler", &GarageManager::Guneslikler)
        .atLeast(42)
        // Panel 6 opens silently and 7 closes them all, so there are seven panels to switch.
        .bind("ModfiyPaneller", &GarageManager::ModfiyPaneller)
        .atLeast(7)
        .bind("ModifyToggle", &GarageManager::ModifyToggle)
        .bind("BuyMode", &GarageManager::BuyMode)
        .optional()
        .range(0, 3)
        .bind("SonBoya", &GarageManager::SonBoya)
        .optional()
        .bind("SonKaplama", &GarageManager::SonKaplama)
        .optional()
        .op("OncekiBtn", &GarageManager::OncekiBtn)
        .op("SonrakiBtn", &GarageManager::SonrakiBtn)
        .op("OncekiVeSonrakiKapatici", &GarageManager::OncekiVeSonrakiKapatici)
        .op("AracFiyatYazici", &GarageManager::AracFiyatYazici)
        .op("AracMagaza", &GarageManager::AracMagaza)
        .op("SesCal", &GarageManager::SesCal)
        .op("ParaYazdir", &GarageManager::ParaYazdir)
        .op("Levelci", &GarageManager::Levelci)
        .op("FreeGorev", &GarageManager::FreeGorev)
        .op("SahneGeciktirGonder", &GarageManager::SahneGeciktirGonder)
        .op("SetQuality", &GarageManager::SetQuality)
        .op("HangiSetButton", &GarageManager::HangiSetButton)
        .op("HangiBuyMode", &GarageManager::HangiBuyMode)
        .op("SatinAl", &GarageManager::SatinAl)
        .op("Kaplamaci", &GarageManager::Kaplamaci)
        .op("OrjBoyayaCevir", &GarageManager::OrjBoyayaCevir)
        .op("Parcalar", &GarageManager::Parcalar)
        .op("KutuAc", &GarageManager::KutuAc)
        .op("Kutu", &GarageManager::Kutu)
        .op("GeriButtonSepetKontrol", &GarageManager::GeriButtonSepetKontrol)
        .op("ModifyBtnKaydedici", &GarageManager::ModifyBtnKaydedici)
        .op("modifyToggleKapat", &GarageManager::modifyToggleKapat);
}

// The start-up sequence; later steps rely on the keys earlier ones wrote.
void GarageManager::start() {
    menuCamera = scene().findObjectOfType<MenuCamera>();
    runtime().setTimeScale(1);
    // Has to come before Ilkkit, which sets ilkkit to 1: the first suspension values are stored
    // only while that key is still 0.
    IlkSupCamber();
    SeciliAraciAc();
    Kamberci();
    BoyaKayit();
    // Comes after SeciliAraciAc, which on a first launch must still find ilkkit at 0 and so leaves
    // the scene's paint alone instead of applying a record not yet saved. The money label and
    // SetQuality below read keys written here.
    Ilkkit();
    AracFiyatYazici();
    LevelKilit();
    ParaText->text = runtime().numbers().grouped(prefs().getInt(keys::Para));
    // With no baseline taken on this controller yet, this puts no paint back; it shows the fitted
    // parts, hides the buy button and clears preview flags left by an earlier session.
    GeriButtonSepetKontrol();
    SetQuality(prefs().getInt(keys::qualityIndexPref));
    schedule(&GarageManager::LogoPanelKapat, 1.0);
    int s = selected();
    // Sets the bars straight to their values, so the routines SeciliAraciAc started have no
    // distance to cover.
    if (s >= 0 && s < vehicleCount) {
        TSimg->setFillAmount(Topspeed[static_cast<size_t>(s)]);
        Acimg->setFillAmount(Acceleration[static_cast<size_t>(s)]);
        Hdimg->setFillAmount(Handle[static_cast<size_t>(s)]);
    }
}

// Reads the store on each call and checks no range, so a caller that indexes with the result has
// to check it first.
int GarageManager::selected() {
    return prefs().getInt(keys::SeciliArac);
}

// Vehicle 0 needs no stored flag. The range test comes before the array access, so an index
// outside the table is simply not owned.
bool GarageManager::owned(int vehicle) {
    return vehicle == 0 || (vehicle > 0 && vehicle < vehicleCount &&
                            prefs().getInt(keys::AracSahiplik[static_cast<size_t>(vehicle)]) != 0);
}

// A stored selection outside the showroom (an edited save) is treated like one for a vehicle
// not owned: the last vehicle shown as owned comes back, and vehicle 0 if that is off too.
void GarageManager::SeciliAraciAc() {
    for (SceneObject* arac : Araclar) {
        arac->setActive(false);
    }
    int s = selected();
    if (s == 0) {
        Araclar[0]->setActive(true);
        prefs().setInt(keys::SeciliArac, 0);
    } else if (s > 0 && s < vehicleCount && owned(s)) {
        Araclar[static_cast<size_t>(s)]->setActive(true);
    } else {
        int fallback = prefs().getInt(keys::SonSeciliArac);
        if (fallback < 0 || fallback >= vehicleCount) {
            log().error("SonSeciliArac " + std::to_string(fallback) +
                        " names no vehicle; showing vehicle 0");
            fallback = 0;
        }
        if (s < 0 || s >= vehicleCount) {
            log().error("SeciliArac " + std::to_string(s) + " names no vehicle; showing vehicle " +
                        std::to_string(fallback));
        }
        // The repaired index is stored before the paint is touched, because seciliBoya reads the
        // key again.
        prefs().setInt(keys::SeciliArac, fallback);
        Araclar[static_cast<size_t>(fallback)]->setActive(true);
    }
    if (prefs().getInt(keys::ilkkit) == 1) {
        if (Material* boya = seciliBoya()) {
            boya->color = {kanal(keys::CarColorRed), kanal(keys::CarColorGreen),
                           kanal(keys::CarColorBlue), 1};
            int kaplama = prefs().getInt(keys::KayitKaplama);
            // Wraps 0 to 11 replace the texture and turn the colour white, as Kaplamaci does.
            // Index 12 is the plain one: the recorded colour stays and the texture is left alone.
            if (kaplama <= 11) {
                if (Texture* doku =
                        checkedRef(Kaplamalar, kaplama, log(), "Kaplamalar", "KayitKaplama")) {
                    boya->color = white;
                    boya->mainTexture = doku;
                }
            }
        }
    }
    BoyaKayit();
    stopAllRoutines();
    Aracinfo();
    AldinEris();
}

// A paint channel from the record; one that is no number between 0 and 1 (an edited save) reads
// as the missing value, so it never reaches the material or, through the next save, the store.
float GarageManager::kanal(std::string_view key) {
    float stored = prefs().getFloat(key);
    // A NaN fails both comparisons, so it takes the error path along with values such as 1.5 or
    // -0.2.
    if (stored >= 0 && stored <= 1) {
        return stored;
    }
    log().error(std::string(key) + " " + std::to_string(stored) +
                " is no paint channel; read as 0");
    return 0;
}

Material* GarageManager::seciliBoya() {
    return checkedRef(Boyanacaklar, selected(), log(), "Boyanacaklar", "SeciliArac");
}

// The ilkkit test keeps later launches from resetting money, volume and quality to these first
// values.
void GarageManager::Ilkkit() {
    if (prefs().getInt(keys::ilkkit) != 0) {
        return;
    }
    prefs().setInt(keys::ilkkit, 1);
    prefs().setInt(keys::Para, 5000);
    prefs().setFloat(keys::SesDuzeyi, 0.5f);
    prefs().setInt(keys::qualityIndexPref, 0);
    prefs().setInt(keys::HamgiKalite, 0);
}

// The price is the index times 10000, so vehicle 3 costs 30000, shown with group separators.
// Vehicle 0 takes the owned branch and shows no price.
void GarageManager::AracFiyatYazici() {
    int s = selected();
    if (s >= 1 && s < vehicleCount && !owned(s)) {
        AracFiyatText->text =
            runtime().numbers().grouped(static_cast<long long>(vehiclePriceStep) * s);
        Erisme();
    } else {
        AldinEris();
    }
}

// The counterpart of AldinEris: a vehicle not owned can be bought but neither modified nor driven.
// SonSeciliArac and the paint record are left as they were, so a vehicle merely looked at does not
// replace them.
void GarageManager::Erisme() {
    BuyBtn->setActive(true);
    ModifyBTN->interactable = false;
    PlayBtn->interactable = false;
}

void GarageManager::AldinEris() {
    AracFiyatText->text.clear();
    BuyBtn->setActive(false);
    ModifyBTN->interactable = true;
    PlayBtn->interactable = true;
    // SeciliAraciAc falls back on this index when the stored selection is not an owned vehicle.
    prefs().setInt(keys::SonSeciliArac, selected());
    BoyaKayit();
}

// From vehicle 1 the step goes to 0 and hides the previous button; at 0 nothing moves. The next
// button is shown either way, since there is then a vehicle ahead.
void GarageManager::OncekiBtn() {
    if (selected() >= 1) {
        prefs().setInt(keys::SeciliArac, selected() - 1);
        AracAcici();
        AracFiyatYazici();
        if (selected() == 0) {
            Oncekibtn->setActive(false);
        }
    }
    Sonrakibtn->setActive(true);
    // An active buy button marks a vehicle still for sale, whose look must not replace the saved
    // paint record.
    if (!BuyBtn->activeInHierarchy()) {
        BoyaKayit();
    }
}

// The literals 4 and 5 follow from the six vehicles and have to change with the tables if the
// showroom grows. From 4 the step goes to 5, the last one, and hides the next button.
void GarageManager::SonrakiBtn() {
    if (selected() <= 4) {
        prefs().setInt(keys::SeciliArac, selected() + 1);
        AracAcici();
        AracFiyatYazici();
        if (selected() == 5) {
            Sonrakibtn->setActive(false);
        }
    }
    if (selected() != 0) {
        Oncekibtn->setActive(true);
    }
    if (!BuyBtn->activeInHierarchy()) {
        BoyaKayit();
    }
}

// Sets both buttons from the selection without moving it: at 0 the previous one is hidden, at 5
// the next one, in between both show.
void GarageManager::OncekiVeSonrakiKapatici() {
    int s = selected();
    Oncekibtn->setActive(s != 0);
    Sonrakibtn->setActive(s != 5);
}

// Jumps straight to a vehicle but leaves the previous and next buttons as they are;
// OncekiVeSonrakiKapatici sets those from the new selection.
void GarageManager::AracMagaza(int i) {
    SesCal(3);
    prefs().setInt(keys::SeciliArac, i);
    AracAcici();
    AracFiyatYazici();
}

// Hiding all vehicles first means no caller has to know which one was on show before.
void GarageManager::AracAcici() {
    for (SceneObject* arac : Araclar) {
        arac->setActive(false);
    }
    if (SceneObject* arac = checkedRef(Araclar, selected(), log(), "Araclar", "SeciliArac")) {
        arac->setActive(true);
    }
    // Without this the routines of the earlier vehicle could go on moving the same bars as the new
    // ones.
    stopAllRoutines();
    Aracinfo();
}

// The tables go by reference into routines that outlive this call, which works because they are
// members of the controller; a local array would not do.
void GarageManager::Aracinfo() {
    startRoutine(InfoAyarla(Topspeed, TSimg));
    startRoutine(InfoAyarla(Acceleration, Acimg));
    startRoutine(InfoAyarla(Handle, Hdimg));
    if (const std::string* name = checkedAt(CName, selected(), log(), "CName", "SeciliArac")) {
        AracName->text = *name;
    }
}

// Moves one stat bar 0.01 every 0.03 s until its value rounded to one decimal meets the target;
// a target off the tenths (0.75) is never met, and the bar hovers until the next vehicle.
Routine GarageManager::InfoAyarla(const std::array<float, 6>& dizi, Image* barimg) {
    for (;;) {
        // Read again on each pass, so the target follows the selection, and an index off the table
        // ends the routine.
        const float* target = checkedAt(dizi, selected(), log(), "stat table", "SeciliArac");
        if (target == nullptr) {
            co_return;
        }
        float t = *target;
        float f = barimg->fillAmount();
        // Rounding ends the movement up to half a tenth early: for a target of 0.6, a bar rising
        // from 0.5 stops at about 0.55 and one falling from 0.8 at about 0.65.
        double r = std::nearbyint(static_cast<double>(f) * 10.0) / 10.0;
        // The tolerance is needed because a float such as 0.6f, widened to double, does not equal
        // the double 0.6.
        if (r + barTolerance >= t && r - barTolerance <= t) {
            co_return;
        }
        if (t < f) {
            barimg->setFillAmount(barimg->fillAmount() - 0.01f);
        }
        // Reads the bar again, so a step down that went past the target is taken back in the same
        // pass.
        if (t > barimg->fillAmount()) {
            barimg->setFillAmount(barimg->fillAmount() + 0.01f);
        }
        co_await waitSeconds(0.03);
    }
}

void GarageManager::LogoPanelKapat() {
    LogoPanel->setActive(false);
}

void GarageManager::SesCal(int i) {
    if (AudioClip* clip = checkedRef(GarageSesler, i, log(), "GarageSesler", "a control")) {
        Seskaynagi->playOneShot(clip);
    }
}

// The amount is read when the delay ends, not here, so a change to Para within that 0.1 s still
// shows.
void GarageManager::ParaYazdir() {
    schedule(&GarageManager::ParaYazdirGec, 0.1);
}

void GarageManager::ParaYazdirGec() {
    ParaText->text = NumberFormat::plain(prefs().getInt(keys::Para));
}

}  // namespace rs

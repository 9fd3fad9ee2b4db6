// Price colour: the shown price against "Para", worked out again when either changes.
#include "garage/FiyatRengi.h"

#include <cctype>
#include <limits>

#include "platform/core/Describe.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"

namespace rs {

// Each call of update compares the price label and the stored money with the pair it last saw; on
// a change it parses the price through shownAmount and recolours both labels.
void FiyatRengi::describe(Describe<FiyatRengi>& d) {
    d.bind("FiyatText", &FiyatRengi::FiyatText)
        .bind("ParaText", &FiyatRengi::ParaText)
        .bind("YeterRenk", &FiyatRengi::YeterRenk)
        .optional()
        .bind("YetmezRenk", &FiyatRengi::YetmezRenk)
        .optional()
        .bind("ParaRenk", &FiyatRengi::ParaRenk)
        .optional()
        .bind("ParaYetmezRenk", &FiyatRengi::ParaYetmezRenk)
        .optional();
}

// Starting at -1 keeps a label without digits apart from a real 0. Other characters are skipped,
// so "5.000" builds up as 5, 50, 500, 5000.
long long FiyatRengi::shownAmount(const std::string& text) {
    long long amount = -1;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            continue;
        }
        const int digit = c - '0';
        // Tested before multiplying, so a very long number is capped instead of overflowing.
        if (amount > (std::numeric_limits<long long>::max() - digit) / 10) {
            return std::numeric_limits<long long>::max();
        }
        amount = (amount < 0 ? 0 : amount * 10) + digit;
    }
    return amount;
}

void FiyatRengi::update() {
    const int money = prefs().getInt(keys::Para);
    if (FiyatText->text == shownPrice_ && money == shownMoney_) {
        return;
    }
    shownPrice_ = FiyatText->text;
    shownMoney_ = money;
    const long long price = shownAmount(shownPrice_);
    // A negative price means no digits and counts as affordable, as does a price equal to the
    // money.
    const bool shortOfMoney = price >= 0 && price > money;
    FiyatText->color = shortOfMoney ? YetmezRenk : YeterRenk;
    ParaText->color = shortOfMoney ? ParaYetmezRenk : ParaRenk;
}

}  // namespace rs

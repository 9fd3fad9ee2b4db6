// Price colour: the price on show (a vehicle's, a part's, a paint's or a wrap's, in whatever form
// the garage writes it) and the money label take the colour of whether the player can afford it,
// so a purchase out of reach reads as such before the buy button is pressed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class Text;

class FiyatRengi : public Component {
public:
    static void describe(Describe<FiyatRengi>& d);

    Text* FiyatText = nullptr;
    Text* ParaText = nullptr;
    Color YeterRenk{0.4f, 1, 0.4f, 1};
    Color YetmezRenk{1, 0.38f, 0.32f, 1};
    Color ParaRenk{1, 0.92f, 0.3f, 1};
    Color ParaYetmezRenk{1, 0.5f, 0.4f, 1};

    // The whole number a label shows, its group separators dropped; none for a label without
    // digits.
    static long long shownAmount(const std::string& text);

protected:
    void update() override;

private:
    // What the colours were last worked out from.
    std::string shownPrice_ = "-";
    int shownMoney_ = -1;
};

}  // namespace rs

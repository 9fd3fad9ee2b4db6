// Plate editor: the plate text typed in the garage and its colour, on every plate of the
// garage's vehicles; the driving scene shows the same from the save.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class Text;
class InputField;

class PlakaManager : public Component {
public:
    static void describe(Describe<PlakaManager>& d);

    void PlakaYazdir();
    // Saves the colour, then colours the plates: 0 yellow, 1 white, any other leaves them.
    void PlakaRenk(int RenkSayi);
    // The stored plate into `Tutucu`, unless it is empty or only white space.
    void plakaTutucuEsitle(Text& Tutucu);
    // The text as typed, stored unchanged, when the editing ends.
    void PlakaDegistir(const std::string& plakaText);
    void PlakaTemizle();

    std::vector<Text*> Plaka;
    InputField* pText = nullptr;
    Text* PlaceHolderText = nullptr;

protected:
    void start() override;
};

}  // namespace rs

// Headlight button: gives the button its look at start; no step of the game switches the lights.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class HeadlightButton : public Component {
public:
    static void describe(Describe<HeadlightButton>& d);

protected:
    void start() override;
};

}  // namespace rs

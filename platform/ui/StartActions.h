// Start actions: calls a scene wires to run once when their object starts, after the components
// before them in the file have started.
#pragma once

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class StartActions : public Component {
public:
    static void describe(Describe<StartActions>& d);

    ActionList onStart;

protected:
    void start() override;
};

}  // namespace rs

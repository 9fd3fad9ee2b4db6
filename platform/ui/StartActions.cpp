// Start actions: the wired calls, made once at start.
#include "platform/ui/StartActions.h"

#include "platform/core/Describe.h"

namespace rs {

void StartActions::describe(Describe<StartActions>& d) {
    d.bind("onStart", &StartActions::onStart);
}

void StartActions::start() {
    onStart.invoke();
}

}  // namespace rs

// Backdrop: its binding.
#include "platform/ui/Backdrop.h"

#include "platform/core/Describe.h"

namespace rs {

void Backdrop::describe(Describe<Backdrop>& d) {
    d.bind("color", &Backdrop::color).optional();
}

}  // namespace rs

#include "tests/support/LeakCheck.h"

namespace {

bool skip = false;

}  // namespace

void rs::test::skipLeakCheckAtExit() {
    skip = true;
}

// LeakSanitizer asks this before its check at exit.
extern "C" int __lsan_is_turned_off() {
    return skip ? 1 : 0;
}

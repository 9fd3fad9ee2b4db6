// The sanitizer run's leak check at exit, for programs that draw with GL. Mesa's software
// renderer keeps threads of its own and unloads its libraries when the window closes, and now and
// then LeakSanitizer's tracer crashes on them at exit ("Tracer caught signal 11"), failing a run
// that leaked nothing. A program that opened a GL window skips that one check; AddressSanitizer
// and UndefinedBehaviorSanitizer stay on, and every other program keeps its leak check.
#pragma once

namespace rs::test {

// From now on this program ends without the leak check.
void skipLeakCheckAtExit();

}  // namespace rs::test

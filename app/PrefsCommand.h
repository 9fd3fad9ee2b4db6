// `roadside prefs`: lists, reads and writes the save from the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rs {

class PrefStore;

// `args` is what follows `roadside prefs`. Exit codes: 0 done, 1 key never written, 2 misuse,
// 3 the value could not be saved.
int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out,
                    std::ostream& err);

}  // namespace rs

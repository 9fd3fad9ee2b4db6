// `roadside prefs`: lists, reads and writes the save from the command line.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rs {

class PrefStore;

// `args` is what follows `roadside prefs`. Exit codes: 0 done, 1 key never written, 2 misuse,
// 3 the save could not be read, or the value could not be saved. `list` prints one line a key,
// KEY<TAB>TYPE<TAB>VALUE, with a tab, a newline and a backslash in a key or value written as
// \t, \n and \\.
int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out,
                    std::ostream& err);

}  // namespace rs

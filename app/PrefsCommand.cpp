// `roadside prefs`: lists, reads and writes the save from the command line.
#include "app/PrefsCommand.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string_view>
#include <type_traits>

#include "app/NumberText.h"
#include "app/PrefText.h"
#include "platform/store/PrefStore.h"

namespace rs {

namespace {

// Runs one command on a save and turns its outcome into an exit code. runPrefsCommand picks the
// action by its first word and the exact number of arguments, and answers anything else with the
// usage text. list and get ask unreadable first and stop with 3 before printing any entry, while
// set learns of trouble from flush. Data goes to out and complaints to err, so piped output holds
// only data.
constexpr int kExitNotFound = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoSave = 3;

constexpr const char* kUsage =
    "usage: roadside prefs list\n"
    "       roadside prefs get KEY\n"
    "       roadside prefs set KEY int|float|text VALUE\n";

// An empty list or "never written" would be a lie about a save that could not be read.
bool unreadable(const PrefStore& store, std::ostream& err) {
    if (store.readProblem().empty()) {
        return false;
    }
    err << "roadside prefs: the save cannot be read: " << store.readProblem() << "\n";
    return true;
}

int list(PrefStore& store, std::ostream& out, std::ostream& err) {
    if (unreadable(store, err)) {
        return kExitNoSave;
    }
    for (const PrefEntry& entry : store.entries()) {
        // The type word is looked up by the variant's index, so kPrefTypeNames must keep the order
        // of PrefValue's alternatives.
        out << escaped(entry.key) << '\t' << kPrefTypeNames[entry.value.index()] << '\t'
            << escaped(formatValue(entry.value)) << '\n';
    }
    return 0;
}

int get(PrefStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    if (unreadable(store, err)) {
        return kExitNoSave;
    }
    const std::vector<PrefEntry> all = store.entries();
    // The binary search relies on entries() being sorted by key. It stops at the first key not
    // less than the one asked for, hence the equality test below: asking for "b" among "a" and "c"
    // lands on "c".
    const auto it =
        std::lower_bound(all.begin(), all.end(), key,
                         [](const PrefEntry& e, const std::string& k) { return e.key < k; });
    if (it == all.end() || it->key != key) {
        err << "roadside prefs: " << key << " was never written\n";
        return kExitNotFound;
    }
    out << formatValue(it->value) << '\n';
    return 0;
}

int set(PrefStore& store, const std::string& key, const std::string& type, const std::string& text,
        std::ostream& err) {
    // The explicit length 3 keeps the NUL in the set; a view made from the bare literal would end
    // before it.
    if (key.find_first_of(std::string_view("\t\n\0", 3)) != std::string::npos) {
        err << "roadside prefs: a key cannot hold a tab, a newline or a NUL\n";
        return kExitUsage;
    }
    if (type == "int") {
        int value = 0;
        if (!parseWhole(text, value)) {
            err << "roadside prefs: \"" << text << "\" is not a whole number in the int range\n";
            return kExitUsage;
        }
        store.setInt(key, value);
    } else if (type == "float") {
        float value = 0.0f;
        if (!parseWhole(text, value) || !std::isfinite(value)) {
            err << "roadside prefs: \"" << text << "\" is not a finite float\n";
            return kExitUsage;
        }
        store.setFloat(key, value);
    } else if (type == "text") {
        store.setString(key, text);
    } else {
        err << "roadside prefs: unknown type \"" << type << "\" (int, float or text)\n" << kUsage;
        return kExitUsage;
    }
    // The exit code depends on flush, not on the setter: 0 means the store reported the value as
    // saved.
    if (!store.flush()) {
        err << "roadside prefs: " << key << " could not be saved: " << store.saveProblem() << "\n";
        return kExitNoSave;
    }
    return 0;
}

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out,
                    std::ostream& err) {
    if (args.size() == 1 && args[0] == "list") {
        return list(store, out, err);
    }
    if (args.size() == 2 && args[0] == "get") {
        return get(store, args[1], out, err);
    }
    // A text with spaces must arrive as one argument; "set k text two words" split by the shell
    // has five and gets the usage text.
    if (args.size() == 4 && args[0] == "set") {
        return set(store, args[1], args[2], args[3], err);
    }
    err << kUsage;
    return kExitUsage;
}

}  // namespace rs

// `roadside prefs`: lists, reads and writes the save from the command line.
#include "app/PrefsCommand.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string_view>
#include <type_traits>

#include "app/NumberText.h"
#include "platform/store/PrefStore.h"

namespace rs {

namespace {

constexpr int kExitNotFound = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotSaved = 3;

constexpr const char* kUsage =
    "usage: roadside prefs list\n"
    "       roadside prefs get KEY\n"
    "       roadside prefs set KEY int|float|text VALUE\n";

std::string formatValue(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, float>) {
                return shortestText(v);
            } else {
                return std::to_string(v);
            }
        },
        value);
}

int list(PrefStore& store, std::ostream& out) {
    for (const PrefEntry& entry : store.entries()) {
        out << entry.key << '\t' << kPrefTypeNames[entry.value.index()] << '\t'
            << formatValue(entry.value) << '\n';
    }
    return 0;
}

int get(PrefStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    const std::vector<PrefEntry> all = store.entries();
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
    if (!store.flush()) {
        err << "roadside prefs: " << key << " could not be saved (see the error above)\n";
        return kExitNotSaved;
    }
    return 0;
}

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args, PrefStore& store, std::ostream& out,
                    std::ostream& err) {
    if (args.size() == 1 && args[0] == "list") {
        return list(store, out);
    }
    if (args.size() == 2 && args[0] == "get") {
        return get(store, args[1], out, err);
    }
    if (args.size() == 4 && args[0] == "set") {
        return set(store, args[1], args[2], args[3], err);
    }
    err << kUsage;
    return kExitUsage;
}

}  // namespace rs

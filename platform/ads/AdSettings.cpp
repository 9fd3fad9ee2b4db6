// Advert settings: one flat JSON object, every field required and checked.
#include "platform/ads/AdSettings.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

namespace rs {

namespace {

using Json = nlohmann::json;

// One field: its name, and how it is read; false with the reason when the value will not do.
struct Field {
    const char* name;
    std::function<bool(const Json&, AdSettings&, std::string&)> read;
};

// The pointer to member is captured, so one reader serves the four AdUnits fields. `why` is
// written only on failure.
auto text(std::string AdUnits::*member) {
    return [member](const Json& v, AdSettings& s, std::string& why) {
        if (!v.is_string() || v.get<std::string>().empty()) {
            why = "must be a text that is not empty";
            return false;
        }
        s.units.*member = v.get<std::string>();
        return true;
    };
}

auto number(double NetworkSettings::*member, double low, double high, const char* range) {
    return [=](const Json& v, AdSettings& s, std::string& why) {
        // Both ends of the range are allowed, and a JSON integer passes as well as a fraction: a
        // fillRate of 1 is read as 1.0.
        if (!v.is_number() || !(v.get<double>() >= low && v.get<double>() <= high)) {
            why = std::string("must be a number from ") + range;
            return false;
        }
        s.network.*member = v.get<double>();
        return true;
    };
}

// This one table gives both the names that are known and the way each is read, so a field added
// here becomes required at once.
const Field fields[] = {
    {"bannerid", text(&AdUnits::bannerid)},
    {"interstitialid", text(&AdUnits::interstitialid)},
    {"Rewardid", text(&AdUnits::Rewardid)},
    {"keyword", text(&AdUnits::keyword)},
    {"rewardType",
     [](const Json& v, AdSettings& s, std::string& why) {
         if (!v.is_string() || v.get<std::string>().empty()) {
             why = "must be a text that is not empty";
             return false;
         }
         s.network.rewardType = v.get<std::string>();
         return true;
     }},
    {"rewardAmount",
     [](const Json& v, AdSettings& s, std::string& why) {
         // A number written with a fraction, such as 10.0, is refused because JSON for Modern C++
         // keeps it as floating point. An unsigned value too large for long long wraps to a
         // negative one and is refused by the lower bound.
         if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000000) {
             why = "must be a whole number from 0 to 1000000000";
             return false;
         }
         s.network.rewardAmount = v.get<long long>();
         return true;
     }},
    {"latency", number(&NetworkSettings::latency, 0, 60, "0 to 60 (seconds)")},
    {"fillRate", number(&NetworkSettings::fillRate, 0, 1, "0 to 1")},
    {"failureRate", number(&NetworkSettings::failureRate, 0, 1, "0 to 1")},
    {"advertSeconds", number(&NetworkSettings::advertSeconds, 0, 60, "0 to 60 (seconds)")},
};

// Starts from fresh defaults, so fields already read from a bad file never reach the caller. The
// ad units stay empty.
AdSettings failing() {
    AdSettings settings;
    settings.network.failureRate = 1;
    return settings;
}

}  // namespace

AdSettings readAdSettings(const std::string& path, std::string& error) {
    error.clear();
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return failing();
    }
    // With exceptions turned off, a syntax error comes back as a discarded value and is reported
    // like a file that holds no object.
    Json file = Json::parse(in, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        error = path + ": not a JSON object";
        return failing();
    }
    AdSettings settings;
    // Unknown names are looked for first, so a misspelt field is named as it stands in the file:
    // "fillrate" is reported as unknown before "fillRate" could be reported as missing.
    for (const auto& [key, value] : file.items()) {
        bool known = false;
        for (const Field& f : fields) {
            known = known || key == f.name;
        }
        if (!known) {
            error = path + ": unknown field \"" + key + "\"";
            return failing();
        }
    }
    for (const Field& f : fields) {
        auto it = file.find(f.name);
        // This reason stands when the field is not found; a reader that refuses the value replaces
        // it. The test for the end comes first, so `*it` is never taken from a missing field.
        std::string why = "is missing";
        if (it == file.end() || !f.read(*it, settings, why)) {
            error = path + ": \"" + f.name + "\" " + why;
            return failing();
        }
    }
    return settings;
}

}  // namespace rs

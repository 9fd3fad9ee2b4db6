// Advert settings (content/ads.json): the account's ad units and keyword, and the local network.
#pragma once

#include <string>

namespace rs {

// What the advert controller asks for: its three ad units and the keyword of its requests.
struct AdUnits {
    std::string bannerid;
    std::string interstitialid;
    std::string Rewardid;
    std::string keyword;
};

// How the local advert network behaves.
struct NetworkSettings {
    // Seconds from a request to its answer.
    double latency = 1;
    // The share of answered requests that bring an advert; the rest find none ("no fill").
    double fillRate = 1;
    // The share of requests that fail with an error, drawn before the fill.
    double failureRate = 0;
    // How long a full-screen advert plays before it can be closed.
    double advertSeconds = 5;
    // What a rewarded advert pays, as the account is set up.
    std::string rewardType = "coins";
    long long rewardAmount = 10;
};

struct AdSettings {
    AdUnits units;
    NetworkSettings network;
};

// The settings in `path`. A file that cannot be read, or a field that is missing, unknown or of
// the wrong kind or range, gives one line in `error` naming the file and the field, and settings
// whose every request fails (failure rate 1). `error` stays empty for a sound file.
AdSettings readAdSettings(const std::string& path, std::string& error);

}  // namespace rs

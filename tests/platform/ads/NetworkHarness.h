// The local advert network over a scene built in code, stepped by a hand-driven clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/LocalAdNetwork.h"
#include "tests/support/CoreProbe.h"

namespace rs::test {

// What a load brought: an advert, or the error's text.
struct Loaded {
    std::shared_ptr<Advert> advert;
    std::optional<std::string> error;
};

class NetworkHarness {
public:
    explicit NetworkHarness(NetworkSettings settings = {}, LocalAdNetwork::Options options = {},
                            std::string consentFile = {}, std::uint64_t seed = 0) {
        h.runtime().random().reseed(seed);
        network = std::make_unique<LocalAdNetwork>(h.runtime(), std::move(settings), options,
                                                   std::move(consentFile));
        h.start([](Scene& s) { s.addObject("Garage").addComponent<Probe>(); });
    }

    // A load of a rewarded advert whose answer lands in `into`.
    void loadRewarded(std::vector<Loaded>& into) {
        network->loadRewarded(
            "unit-rewarded", {}, [&into](std::shared_ptr<Advert> a, std::optional<AdError> e) {
                into.push_back({std::move(a), e ? std::optional(e->message) : std::nullopt});
            });
    }
    // A rewarded (else interstitial) advert, loaded.
    std::shared_ptr<Advert> loaded(bool rewarded = true) {
        std::shared_ptr<Advert> advert;
        auto done = [&advert](std::shared_ptr<Advert> a, std::optional<AdError>) { advert = a; };
        if (rewarded) {
            network->loadRewarded("unit-rewarded", {}, done);
        } else {
            network->loadInterstitial("unit-interstitial", {}, done);
        }
        h.steps(static_cast<int>(network->latencyFrames()));
        return advert;
    }

    bool shown(const std::string& path) {
        SceneObject* object = h.scene().find(path);
        return object != nullptr && object->activeInHierarchy();
    }

    // The network outlives the engine, as in the game.
    std::unique_ptr<LocalAdNetwork> network;
    CoreHarness h;
};

}  // namespace rs::test

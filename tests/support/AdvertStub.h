// Stand-ins for the advert layer's components, for the suites below it that load the shipped
// scenes: the same type names and operations, recording what the scene asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Describe.h"
#include "state/Adverts.h"

namespace rs::test {

// Each advert operation only adds its own name to a list, so a test can read what the scene asked
// for and in which order, while no advert is shown. The describe function publishes the operations
// by name, which lets calls stored in a scene reach them. The register function at the end ties
// both stubs to the type names that scenes use, so it has to run before such a scene is loaded.
class AdvertCalls : public Adverts {
public:
    static void describe(Describe<AdvertCalls>& d) {
        d.op("showBanner", &AdvertCalls::showBanner)
            .op("hideBanner", &AdvertCalls::hideBanner)
            .op("RequestBanner", &AdvertCalls::RequestBanner)
            .op("ShowRewardedAd", &AdvertCalls::ShowRewardedAd)
            .op("ShowAd", &AdvertCalls::ShowAd)
            .op("LoadRewardedAd", &AdvertCalls::LoadRewardedAd)
            .op("LoadInterstitialAd", &AdvertCalls::LoadInterstitialAd)
            .op("DevamReklami", &AdvertCalls::DevamReklami);
    }

    void showBanner() override { calls.push_back("showBanner"); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    void RequestBanner() override { calls.push_back("RequestBanner"); }
    void ShowRewardedAd() override { calls.push_back("ShowRewardedAd"); }
    void ShowAd() override { calls.push_back("ShowAd"); }
    void LoadRewardedAd() override { calls.push_back("LoadRewardedAd"); }
    void LoadInterstitialAd() override { calls.push_back("LoadInterstitialAd"); }
    void DevamReklami() { calls.push_back("DevamReklami"); }

    std::vector<std::string> calls;
};

class ConsentPromptStub : public Component {
public:
    // Publishes no fields or operations; the type is there so that its name can be found in the
    // registry.
    static void describe(Describe<ConsentPromptStub>&) {}
};

inline void registerAdvertStubs(ComponentRegistry& registry) {
    registry.add<AdvertCalls>("reklamkontrol");
    registry.add<ConsentPromptStub>("GDPRScript");
}

}  // namespace rs::test

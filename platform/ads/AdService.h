// AdService: what the game asks of an advertising service (adverts to load and show, banners).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace rs {

// A full-screen advert the service loaded; only the service that loaded it looks inside.
class Advert {
public:
    virtual ~Advert() = default;
};

// A place for a banner on screen; it shows nothing until a banner is loaded into it.
class BannerView {
public:
    virtual ~BannerView() = default;
};

struct AdRequest {
    std::set<std::string> keywords;
};

struct AdError {
    std::string message;
};

// What a rewarded advert pays, as the service's account is set up.
struct Reward {
    std::string type;
    double amount = 0;
};

enum class BannerSize { Standard };
enum class BannerPosition { Top };

// Every operation is called on the frame thread. The completions and handlers come later, on
// the service's own thread or on the frame thread (never inside the call that asked, unless the
// operation says so): a caller hands them over to the frame thread itself (Relay).
class AdService {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<Advert>, std::optional<AdError>)>;
    using RewardHandler = std::function<void(Reward)>;
    using Closed = std::function<void()>;

    virtual ~AdService() = default;

    virtual void initialize(std::function<void()> done) = 0;

    // The completion gets either an advert or an error.
    virtual void loadRewarded(const std::string& adUnit, const AdRequest& request,
                              LoadCompletion done) = 0;
    virtual void loadInterstitial(const std::string& adUnit, const AdRequest& request,
                                  LoadCompletion done) = 0;
    // Loaded, not shown yet and not destroyed.
    virtual bool canShow(const Advert& advert) const = 0;
    // Full screen: `onReward` once the player has earned the reward, then `onClosed` once the
    // advert is gone. Either may come inside this call.
    virtual void showRewarded(Advert& advert, RewardHandler onReward, Closed onClosed) = 0;
    virtual void showInterstitial(Advert& advert, Closed onClosed) = 0;
    // Releases the advert; one on screen goes once it closes. Destroying it again does nothing.
    virtual void destroy(Advert& advert) = 0;
    // A text describing the response that brought the advert, or none.
    virtual std::optional<std::string> responseInfo(const Advert& advert) const = 0;

    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnit, BannerSize size,
                                                     BannerPosition position) = 0;
    // The banner shows in the view once it has loaded.
    virtual void loadBanner(BannerView& view, const AdRequest& request) = 0;
    // The banner disappears; a view destroyed already stays so.
    virtual void destroyBanner(BannerView& view) = 0;
};

}  // namespace rs

// Consent prompt: asks the consent service whether consent is needed, and while it is, loads the
// service's consent form and shows it.
#pragma once

#include <memory>
#include <optional>

#include "platform/ads/ConsentService.h"
#include "platform/core/Component.h"
#include "platform/core/Relay.h"

namespace rs {

template <class T>
class Describe;

// Runs once each time its scene starts; every report of the service reaches it through its
// relay, on the frame thread, and only while it is in its scene.
class GDPRScript : public Component {
public:
    static void describe(Describe<GDPRScript>& d);

    void OnConsentInfoUpdated(std::optional<FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm,
                           std::optional<FormError> error);
    void OnShowForm(std::optional<FormError> error);

    // The last consent form loaded; none until one has loaded.
    std::shared_ptr<ConsentForm> _consentForm;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    ConsentService* service_ = nullptr;
    Relay relay_;
};

}  // namespace rs

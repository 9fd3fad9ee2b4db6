// Consent prompt: update, load, show, and load again while consent is still required.
#include "ads/GDPRScript.h"

#include <utility>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace rs {

// Works through one chain of calls to the consent service: start asks for an update, its report
// asks for a form, the loaded form is shown if consent is required, and the report of the show
// loads the next form. Each step begins in the report of the one before, so awake must have opened
// the relay and looked up the service by then. A report with an error is logged and ends the
// chain.
void GDPRScript::describe(Describe<GDPRScript>&) {}

void GDPRScript::awake() {
    relay_.open(*this);
    service_ = runtime().service<ConsentService>();
}

void GDPRScript::onDestroy() {
    relay_.close();
}

void GDPRScript::start() {
    // The handlers below use service_ without a test of their own, since the chain that leads to
    // them starts only past this one.
    if (service_ == nullptr) {
        log().info("GDPRScript: there is no consent service; consent is not asked for");
        return;
    }
    ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debugGeography = DebugGeography::EEA;
    request.testDeviceIds = {};
    service_->update(request, relay_.wrap([this](std::optional<FormError> error) {
        OnConsentInfoUpdated(std::move(error));
    }));
}

void GDPRScript::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        log().error(error->message);
        return;
    }
    if (service_->isConsentFormAvailable()) {
        LoadConsentForm();
    }
}

void GDPRScript::LoadConsentForm() {
    service_->loadConsentForm(relay_.wrap(
        [this](std::shared_ptr<ConsentForm> consentForm, std::optional<FormError> error) {
            OnLoadConsentForm(std::move(consentForm), std::move(error));
        }));
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm,
                                   std::optional<FormError> error) {
    if (error) {
        log().error(error->message);
        return;
    }
    _consentForm = std::move(consentForm);
    // This test ends the round of loading and showing: once the status is no longer Required, the
    // new form is kept but not shown.
    if (_consentForm != nullptr && service_->consentStatus() == ConsentStatus::Required) {
        service_->showConsentForm(*_consentForm, relay_.wrap([this](std::optional<FormError> e) {
            OnShowForm(std::move(e));
        }));
    }
}

// A fresh form is loaded and shown again while consent is still required.
void GDPRScript::OnShowForm(std::optional<FormError> error) {
    if (error) {
        log().error(error->message);
        return;
    }
    LoadConsentForm();
}

}  // namespace rs

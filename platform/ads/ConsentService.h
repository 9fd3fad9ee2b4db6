// ConsentService: whether the player must consent before adverts are personalised, and the form.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// A form loaded from the service, to be shown once.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
};

struct FormError {
    std::string message;
};

// The service's own numbers.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

// Every operation is called on the frame thread; the completions come later, on the service's
// own thread or on the frame thread, and a caller hands them over to the frame thread (Relay).
class ConsentService {
public:
    using Done = std::function<void(std::optional<FormError>)>;
    using FormLoaded = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    virtual ~ConsentService() = default;

    // The completion comes once, with an error or with none.
    virtual void update(const ConsentRequest& request, Done done) = 0;
    // As known after the last update.
    virtual bool isConsentFormAvailable() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    virtual void loadConsentForm(FormLoaded done) = 0;
    // The completion comes when the form closes.
    virtual void showConsentForm(ConsentForm& form, Done done) = 0;
};

}  // namespace rs

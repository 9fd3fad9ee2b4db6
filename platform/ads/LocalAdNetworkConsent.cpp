// The local advert network: consent information, the consent form and the player's answer.
#include "platform/ads/LocalAdNetwork.h"

#include <utility>

#include "platform/core/Runtime.h"

namespace rs {

namespace {

// The errors a real consent service answers with.
constexpr const char* consentFailures[] = {
    "Network error: the consent server did not answer in time.",
    "Internal error: the consent server's answer could not be read.",
};

}  // namespace

// Plays the part of a consent service. Updating and loading a form each draw a possible failure at
// the call and hand the outcome to deliveries_, while showing a form builds it in the active scene
// and answerForm() brings back what became of it. The updated flag, the geography and the answer
// are shared under consentMutex_. Until an update succeeds the status is Unknown and no form is
// available, so callers update first, then load, then show.
struct LocalAdNetwork::LocalForm : ConsentForm {
    bool shown = false;
};

void LocalAdNetwork::update(const ConsentRequest& request, Done done) {
    std::optional<std::string> failure = drawFailure(consentFailures, false);
    // The geography is copied out because the request is only borrowed and may be gone when the
    // delivery runs.
    deliveries_.after([this, geography = request.debugGeography, failure = std::move(failure),
                       done = std::move(done)] {
        if (failure) {
            done(FormError{*failure});
            return;
        }
        {
            // The lock ends with this block, so a callback that asks for consentStatus() does not
            // meet a mutex its own thread still holds.
            std::lock_guard lock(consentMutex_);
            consentUpdated_ = true;
            geography_ = geography;
        }
        done(std::nullopt);
    });
}

// Only the EEA asks for consent here; outside it (or with no debug geography) there is no form.
bool LocalAdNetwork::isConsentFormAvailable() const {
    std::lock_guard lock(consentMutex_);
    return consentUpdated_ && geography_ == DebugGeography::EEA;
}

ConsentStatus LocalAdNetwork::consentStatus() const {
    std::lock_guard lock(consentMutex_);
    if (!consentUpdated_) {
        return ConsentStatus::Unknown;
    }
    if (geography_ != DebugGeography::EEA) {
        return ConsentStatus::NotRequired;
    }
    return answer_ == ConsentAnswer::None ? ConsentStatus::Required : ConsentStatus::Obtained;
}

void LocalAdNetwork::loadConsentForm(FormLoaded done) {
    std::optional<std::string> failure = drawFailure(consentFailures, false);
    deliveries_.after([this, failure = std::move(failure), done = std::move(done)] {
        if (failure) {
            done(nullptr, FormError{*failure});
        } else if (!isConsentFormAvailable()) {
            done(nullptr, FormError{"No consent form is available for this player."});
        } else {
            done(std::make_shared<LocalForm>(), std::nullopt);
        }
    });
}

void LocalAdNetwork::showConsentForm(ConsentForm& form, Done done) {
    auto* local = dynamic_cast<LocalForm*>(&form);
    Scene* scene = runtime_.activeScene();
    if (local == nullptr || local->shown) {
        done(FormError{"This consent form was shown already; load a fresh one."});
        return;
    }
    if (form_ != nullptr || scene == nullptr) {
        done(FormError{"A consent form is on screen already."});
        return;
    }
    // Set only after both refusals, so a form turned away here can still be shown later.
    local->shown = true;
    formDone_ = std::move(done);
    form_ = buildConsentForm(
        *scene, [this](ConsentAnswer answer) { answerForm(answer, false); },
        [this] { answerForm(ConsentAnswer::None, true); });
}

// `dismissed`: the scene took the form away before the player answered.
void LocalAdNetwork::answerForm(ConsentAnswer answer, bool dismissed) {
    // Both members are emptied before anything else runs. A second call then finds no form and
    // returns, and the callback is free to show another one.
    OverlayAnchor* form = std::exchange(form_, nullptr);
    Done done = std::move(formDone_);
    formDone_ = nullptr;
    if (form == nullptr) {
        return;
    }
    if (dismissed) {
        done(FormError{"The consent form was closed without an answer."});
        return;
    }
    form->dismiss();
    // Written outside the lock, so readers of the status do not wait for the file.
    consentFile_.write(answer);
    {
        std::lock_guard lock(consentMutex_);
        answer_ = answer;
    }
    done(std::nullopt);
}

}  // namespace rs

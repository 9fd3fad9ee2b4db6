// Consent prompt tests: the flow in the garage against a scripted consent service.
#include "ads/GDPRScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ads/AdsHarness.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

using test::AdsHarness;
using Lines = std::vector<std::string>;

// Plays the consent service by hand against the prompt in the started garage scene. Starting the
// scene sends the consent request; each helper then answers the newest callback of its kind and
// steps one frame so that the prompt acts on the answer. The helpers have to run in the order
// update, load, close, because each step of the flow creates the callback that the next helper
// takes from the back of its list.
class ConsentPrompt : public testing::Test {
protected:
    void SetUp() override {
        h.start(AdsHarness::garage);
        // Discards the start-up entries, so that errors() sees only what the flow itself logs.
        h.logged();
    }
    // Answers the last request of a kind, then lets the prompt handle it.
    void updated(std::optional<FormError> error = std::nullopt) {
        h.network.updates.back()(error);
        h.step();
    }
    void formLoaded(std::optional<FormError> error = std::nullopt) {
        // The prompt gets either a form or an error: an error always comes with a null form.
        h.network.formLoads.back()(error ? nullptr : std::make_shared<ConsentForm>(), error);
        h.step();
    }
    void formClosed(std::optional<FormError> error = std::nullopt) {
        h.network.formShows.back()(error);
        h.step();
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const std::string& line : h.logged()) {
            // Searching back from position 0 can match only at the start of the line, which makes
            // this a prefix test.
            if (line.rfind("error: ", 0) == 0) {
                out.push_back(line);
            }
        }
        return out;
    }

    AdsHarness h;
};

TEST_F(ConsentPrompt, AsksForTheEeaDebugGeographyWithNoTestDevicesAndNoAgeTag) {
    ASSERT_EQ(h.network.consentRequests.size(), 1u);
    const ConsentRequest& request = h.network.consentRequests[0];
    EXPECT_FALSE(request.tagForUnderAgeOfConsent);
    EXPECT_EQ(request.debugGeography, DebugGeography::EEA);
    EXPECT_TRUE(request.testDeviceIds.empty());
}

TEST_F(ConsentPrompt, NotRequiredTheFormIsLoadedButNotShown) {
    h.network.status = ConsentStatus::NotRequired;
    updated();
    formLoaded();
    EXPECT_EQ(h.network.formLoads.size(), 1u);
    EXPECT_TRUE(h.network.formShows.empty());
    // The loaded form is kept even though the status gives no reason to show it.
    EXPECT_NE(h.scene().findObjectOfType<GDPRScript>()->_consentForm, nullptr);
}

TEST_F(ConsentPrompt, AFormClosedWhileConsentIsStillRequiredIsLoadedAndShownAgain) {
    updated();
    formLoaded();
    ASSERT_EQ(h.network.formShows.size(), 1u);
    formClosed();
    ASSERT_EQ(h.network.formLoads.size(), 2u);
    formLoaded();
    EXPECT_EQ(h.network.formShows.size(), 2u);
}

TEST_F(ConsentPrompt, AFormClosedWithConsentObtainedIsLoadedOnceMoreAndNotShown) {
    updated();
    formLoaded();
    // The form is loaded again after a close whatever the status; only the second show depends on
    // it.
    h.network.status = ConsentStatus::Obtained;
    formClosed();
    ASSERT_EQ(h.network.formLoads.size(), 2u);
    formLoaded();
    EXPECT_EQ(h.network.formShows.size(), 1u);
}

TEST_F(ConsentPrompt, WithNoFormAvailableNothingIsLoadedOrShown) {
    h.network.formAvailable = false;
    updated();
    // Ten frames give a delayed load the time to turn up.
    h.steps(10);
    EXPECT_TRUE(h.network.formLoads.empty());
    EXPECT_TRUE(h.network.formShows.empty());
}

struct ErrorRow {
    const char* name;
    // How many steps go well before the error: update, load, show.
    int before;
};

class ConsentError : public ConsentPrompt, public testing::WithParamInterface<ErrorRow> {};

TEST_P(ConsentError, EndsTheFlowWithOneErrorEntryOfTheServicesText) {
    const FormError error{"Internal error: the consent server's answer could not be read."};
    // Maps a step number to its helper, so a row can answer some steps well and fail the next.
    auto answer = [&](int step, std::optional<FormError> e) {
        switch (step) {
            case 0:
                updated(e);
                break;
            case 1:
                formLoaded(e);
                break;
            default:
                formClosed(e);
        }
    };
    // With before at 2, the update and the load succeed and the close reports the error, so one
    // load and one show are expected below.
    for (int step = 0; step < GetParam().before; ++step) {
        answer(step, std::nullopt);
    }
    answer(GetParam().before, error);
    h.steps(10);
    EXPECT_EQ(errors(), Lines{"error: " + error.message});
    // A failed show must not lead to a second load, unlike a close without an error.
    EXPECT_EQ(h.network.formLoads.size(), GetParam().before == 0 ? 0u : 1u);
    EXPECT_EQ(h.network.formShows.size(), GetParam().before == 2 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Consent, ConsentError,
                         testing::Values(ErrorRow{"WhileUpdating", 0}, ErrorRow{"WhileLoading", 1},
                                         ErrorRow{"WhileShowing", 2}),
                         test::RowName());

}  // namespace
}  // namespace rs

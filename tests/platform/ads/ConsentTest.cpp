// Consent tests: the status the local network reports, its form, and the answer's own file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Controls.h"
#include "tests/platform/ads/NetworkHarness.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using test::NetworkHarness;

// Runs the local advert network's consent flow against an answer file in a directory of the test's
// own. The order is fixed: update the consent information, load a form if one is required, show
// it, then click an answer, which sets the status and writes the file. Network answers arrive some
// frames later, so the helpers step the harness by the network's latency before they return. A
// second harness on the same file stands for the next run of the game.
class ConsentTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("roadside-consent-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // A parameterised test's name contains a slash, so the path can be more than one directory
        // deep. The answer file itself is not created here.
        fs::create_directories(dir);
        file = (dir / "consent").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Updates the consent information for `geography` and waits for the answer.
    static std::optional<FormError> update(NetworkHarness& n, DebugGeography geography) {
        ConsentRequest request;
        request.debugGeography = geography;
        // Starts as an error, so a callback that never comes is reported as a failure and not as
        // success.
        std::optional<FormError> result = FormError{"no answer"};
        n.network->update(request, [&](std::optional<FormError> e) { result = e; });
        n.h.steps(static_cast<int>(n.network->latencyFrames()));
        return result;
    }
    // Returns null and fills the error text when no form could be loaded.
    static std::shared_ptr<ConsentForm> loadForm(NetworkHarness& n, std::string& error) {
        std::shared_ptr<ConsentForm> form;
        n.network->loadConsentForm([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
            form = f;
            error = e ? e->message : "";
        });
        // The callback writes to locals of this function, so the answer has to arrive before it
        // returns.
        n.h.steps(static_cast<int>(n.network->latencyFrames()));
        return form;
    }

    fs::path dir;
    std::string file;
};

TEST_F(ConsentTest, TheEeaRequiresConsentUntilTheFormIsAnsweredAndTheAnswerOutlivesTheRun) {
    {
        NetworkHarness n({}, {}, file);
        EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(update(n, DebugGeography::EEA));
        EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Required);
        EXPECT_TRUE(n.network->isConsentFormAvailable());
        std::string error;
        std::shared_ptr<ConsentForm> form = loadForm(n, error);
        ASSERT_NE(form, nullptr) << error;

        // Starts as an error, so the check after the click proves that the callback ran and
        // cleared it.
        std::optional<FormError> closed = FormError{"still open"};
        n.network->showConsentForm(*form, [&](std::optional<FormError> e) { closed = e; });
        EXPECT_TRUE(n.shown("ConsentForm/Consent"));
        EXPECT_TRUE(n.shown("ConsentForm/NoConsent"));
        // A form is shown once; a second one waits for the first to go.
        std::optional<FormError> again;
        n.network->showConsentForm(*form, [&](std::optional<FormError> e) { again = e; });
        EXPECT_TRUE(again);

        ASSERT_TRUE(n.h.engine.controls.click("ConsentForm/NoConsent").answered());
        EXPECT_FALSE(closed);
        EXPECT_FALSE(n.shown("ConsentForm"));
        // Refusing also counts as obtained: the status says that the player answered, not what the
        // answer was. The file keeps which one it was.
        EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Obtained);
    }
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "no consent");

    // The first harness went out of scope above, so this one can know of the answer only through
    // the file.
    NetworkHarness next({}, {}, file);
    EXPECT_FALSE(update(next, DebugGeography::EEA));
    EXPECT_EQ(next.network->consentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentTest, OutsideTheEeaConsentIsNotRequiredAndThereIsNoForm) {
    // Disabled geography gives the same result as a player outside the EEA.
    for (DebugGeography geography : {DebugGeography::NotEEA, DebugGeography::Disabled}) {
        NetworkHarness n({}, {}, file);
        EXPECT_FALSE(update(n, geography));
        EXPECT_EQ(n.network->consentStatus(), ConsentStatus::NotRequired);
        EXPECT_FALSE(n.network->isConsentFormAvailable());
        std::string error;
        EXPECT_EQ(loadForm(n, error), nullptr);
        EXPECT_EQ(error, "No consent form is available for this player.");
    }
}

TEST_F(ConsentTest, AFormTakenAwayWithItsSceneReportsThatItWasNotAnswered) {
    NetworkHarness n({}, {}, file);
    update(n, DebugGeography::EEA);
    std::string error;
    std::shared_ptr<ConsentForm> form = loadForm(n, error);
    ASSERT_NE(form, nullptr);
    std::optional<FormError> closed;
    n.network->showConsentForm(*form, [&](std::optional<FormError> e) { closed = e; });
    // A second scene to move to; loading it takes away the scene in which the form is shown.
    n.h.runtime().addScene(
        1, "road", std::make_unique<test::CodeScene>([](Scene& s) { s.addObject("Road"); }));
    // Makes the frame wait for the load, so the single step below completes the scene change.
    n.h.runtime().setFramesWaitForLoads(true);
    n.h.runtime().loadSceneAsync(1);
    n.h.step();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->message, "The consent form was closed without an answer.");
    EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Required);
    // No answer was given, so nothing is stored and the status stays required.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ConsentTest, AFailingServiceAnswersWithAnErrorText) {
    NetworkSettings failing;
    failing.failureRate = 1;
    NetworkHarness n(failing, {}, file);
    std::optional<FormError> error = update(n, DebugGeography::EEA);
    ASSERT_TRUE(error);
    // The failure can carry either of two texts, so both beginnings are accepted.
    EXPECT_EQ(error->message.rfind("Network error", 0) == 0 ||
                  error->message.rfind("Internal error", 0) == 0,
              true)
        << error->message;
    EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Unknown);
}

// What lies at the answer's path decides nothing outside the data directory.
struct FileRow {
    const char* name;
    // Makes what lies at the path before the run.
    void (*lay)(const fs::path& file, const fs::path& elsewhere);
    // Whether reading the path logs an error. A missing file is the normal first run and logs
    // none.
    bool logged;
};

class ConsentFileAtPath : public ConsentTest, public testing::WithParamInterface<FileRow> {};

TEST_P(ConsentFileAtPath, AnythingButAnAnswerAsksAgainAndTheNewAnswerReplacesIt) {
    const fs::path elsewhere = dir / "elsewhere";
    // Holds a valid answer on purpose: if the link were followed, the status would be obtained and
    // not required.
    std::ofstream(elsewhere) << "consent\n";
    GetParam().lay(file, elsewhere);
    NetworkHarness n({}, {}, file);
    update(n, DebugGeography::EEA);
    EXPECT_EQ(n.network->consentStatus(), ConsentStatus::Required);
    EXPECT_EQ(!n.h.capture.errors().empty(), GetParam().logged);

    std::string error;
    std::shared_ptr<ConsentForm> form = loadForm(n, error);
    ASSERT_NE(form, nullptr);
    n.network->showConsentForm(*form, [](std::optional<FormError>) {});
    ASSERT_TRUE(n.h.engine.controls.click("ConsentForm/Consent").answered());
    // A directory cannot be replaced by the answer file, so saving logs a second error after the
    // one from reading.
    if (fs::is_directory(file)) {
        EXPECT_EQ(n.h.capture.errors().size(), 2u);
    } else {
        // The link itself has given way to a regular file holding the new answer.
        EXPECT_FALSE(fs::is_symlink(file));
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "consent");
    }
    // A link is replaced, never followed.
    std::ifstream target(elsewhere);
    std::string kept;
    std::getline(target, kept);
    EXPECT_EQ(kept, "consent");
}

// The last row is a readable file whose text is neither of the two stored answers, so it is logged
// and the player is asked again.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentFileAtPath,
    testing::Values(
        FileRow{"Nothing", [](const fs::path&, const fs::path&) {}, false},
        FileRow{"ALink", [](const fs::path& f, const fs::path& e) { fs::create_symlink(e, f); },
                true},
        FileRow{"ADirectory", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
                true},
        FileRow{"NoAnswer", [](const fs::path& f, const fs::path&) { std::ofstream(f) << "yes\n"; },
                true}),
    test::RowName());

}  // namespace
}  // namespace rs

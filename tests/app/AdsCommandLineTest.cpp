// Adverts and consent through the command line: the consent answer across runs, the failure
// rate, and the advert settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::Outcome;
using rs::test::slurp;
namespace fs = std::filesystem;

using AdsCommandLineTest = rs::test::RoadsideRun<>;

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(AdsCommandLineTest, TheConsentAnswerOutlivesTheRunAndStaysOutOfTheSave) {
    const std::string wait = "seconds 1.5\nshown ConsentForm\n";
    Outcome first = roadside("play --headless --ads-fail-rate 0 --script -",
                             wait + "click ConsentForm/Consent\nshown ConsentForm\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "ConsentForm: shown\nConsentForm: hidden\n");
    EXPECT_EQ(slurp(data_ / "consent"), "consent\n");
    EXPECT_EQ(fs::status(data_ / "consent").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    Outcome again = roadside("play --headless --ads-fail-rate 0 --script -", wait);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "ConsentForm: no such object\n");
    Outcome list = roadside("prefs list");
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out.find("onsent"), std::string::npos) << list.out;
}

TEST_F(AdsCommandLineTest, WithEveryRequestFailingTheGameGoesOnAndTheLogHoldsEachFailure) {
    Outcome run = roadside("play --headless --ads-fail-rate 1 --script -",
                           "seconds 1.5\nshown ConsentForm\nprint Canvas/Header/ParaText\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ConsentForm: no such object\nCanvas/Header/ParaText: 5,000\n");
    EXPECT_EQ(count(run.err, "Rewarded ad failed to load an ad with error : "), 1u) << run.err;
    EXPECT_EQ(count(run.err, "interstitial ad failed to load an ad with error : "), 1u) << run.err;
    EXPECT_EQ(count(run.err, "the consent server"), 1u) << run.err;
    EXPECT_EQ(roadside("prefs get Para").out, "5000\n");
}

TEST_F(AdsCommandLineTest, AMalformedSettingsFileIsOneErrorAndEveryRequestFails) {
    const fs::path content = contentCopy();
    std::string settings = slurp(content / "ads.json");
    settings.replace(settings.find("\"fillRate\": 1"), 13, "\"fillRate\": 3");
    std::ofstream(content / "ads.json") << settings;
    // The command line's rate does not mend the file.
    Outcome run = roadside("play --headless --ads-fail-rate 0 --frames 90 --content-dir '" +
                           content.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(count(run.err, (content / "ads.json").string()), 1u) << run.err;
    EXPECT_EQ(count(run.err, "\"fillRate\" must be a number from 0 to 1"), 1u) << run.err;
    EXPECT_EQ(count(run.err, "failed to load an ad with error"), 2u) << run.err;
}

TEST_F(AdsCommandLineTest, TheFailureRateIsANumberFromZeroToOne) {
    for (const char* rate : {"1.5", "-0.1", "often", "nan"}) {
        Outcome run = roadside(std::string("play --headless --frames 1 --ads-fail-rate ") + rate);
        EXPECT_EQ(run.exitCode, 2) << rate;
        EXPECT_NE(run.err.find("--ads-fail-rate needs a number from 0 to 1"), std::string::npos)
            << run.err;
    }
}

}  // namespace

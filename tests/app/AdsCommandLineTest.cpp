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

// The search resumes one character past each match, so overlapping matches count too: "aa" is
// found twice in "aaa". Callers pass a non-empty part, since an empty one would match at each
// position.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Two runs share one data folder: the first answers the form, and the second must find the answer
// and not ask again. The answer lives in a file of its own beside the save.
TEST_F(AdsCommandLineTest, TheConsentAnswerOutlivesTheRunAndStaysOutOfTheSave) {
    const std::string wait = "seconds 1.5\nshown ConsentForm\n";
    Outcome first = roadside("play --headless --ads-fail-rate 0 --script -",
                             wait + "click ConsentForm/Consent\nshown ConsentForm\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "ConsentForm: shown\nConsentForm: hidden\n");
    EXPECT_EQ(slurp(data_ / "consent"), "consent\n");
    // The mask keeps the nine permission bits and the comparison is exact, so one bit for group or
    // others fails the test.
    EXPECT_EQ(fs::status(data_ / "consent").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    Outcome again = roadside("play --headless --ads-fail-rate 0 --script -", wait);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // "No such object" is stronger than the "hidden" of the first run: here the form was not there
    // at all.
    EXPECT_EQ(again.out, "ConsentForm: no such object\n");
    Outcome list = roadside("prefs list");
    EXPECT_EQ(list.exitCode, 0);
    // The first letter is left out so that both "Consent" and "consent" would be found.
    EXPECT_EQ(list.out.find("onsent"), std::string::npos) << list.out;
}

TEST_F(AdsCommandLineTest, WithEveryRequestFailingTheGameGoesOnAndTheLogHoldsEachFailure) {
    Outcome run = roadside("play --headless --ads-fail-rate 1 --script -",
                           "seconds 1.5\nshown ConsentForm\nprint Canvas/Header/ParaText\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The label groups its digits as 5,000, while the prefs command further down prints the stored
    // integer plainly as 5000.
    EXPECT_EQ(run.out, "ConsentForm: no such object\nCanvas/Header/ParaText: 5,000\n");
    // An exact count, not a mere presence: a request retried within these 1.5 seconds would log a
    // second line and fail here.
    EXPECT_EQ(count(run.err, "Rewarded ad failed to load an ad with error : "), 1u) << run.err;
    EXPECT_EQ(count(run.err, "interstitial ad failed to load an ad with error : "), 1u) << run.err;
    EXPECT_EQ(count(run.err, "the consent server"), 1u) << run.err;
    EXPECT_EQ(roadside("prefs get Para").out, "5000\n");
}

TEST_F(AdsCommandLineTest, AMalformedSettingsFileIsOneErrorAndEveryRequestFails) {
    const fs::path content = contentCopy();
    std::string settings = slurp(content / "ads.json");
    // The 13 characters are the searched text itself, quotes and space included, so only the value
    // changes, from 1 to 3. If the text were not in the file, replace would throw and the test
    // would fail rather than run on unchanged settings.
    settings.replace(settings.find("\"fillRate\": 1"), 13, "\"fillRate\": 3");
    std::ofstream(content / "ads.json") << settings;
    // The command line's rate does not mend the file.
    Outcome run = roadside("play --headless --ads-fail-rate 0 --frames 90 --content-dir '" +
                           content.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(count(run.err, (content / "ads.json").string()), 1u) << run.err;
    EXPECT_EQ(count(run.err, "\"fillRate\" must be a number from 0 to 1"), 1u) << run.err;
    // The searched words are common to the rewarded and the interstitial message, so 2 means one
    // failure of each kind.
    EXPECT_EQ(count(run.err, "failed to load an ad with error"), 2u) << run.err;
}

TEST_F(AdsCommandLineTest, TheGaragesMoneyShortOfferPaysFourThousandForAWatchedAdvert) {
    Outcome run = roadside("play --headless --ads-fail-rate 0 --script -",
                           slurp(fs::path(ROADSIDE_SCRIPTS_DIR) / "garage-advert.play"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/ReklamPanel: shown\n"
              "Para: 5000\n"
              "Para: 9000\n"
              "Canvas/Header/ParaText: 9,000\n"
              "Canvas/ReklamPanel: hidden\n");
    EXPECT_EQ(roadside("prefs get Para").out, "9000\n");
}

// Mission 0 from a first launch to its finish panel, then the bonus advert, twice, and continue.
std::string missionZeroBonus() {
    // The added lines run on from the state mission0.play leaves, so that file has to end with a
    // newline or its last command would merge with the first one here. The second click on Odul
    // tells the two callers apart: it is refused once the bonus is paid and accepted while it is
    // not.
    return slurp(fs::path(ROADSIDE_SCRIPTS_DIR) / "mission0.play") +
           "shown AdBanner\n"
           "click Canvas/FinishPanel/Odul\n"
           "frames 1\n"
           "print Canvas/FinishPanel/FParaText\n"
           "print Canvas/FinishPanel/TParatext\n"
           "print Canvas/FinishPanel/ReklamliOdulText\n"
           "pref Para\n"
           "click Canvas/FinishPanel/Odul\n"
           "click Canvas/FinishPanel/DevamEt\n"
           "shown AdBanner\n";
}

TEST_F(AdsCommandLineTest, AfterMissionZeroTheBonusAdvertPaysTheFeeOnceAndContinueHidesTheBanner) {
    Outcome run = roadside("play --headless --ads-fail-rate 0 --script -", missionZeroBonus());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string finish = "Para: 5300\nKilitliGorev: 1\nUcretTam: 300\nHangiOdul: 0\n";
    // This has to stop the test: with npos, adding finish.size() below would wrap round to a small
    // offset and compare the wrong text.
    ASSERT_NE(run.out.find(finish), std::string::npos) << run.out;
    // The advert pays the 300 fee once more: the fee label goes from 300 to 600 and the money from
    // 5300 to 5600. The second click is refused, so the stored 5600 stays.
    EXPECT_EQ(run.out.substr(run.out.find(finish) + finish.size()),
              "AdBanner: shown\n"
              "Canvas/FinishPanel/FParaText: 600\n"
              "Canvas/FinishPanel/TParatext: 5,600\n"
              "Canvas/FinishPanel/ReklamliOdulText: Taken\n"
              "Para: 5600\n"
              "refused: Canvas/FinishPanel/Odul (not interactable)\n"
              "AdBanner: hidden\n");
    EXPECT_EQ(roadside("prefs get Para").out, "5600\n");
}

TEST_F(AdsCommandLineTest, WithEveryRequestFailingTheBonusPaysNothingAndTheMissionsGoOn) {
    Outcome run = roadside("play --headless --ads-fail-rate 1 --script -",
                           missionZeroBonus() + "seconds 2\nshown Canvas/FinishPanel\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string finish = "HangiOdul: 0\n";
    ASSERT_NE(run.out.find(finish), std::string::npos) << run.out;
    // With no advert the fee stays 300 and the offer still reads 600 instead of "Taken". The
    // second click leaves no "refused" line, which shows the button was still pressable.
    EXPECT_EQ(run.out.substr(run.out.find(finish) + finish.size()),
              "AdBanner: no such object\n"
              "Canvas/FinishPanel/FParaText: 300\n"
              "Canvas/FinishPanel/TParatext: 5,300\n"
              "Canvas/FinishPanel/ReklamliOdulText: 600\n"
              "Para: 5300\n"
              "AdBanner: no such object\n"
              "Canvas/FinishPanel: hidden\n");
    // The garage's first loads fail while the player waits out its logo; so do the city's, and
    // the reload after each press of the bonus, which stays pressable with nothing paid.
    EXPECT_EQ(count(run.err, "Rewarded ad failed to load an ad with error : "), 4u) << run.err;
    // One from the garage and one from the city. The two presses reload the rewarded advert alone,
    // which brings that count to 1 + 1 + 2 = 4.
    EXPECT_EQ(count(run.err, "interstitial ad failed to load an ad with error : "), 2u) << run.err;
    EXPECT_EQ(roadside("prefs get Para").out, "5300\n");
}

TEST_F(AdsCommandLineTest, TheFailureRateIsANumberFromZeroToOne) {
    // One value past each end, a word, and "nan", which number parsers commonly accept and which
    // compares false with both bounds, so a test for below 0 or above 1 would let it pass.
    for (const char* rate : {"1.5", "-0.1", "often", "nan"}) {
        Outcome run = roadside(std::string("play --headless --frames 1 --ads-fail-rate ") + rate);
        EXPECT_EQ(run.exitCode, 2) << rate;
        EXPECT_NE(run.err.find("--ads-fail-rate needs a number from 0 to 1"), std::string::npos)
            << run.err;
    }
}

}  // namespace

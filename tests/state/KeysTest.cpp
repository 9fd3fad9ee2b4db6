// Save-key catalogue tests: part keys, and a category from a damaged save that names none.
#include "state/Keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/log/Log.h"

namespace rs {
namespace {

// Covers both outcomes of keys::partKey. A category from 0 to 2 picks a word, and the vehicle and
// part numbers follow it, so 1, 5, 5 gives "Koruma55"; a category outside that range gives no key
// and logs one error.
TEST(PartKey, IsTheCategoryWordThenVehicleAndPartDigits) {
    struct Case {
        int category;
        int vehicle;
        int part;
        const char* key;
    };
    const Case cases[] = {{0, 0, 3, "Egzoz03"}, {1, 5, 5, "Koruma55"}, {2, 3, 1, "Guneslik31"}};
    for (const Case& c : cases) {
        Log log;
        EXPECT_EQ(keys::partKey(c.category, c.vehicle, c.part, log), std::string(c.key));
    }
}

TEST(PartKey, CategoryOutsideTheTableIsLoggedAndGivesNoKey) {
    // -1 and 3 are the nearest values on either side of the table. Each pass has its own log, so
    // the count of one error holds for that category alone.
    for (int category : {-1, 3, 1000}) {
        SCOPED_TRACE(category);
        Log log;
        LogCapture capture(log);

        EXPECT_EQ(keys::partKey(category, 2, 4, log), std::nullopt);
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_NE(capture.errors()[0].text.find("GecerliParca"), std::string::npos);
    }
}

}  // namespace
}  // namespace rs

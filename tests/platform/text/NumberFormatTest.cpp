// Number format tests: group separators and sizes by culture, with fallbacks, signs and group
// edges.
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace rs {
namespace {

// Checks grouped() against a table of culture names and values, then plain() on one negative
// number. Rows vary one thing at a time: the culture's spelling and region, then digit count and
// sign. The streamed culture and value identify a failing row, since all rows share one EXPECT_EQ.
TEST(NumberFormat, GroupsWithTheCulturesSeparatorsAndGroupSizes) {
    struct Row {
        const char* culture;
        long long value;
        std::string grouped;
    };
    // Region can outweigh language: es-MX expects a comma, es-ES a dot. Indian rows group three
    // digits, then twos: 1234567 gives 12,34,567. The minus is not a digit, so -999 stays
    // ungrouped. LLONG_MIN has no positive long long counterpart, so negating it first would
    // overflow.
    const std::vector<Row> rows = {
        {"en-US", 5000, "5,000"},
        {"tr_TR.UTF-8", 5000, "5.000"},
        {"de-CH", 5000, "5\u2019000"},
        {"fr-FR", 5000, "5\u202f000"},
        {"en-IN", 1234567, "12,34,567"},
        {"hi-IN", 1234567, "12,34,567"},
        {"ar-EG", 1234567, "1,234,567"},
        {"pl-PL", 5000, "5\u00a0000"},
        {"de_DE@euro", 1234567, "1.234.567"},
        {"es-MX", 5000, "5,000"},
        {"es-ES", 5000, "5.000"},
        {"C", 5000, "5,000"},
        {"C.UTF-8", 5000, "5,000"},
        {"", 5000, "5,000"},
        {"xx-YY", 5000, "5,000"},
        {"en-US", 0, "0"},
        {"en-US", 999, "999"},
        {"en-US", 1000, "1,000"},
        {"en-US", 1234567, "1,234,567"},
        {"en-US", -999, "-999"},
        {"en-US", -1000, "-1,000"},
        {"tr_TR.UTF-8", -1234567, "-1.234.567"},
        {"en-US", LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NumberFormat(row.culture).grouped(row.value), row.grouped)
            << row.culture << " " << row.value;
    }
    EXPECT_EQ(NumberFormat::plain(-1234567), "-1234567");
}

}  // namespace
}  // namespace rs

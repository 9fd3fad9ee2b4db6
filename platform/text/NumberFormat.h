// Number formatting: money and prices with the player's culture's group separator, or plain digits.
#pragma once

#include <string>
#include <string_view>

namespace rs {

class NumberFormat {
public:
    // A culture name such as "en-US", "tr_TR.UTF-8" or "de-CH"; unknown or empty names group
    // with ",".
    explicit NumberFormat(std::string_view culture = {});

    // The player's culture: LC_ALL, else LC_NUMERIC, else LANG.
    static std::string cultureFromEnvironment();

    // Whole number with thousands groups and no decimals: 5000 -> "5,000" or "5.000".
    std::string grouped(long long value) const;
    // Bare decimal digits: 12345 -> "12345".
    static std::string plain(long long value);

private:
    std::string separator_;
};

}  // namespace rs

// Number formatting: money and prices with the player's culture's group separators, or plain
// digits.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rs {

class NumberFormat {
public:
    // A culture name such as "en-US", "tr_TR.UTF-8" or "de-CH"; unknown or empty names group
    // with "," in threes.
    explicit NumberFormat(std::string_view culture = {});
    ~NumberFormat();
    NumberFormat(const NumberFormat&) = delete;
    NumberFormat& operator=(const NumberFormat&) = delete;

    // The player's culture: LC_ALL, else LC_NUMERIC, else LANG.
    static std::string cultureFromEnvironment();

    // Whole number in the culture's groups (ICU's data: "5,000", "5.000", "12,34,567" in
    // en-IN), always in Latin digits, which the game's font draws, and no decimals.
    std::string grouped(long long value) const;
    // Bare decimal digits: 12345 -> "12345".
    static std::string plain(long long value);

private:
    struct Formatter;
    std::unique_ptr<Formatter> formatter_;
};

}  // namespace rs

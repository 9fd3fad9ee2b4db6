// Line text: numbers as the bot's lines print them, the same in every culture, so a run's output
// reads the same anywhere.
#pragma once

#include <cstdio>
#include <string>

#include "platform/text/NumberFormat.h"

namespace rs {

// Fixed decimals: 41.2, 0.25.
inline std::string decimals(double value, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

// Money grouped by thousands with commas: 8,400.
inline std::string money(long long value) {
    static const NumberFormat format("en-US");
    return format.grouped(value);
}

}  // namespace rs

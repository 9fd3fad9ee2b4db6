// Line text: numbers as the bot's lines print them, the same in every culture, so a run's output
// reads the same anywhere, and as the game's labels show them.
#pragma once

#include <cstdio>
#include <string>

#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"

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

// The whole number a label shows, its group separators (of any culture) and signs left out:
// "5,300", "5.300" and "-150" read 5300, 5300 and 150; a label with no digits reads 0.
inline long long shownNumber(const Text* label) {
    long long value = 0;
    if (label != nullptr) {
        for (char c : label->text) {
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
            }
        }
    }
    return value;
}

}  // namespace rs

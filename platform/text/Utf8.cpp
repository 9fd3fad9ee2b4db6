// UTF-8 text from outside: decoding one sequence at a time, strictly (no overlong forms, no
// surrogates, nothing past U+10FFFF).
#include "platform/text/Utf8.h"

#include <cstdint>

namespace rs::utf8 {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// The length of the valid sequence at `at` and its code point; 0 when none starts there.
std::size_t sequence(std::string_view text, std::size_t at, std::uint32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1Fu;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0Fu;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(at + i) & 0x3Fu);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool control(std::uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x2028 || point == 0x2029;
}

// Hands `take` each character in turn: its bytes, and whether a label may show it (false for a
// byte that starts no valid sequence, taken alone, and for a control character). A false from
// `take` stops the walk, and then this returns false.
template <class Take>
bool eachCharacter(std::string_view text, Take take) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t point = 0;
        std::size_t length = sequence(text, at, point);
        const bool shown = length != 0 && !control(point);
        length = length == 0 ? 1 : length;
        if (!take(text.substr(at, length), shown)) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace

std::string prefix(std::string_view text, std::size_t count) {
    std::size_t taken = 0, bytes = 0;
    eachCharacter(text, [&](std::string_view character, bool) {
        if (taken == count) {
            return false;
        }
        ++taken;
        bytes += character.size();
        return true;
    });
    return std::string(text.substr(0, bytes));
}

bool isPrintable(std::string_view text) {
    return eachCharacter(text, [](std::string_view, bool shown) { return shown; });
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    eachCharacter(text, [&](std::string_view character, bool shown) {
        out += shown ? character : replacement;
        return true;
    });
    return out;
}

std::string escaped(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    eachCharacter(text, [&](std::string_view character, bool shown) {
        if (!shown) {
            for (char c : character) {
                const auto b = static_cast<unsigned char>(c);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 0x0F];
            }
        } else {
            out += character == "\\" ? "\\\\" : character;
        }
        return true;
    });
    return out;
}

}  // namespace rs::utf8

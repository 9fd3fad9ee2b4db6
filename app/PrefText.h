// Stored values as text, one entry a line: what `prefs list` prints and what a recording keeps.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "app/NumberText.h"
#include "platform/store/PrefStore.h"

namespace rs {

inline std::string formatValue(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, float>) {
                return shortestText(v);
            } else {
                return std::to_string(v);
            }
        },
        value);
}

// Fields split by tabs, one entry a line, whatever the texts hold: a tab, a newline and a
// backslash are written \t, \n and \\.
inline std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The text escaped() wrote; false for a backslash that starts no escape.
inline bool unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return false;
        }
        switch (text[i]) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace rs

// Numbers as the command line reads and prints them.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace rs {

// The whole text must be the number: "12abc", " 12" and "" are refused.
template <typename T>
bool parseWhole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end;
}

// Shortest form that reads back as the same float: 0.2, not 0.200000003.
inline std::string shortestText(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc{} ? std::string(text, end) : std::string();
}

}  // namespace rs

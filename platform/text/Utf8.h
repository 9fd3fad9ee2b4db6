// UTF-8 text from outside (a typed plate, an edited save): cut by characters, shown and logged
// without breaking a label, a line or the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rs::utf8 {

// The first `count` characters of `text`. A cut never splits a multi-byte sequence; a byte
// that starts no valid sequence counts as one character.
std::string prefix(std::string_view text, std::size_t count);

// Valid UTF-8 without control characters: printable() would give it back unchanged.
bool isPrintable(std::string_view text);

// The text as one line a label can show: every byte that starts no valid sequence and every
// control character (line breaks, tabs, escapes) becomes U+FFFD.
std::string printable(std::string_view text);

// The text for a log line: control characters and invalid bytes as \xNN, a backslash as \\.
std::string escaped(std::string_view text);

}  // namespace rs::utf8

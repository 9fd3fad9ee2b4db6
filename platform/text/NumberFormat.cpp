// Number formatting: a small table of group separators by language and region.
#include "platform/text/NumberFormat.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace rs {

namespace {

struct Separator {
    std::string_view culture;
    std::string_view separator;
};

constexpr std::string_view nbsp = "\u00a0";

// Region entries first: a match on the whole name wins over the language alone.
constexpr std::array separators{
    Separator{"de-ch", "\u2019"}, Separator{"it-ch", "\u2019"}, Separator{"fr-ch", "\u2019"},
    Separator{"es-mx", ","},      Separator{"es-us", ","},      Separator{"pt-pt", nbsp},
    Separator{"de", "."},         Separator{"tr", "."},         Separator{"es", "."},
    Separator{"it", "."},         Separator{"nl", "."},         Separator{"pt", "."},
    Separator{"da", "."},         Separator{"id", "."},         Separator{"el", "."},
    Separator{"ro", "."},         Separator{"hr", "."},         Separator{"sr", "."},
    Separator{"sl", "."},         Separator{"vi", "."},         Separator{"fr", nbsp},
    Separator{"ru", nbsp},        Separator{"uk", nbsp},        Separator{"pl", nbsp},
    Separator{"cs", nbsp},        Separator{"sk", nbsp},        Separator{"sv", nbsp},
    Separator{"fi", nbsp},        Separator{"nb", nbsp},        Separator{"no", nbsp},
    Separator{"hu", nbsp},        Separator{"bg", nbsp},        Separator{"lt", nbsp},
    Separator{"lv", nbsp},        Separator{"et", nbsp},        Separator{"kk", nbsp},
};

// "tr_TR.UTF-8@euro" -> "tr-tr"
std::string normalise(std::string_view name) {
    std::string out;
    for (char ch : name) {
        if (ch == '.' || ch == '@') {
            break;
        }
        out.push_back(ch == '_' ? '-'
                                : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    return out;
}

std::string_view separatorFor(const std::string& culture) {
    std::string_view language = std::string_view(culture).substr(0, culture.find('-'));
    for (const Separator& s : separators) {
        if (s.culture == culture) {
            return s.separator;
        }
    }
    for (const Separator& s : separators) {
        if (s.culture == language) {
            return s.separator;
        }
    }
    return ",";
}

}  // namespace

NumberFormat::NumberFormat(std::string_view culture)
    : separator_(separatorFor(normalise(culture))) {}

std::string NumberFormat::cultureFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

std::string NumberFormat::grouped(long long value) const {
    std::string digits = plain(value);
    bool negative = !digits.empty() && digits.front() == '-';
    size_t first = negative ? 1 : 0;
    std::string out = digits.substr(0, first);
    size_t count = digits.size() - first;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            out += separator_;
        }
        out.push_back(digits[first + i]);
    }
    return out;
}

std::string NumberFormat::plain(long long value) {
    return std::to_string(value);
}

}  // namespace rs

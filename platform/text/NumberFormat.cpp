// Number formatting on ICU's number formatter, by the culture's own separators and group sizes.
#include "platform/text/NumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cstdlib>

namespace rs {

namespace {

// "tr_TR.UTF-8@euro" -> "tr-TR": the language tag of a POSIX locale name, without its
// character set and modifier.
std::string languageTag(std::string_view name) {
    std::string out;
    for (char ch : name) {
        if (ch == '.' || ch == '@') {
            break;
        }
        out.push_back(ch == '_' ? '-' : ch);
    }
    return out;
}

// The culture's locale, numbers in Latin digits; the root locale (groups of three with ",")
// for an empty, POSIX or unreadable name.
icu::Locale localeFor(std::string_view culture) {
    const std::string tag = languageTag(culture);
    icu::Locale locale = icu::Locale::getRoot();
    if (!tag.empty() && tag != "C" && tag != "POSIX") {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale parsed = icu::Locale::forLanguageTag(tag, status);
        if (U_SUCCESS(status) && !parsed.isBogus() && *parsed.getLanguage() != '\0') {
            locale = parsed;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("numbers", "latn", status);
    return locale;
}

}  // namespace

struct NumberFormat::Formatter {
    icu::number::LocalizedNumberFormatter icu;
};

NumberFormat::NumberFormat(std::string_view culture)
    : formatter_(std::make_unique<Formatter>(
          Formatter{icu::number::NumberFormatter::withLocale(localeFor(culture))
                        .precision(icu::number::Precision::integer())
                        // Money groups from the thousands up in every culture, also where the
                        // culture leaves four-digit numbers whole.
                        .grouping(UNUM_GROUPING_ON_ALIGNED)})) {}

NumberFormat::~NumberFormat() = default;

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
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        formatter_->icu.formatInt(static_cast<int64_t>(value), status).toString(status);
    if (U_FAILURE(status)) {
        return plain(value);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string NumberFormat::plain(long long value) {
    return std::to_string(value);
}

}  // namespace rs

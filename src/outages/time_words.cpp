/*
 * Formats durations and points in time as text. Both duration functions share inWords and differ
 * in whether the unit texts are translated.
 */
#include "outages/time_words.h"

#include <array>
#include <ctime>

#include <wx/translation.h>

#include "i18n/translate.h"

namespace {

struct Unit {
    std::int64_t seconds;
    const char* format;  // one number
};

// TRANSLATORS: units of a duration such as "2 min 5 s"; keep them short.
constexpr std::array<Unit, 4> kUnits = {{
    {86400, wxTRANSLATE("%lld d")},
    {3600, wxTRANSLATE("%lld h")},
    {60, wxTRANSLATE("%lld min")},
    {1, wxTRANSLATE("%lld s")},
}};

std::string formatUnit(const char* format, std::int64_t count, bool translated) {
    if (translated) return trFormat(format, static_cast<long long>(count));
    std::string text = format;
    text.replace(text.find("%lld"), 4, std::to_string(count));
    return text;
}

// Takes the largest unit that fits and adds the next smaller one unless it is zero: 7500 gives "2
// h 5 min". Units further down are cut off, not rounded: 86700 is a day and 5 minutes, but gives
// "1 d" because the hours are 0.
std::string inWords(std::int64_t seconds, bool translated) {
    // Negative lengths read as "0 s"; the seconds are the last unit, so the search stops there
    // even for 0.
    if (seconds < 0) seconds = 0;
    std::size_t largest = 0;
    while (largest + 1 < kUnits.size() && seconds < kUnits[largest].seconds) ++largest;
    std::string words = formatUnit(kUnits[largest].format, seconds / kUnits[largest].seconds, translated);
    if (largest + 1 < kUnits.size()) {
        const std::int64_t rest = seconds % kUnits[largest].seconds / kUnits[largest + 1].seconds;
        if (rest > 0) words += ' ' + formatUnit(kUnits[largest + 1].format, rest, translated);
    }
    return words;
}

}  // namespace

std::string durationInWords(std::int64_t seconds) { return inWords(seconds, false); }

std::string localDurationInWords(std::int64_t seconds) { return inWords(seconds, true); }

std::string isoUtc(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // A time whose year does not fit std::tm gives an empty text.
    if (!::gmtime_r(&time, &utc)) return {};
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) ? text : "";
}

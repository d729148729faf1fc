/*
 * Looks texts up in the current wxWidgets catalogue and fills them in printf style. The format is
 * translated before the arguments are applied, so a translation must keep conversions that match
 * them.
 */
#include "i18n/translate.h"

#include <wx/translation.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string tr(const char* english) {
    return wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
}

namespace {

std::string formatted(const std::string& format, va_list args) {
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and `args` is kept for the
    // second call.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string out;
    // An empty result and a formatting error both give an empty string.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
        out.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    return out;
}

}  // namespace

std::string trFormat(const char* englishFormat, ...) {
    const std::string format = tr(englishFormat);
    va_list args;
    va_start(args, englishFormat);
    std::string out = formatted(format, args);
    va_end(args);
    return out;
}

// `count` only selects the plural form; to be printed it must be passed again among the arguments.
std::string trPluralFormat(const char* singular, const char* plural, unsigned long count, ...) {
    const std::string format =
        wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), static_cast<unsigned>(count))
            .utf8_string();
    va_list args;
    va_start(args, count);
    std::string out = formatted(format, args);
    va_end(args);
    return out;
}

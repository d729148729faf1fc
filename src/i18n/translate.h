#pragma once

#include <string>

// Looks an English text up in the active catalogue and returns the UTF-8 text to
// show; the English text itself when nothing translates it. xgettext extracts the
// arguments of tr() as it does those of _().
std::string tr(const char* english);

// Translates a printf format first, then fills its placeholders.
std::string trFormat(const char* englishFormat, ...);

// The same for a text that counts: the form the active language uses for `count`,
// of the English `singular` and `plural` formats, filled with the arguments that
// follow (the count among them where the format shows it).
std::string trPluralFormat(const char* singular, const char* plural, unsigned long count, ...);

/*
 * Walks a byte string once from front to back and builds displayable UTF-8 from it.
 * displayableLogText() settles ASCII bytes itself and asks sequenceLength() about the rest: a
 * length copies that many bytes, 0 replaces one byte and moves on by one.
 */
#include "ui/log_line_text.h"

namespace ui {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
std::size_t sequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Checked before a following byte is read, so a sequence cut off by the end of the input
    // counts as invalid.
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string displayableLogText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) text += kReplacement;
            else text += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const std::size_t length = sequenceLength(bytes, i)) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            // Only one byte is given up, so decoding resumes at the next: ED A0 80, a surrogate,
            // fails as A0 is above 9F and yields three replacement characters.
            text += kReplacement;
            ++i;
        }
    }
    return text;
}

}  // namespace ui

/*
 * Finds the family name inside a font file by walking its binary tables. The file is read whole
 * into memory, the table directory is searched for the name table, and its records are scanned for
 * a family name, which is decoded to UTF-8. The bytes are reached through ByteReader, which knows
 * where the data ends. A file that cannot be read or followed yields an empty string instead of an
 * error.
 */
#include "appearance/font_family_name.h"

#include <fstream>
#include <optional>

namespace appearance {
namespace {

constexpr std::size_t kMinFontFileSize = 12;
constexpr std::size_t kMaxFontFileSize = 0x2000000;
constexpr std::size_t kTableRecordSize = 16;
constexpr std::size_t kNameRecordSize = 12;
constexpr unsigned kFamilyNameId = 1;
constexpr unsigned kPlatformMacintosh = 1;
constexpr unsigned kPlatformWindows = 3;

// Big-endian reads that refuse to go past the end.
class ByteReader {
public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool has(std::size_t offset, std::size_t count) const {
        // Subtracting after the first test avoids the overflow that offset + count could hit with
        // a huge offset.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    std::optional<unsigned> u16(std::size_t offset) const {
        if (!has(offset, 2)) return std::nullopt;
        return static_cast<unsigned>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }
    std::optional<std::uint32_t> u32(std::size_t offset) const {
        if (!has(offset, 4)) return std::nullopt;
        return static_cast<std::uint32_t>(bytes_[offset]) << 24 |
               static_cast<std::uint32_t>(bytes_[offset + 1]) << 16 |
               static_cast<std::uint32_t>(bytes_[offset + 2]) << 8 | bytes_[offset + 3];
    }
    // Unchecked, unlike u16 and u32: callers test the range with has first.
    std::uint8_t at(std::size_t offset) const { return bytes_[offset]; }
    std::size_t size() const { return bytes_.size(); }

private:
    // Only a reference, so the vector must outlive the reader.
    const std::vector<std::uint8_t>& bytes_;
};

// The lead byte tells the sequence length and each following byte carries six bits: 0xE9 becomes
// C3 A9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The caller must have checked the whole range with has, since the reads are dereferenced
// untested.
std::string decodeUtf16BigEndian(const ByteReader& reader, std::size_t offset, std::size_t length) {
    std::string out;
    // An odd last byte is dropped: a length of 5 decodes as 4.
    const std::size_t end = offset + length - length % 2;
    for (std::size_t i = offset; i < end; i += 2) {
        std::uint32_t unit = *reader.u16(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 4 <= end) {
            const std::uint32_t low = *reader.u16(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step skips the low
                // half; without a valid low half the next unit is decoded by itself.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;  // unpaired surrogate
        appendUtf8(out, unit);
    }
    return out;
}

// Macintosh names are single-byte; each byte is taken as one character.
std::string decodeSingleByte(const ByteReader& reader, std::size_t offset, std::size_t length) {
    std::string out;
    for (std::size_t i = offset; i < offset + length; ++i) appendUtf8(out, reader.at(i));
    return out;
}

// Records of 16 bytes start at offset 12; each has a four-letter tag and, at byte 8, the table's
// offset from the start of the file.
std::optional<std::size_t> nameTableOffset(const ByteReader& reader) {
    const auto tableCount = reader.u16(4);
    if (!tableCount) return std::nullopt;
    for (unsigned i = 0; i < *tableCount; ++i) {
        const std::size_t record = 12 + i * kTableRecordSize;
        if (!reader.has(record, kTableRecordSize)) return std::nullopt;
        if (reader.at(record) != 'n' || reader.at(record + 1) != 'a' ||
            reader.at(record + 2) != 'm' || reader.at(record + 3) != 'e')
            continue;
        const std::uint32_t offset = *reader.u32(record + 8);
        if (offset == 0 || offset >= reader.size()) return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

}  // namespace

std::string fontFamilyNameFromBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < kMinFontFileSize || bytes.size() > kMaxFontFileSize) return {};
    const ByteReader reader(bytes);
    const auto table = nameTableOffset(reader);
    if (!table) return {};
    const auto count = reader.u16(*table + 2);
    const auto storageOffset = reader.u16(*table + 4);
    if (!count || !storageOffset) return {};
    // Record offsets count from this string area, not from the table's start.
    const std::size_t storage = *table + *storageOffset;

    std::optional<std::string> macintoshName;
    for (unsigned i = 0; i < *count; ++i) {
        const std::size_t record = *table + 6 + i * kNameRecordSize;
        // Records follow one another, so once one runs past the end the later ones do too; a
        // Macintosh name found so far still counts.
        if (!reader.has(record, kNameRecordSize)) break;
        const unsigned platform = *reader.u16(record);
        const unsigned nameId = *reader.u16(record + 6);
        const std::size_t length = *reader.u16(record + 8);
        const std::size_t offset = storage + *reader.u16(record + 10);
        if (nameId != kFamilyNameId || length == 0 || !reader.has(offset, length)) continue;
        // A Windows name wins at once, wherever it stands; the first Macintosh one waits as the
        // fallback.
        if (platform == kPlatformWindows) return decodeUtf16BigEndian(reader, offset, length);
        if (platform == kPlatformMacintosh && !macintoshName)
            macintoshName = decodeSingleByte(reader, offset, length);
    }
    return macintoshName.value_or(std::string());
}

std::string readFontFamilyName(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    // Opened at the end, so the position is the size; a failed tellg gives -1, which the lower
    // limit rejects.
    const std::streamoff size = file.tellg();
    if (size < static_cast<std::streamoff>(kMinFontFileSize) ||
        size > static_cast<std::streamoff>(kMaxFontFileSize))
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
    return fontFamilyNameFromBytes(bytes);
}

}  // namespace appearance

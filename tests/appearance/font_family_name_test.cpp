/*
 * Builds small font files in memory, byte by byte, and checks which family name the parser takes
 * from them. The put helpers write big-endian numbers, fontFile assembles header, table directory,
 * head data and name table from them, and tests either pass the bytes straight to the parser or
 * damage chosen offsets first. Tests on FontFileTest go through the disk instead, to cover size
 * limits and unreadable paths. The offsets patched by hand depend on the exact layout fontFile
 * writes, so the two must change together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/font_family_name.h"

using appearance::fontFamilyNameFromBytes;
using appearance::readFontFamilyName;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
    // High byte first, as font files store numbers; the cast on the next line keeps just the low
    // eight bits.
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

// One entry to be written to the name table; text holds the string already encoded, so a case can
// supply raw bytes.
struct NameRecord {
    unsigned platform;
    unsigned nameId;
    Bytes text;
};

// Emits each UTF-16 code unit big-endian, without a byte order mark or terminator, so the byte
// length is twice the number of units.
Bytes utf16(const std::u16string& s) {
    Bytes b;
    for (char16_t c : s) put16(b, c);
    return b;
}
Bytes latin(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A font file with a head table and, when asked, a name table holding the records.
// declaredRecords lets a test claim more records than are written.
Bytes fontFile(const std::vector<NameRecord>& records, bool withNameTable = true, int declaredRecords = -1) {
    Bytes nameTable;
    Bytes strings;
    // A negative declaredRecords means an honest count; any other value is written to the header
    // without adding records.
    const unsigned count = declaredRecords < 0 ? static_cast<unsigned>(records.size())
                                               : static_cast<unsigned>(declaredRecords);
    put16(nameTable, 0);
    put16(nameTable, count);
    // Strings start after the 6-byte header and 12 bytes per record. The records really written
    // are counted here, not the declared ones, so a false count leaves this offset right.
    put16(nameTable, static_cast<unsigned>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        put16(nameTable, r.platform);
        // Platform 3 records get encoding 1 and language 0x409, US English; other platforms get
        // zero for both.
        put16(nameTable, r.platform == 3 ? 1 : 0);
        put16(nameTable, r.platform == 3 ? 0x409 : 0);
        put16(nameTable, r.nameId);
        put16(nameTable, static_cast<unsigned>(r.text.size()));
        // The offset is relative to the start of the string area, so it must be taken before this
        // record's text is appended.
        put16(nameTable, static_cast<unsigned>(strings.size()));
        strings.insert(strings.end(), r.text.begin(), r.text.end());
    }
    nameTable.insert(nameTable.end(), strings.begin(), strings.end());

    const unsigned tables = withNameTable ? 2 : 1;
    Bytes file;
    put32(file, 0x00010000);
    put16(file, tables);
    put16(file, 0);
    put16(file, 0);
    put16(file, 0);
    // Table data follows the 12-byte header and one 16-byte directory entry per table. With two
    // tables head starts at 12 + 32 = 44 and name at 48.
    const std::uint32_t headOffset = 12 + 16 * tables;
    for (char c : std::string("head")) file.push_back(static_cast<std::uint8_t>(c));
    put32(file, 0);
    put32(file, headOffset);
    put32(file, 4);
    if (withNameTable) {
        for (char c : std::string("name")) file.push_back(static_cast<std::uint8_t>(c));
        put32(file, 0);
        put32(file, headOffset + 4);
        put32(file, static_cast<std::uint32_t>(nameTable.size()));
    }
    // These four bytes are the whole head table, matching the length of 4 in its directory entry
    // and the +4 in the name offset.
    put32(file, 0xDEADBEEF);
    if (withNameTable) file.insert(file.end(), nameTable.begin(), nameTable.end());
    return file;
}

// Gives each test a folder of its own under the system's temporary directory and deletes it with
// its contents afterwards.
class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sw-font-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const Bytes& bytes) {
        const auto path = dir_ / name;
        // The stream is a temporary, destroyed at the end of this statement, so the data is
        // flushed and the file closed before the path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST(FontFamilyName, ShippedFilesDeclareTheirFamilies) {
    EXPECT_EQ(readFontFamilyName(SW_SOURCE_DIR "/assets/fonts/Michroma-Regular.ttf"), "Michroma");
    // The expected family differs from the file name, which shows that the answer comes from the
    // font's contents.
    EXPECT_EQ(readFontFamilyName(SW_SOURCE_DIR "/assets/fonts/HeadlineCyrillic.ttf"), "Russo One");
}

TEST(FontFamilyName, PicksTheFamilyRecordPreferringWindowsNames) {
    struct Case {
        const char* what;
        std::vector<NameRecord> records;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"windows only", {{3, 1, utf16(u"Michroma")}}, "Michroma"},
        {"macintosh only", {{1, 1, latin("Russo One")}}, "Russo One"},
        {"windows after macintosh wins", {{1, 1, latin("Mac")}, {3, 1, utf16(u"Win")}}, "Win"},
        {"first windows record returns at once", {{3, 1, utf16(u"First")}, {3, 1, utf16(u"Second")}}, "First"},
        {"first macintosh record is kept", {{1, 1, latin("One")}, {1, 1, latin("Two")}}, "One"},
        {"other name ids are ignored", {{3, 4, utf16(u"Full Name")}, {3, 2, utf16(u"Regular")}}, ""},
        {"empty family is skipped", {{3, 1, {}}, {1, 1, latin("Kept")}}, "Kept"},
        {"other platforms are ignored", {{0, 1, utf16(u"Unicode")}}, ""},
        {"non-latin family in utf-16", {{3, 1, utf16(u"Шрифт")}}, "Шрифт"},
        {"macintosh bytes are single characters", {{1, 1, {'C', 0xE9}}}, "C\xC3\xA9"},
        {"no records", {}, ""},
    };
    // Each case is parsed from memory. In the single-byte Macintosh case 0xE9 is read as U+00E9,
    // which becomes the two UTF-8 bytes C3 A9.
    for (const Case& c : cases) EXPECT_EQ(fontFamilyNameFromBytes(fontFile(c.records)), c.expected) << c.what;
}

TEST(FontFamilyName, DamagedFilesGiveNoNameAndReadNothingOutside) {
    // Eleven bytes are one short of the 12-byte header; twelve zero bytes hold a full header that
    // declares no tables.
    EXPECT_EQ(fontFamilyNameFromBytes(Bytes(11, 0)), "");
    EXPECT_EQ(fontFamilyNameFromBytes(Bytes(12, 0)), "");
    EXPECT_EQ(fontFamilyNameFromBytes(fontFile({{3, 1, utf16(u"X")}}, false)), "");

    // More records declared than written: the scan stops at the end of the file and
    // the remembered Macintosh name is the answer.
    EXPECT_EQ(fontFamilyNameFromBytes(fontFile({{1, 1, latin("Mac")}}, true, 40)), "Mac");

    // A family string running past the end of the file is not read.
    Bytes cut = fontFile({{3, 1, utf16(u"Truncated")}});
    // "Truncated" takes 18 bytes in UTF-16 and sits last in the file, so dropping three leaves 15
    // while the record still claims 18.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(fontFamilyNameFromBytes(cut), "");

    // A table directory that claims more tables than the file holds.
    Bytes directory = fontFile({{3, 1, utf16(u"X")}}, false);
    // Byte 4 is the high byte of the table count, so one table becomes 0x7F01, or 32513.
    directory[4] = 0x7F;
    EXPECT_EQ(fontFamilyNameFromBytes(directory), "");

    // A name table placed past the end, and one at offset zero.
    Bytes far = fontFile({{3, 1, utf16(u"X")}});
    // Skips the header, the head entry, and the tag and checksum of the name entry to reach the
    // top byte of its offset: 48 becomes 0x7F000030.
    far[12 + 16 + 8] = 0x7F;
    EXPECT_EQ(fontFamilyNameFromBytes(far), "");
    Bytes zero = fontFile({{3, 1, utf16(u"X")}});
    for (int i = 0; i < 4; ++i) zero[static_cast<std::size_t>(12 + 16 + 8 + i)] = 0;
    EXPECT_EQ(fontFamilyNameFromBytes(zero), "");
}

TEST_F(FontFileTest, FileSizeLimitsAndMissingFiles) {
    EXPECT_EQ(readFontFamilyName(write("tiny.ttf", Bytes(11, 0))), "");
    EXPECT_EQ(readFontFamilyName((dir_ / "missing.ttf").string()), "");
    // A directory can be named like a file but has no font bytes to read; the result is an empty
    // name, as for a missing file.
    EXPECT_EQ(readFontFamilyName(dir_.string()), "");

    Bytes good = fontFile({{3, 1, utf16(u"Sized")}});
    EXPECT_EQ(readFontFamilyName(write("good.ttf", good)), "Sized");

    const std::string huge = write("huge.ttf", good);
    // The limit of 0x2000000 bytes, 32 MiB, is inclusive: one byte more is refused, while the
    // exact size is still read. Growing the file appends zeros, so the font data at the front
    // keeps its offsets.
    std::filesystem::resize_file(huge, 0x2000000 + 1);
    EXPECT_EQ(readFontFamilyName(huge), "");
    std::filesystem::resize_file(huge, 0x2000000);
    EXPECT_EQ(readFontFamilyName(huge), "Sized");
}

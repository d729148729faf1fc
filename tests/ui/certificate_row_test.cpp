/*
 * Checks the certificate row of a card: its wording, its tone and whether there is a row at all.
 * Each case passes an expiry moment, a fixed present and a warning limit in days to the same
 * function. The first test expects English text, while the second switches the language for each
 * case and ends by setting English again.
 */
#include <gtest/gtest.h>

#include "i18n/languages.h"
#include "model/certificate_expiry.h"
#include "ui/certificate_row.h"

namespace {

using ui::CardRow;

// A fixed present keeps the day counts independent of the clock.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86400;

TEST(CertificateRow, DaysLeftInTheToneOfTheirNearness)
{
    // A day that has begun counts as whole: 600 seconds left read as 1 day, and 3 days less a
    // minute as 3. The warning limit is inclusive, so 14 days warn at a limit of 14. At exactly
    // zero seconds the certificate is expired, even with a limit of 0.
    const struct {
        std::optional<std::int64_t> expiresAt;
        int warningDays;
        const char* value;
        CardRow::Tone tone;
    } cases[] = {
        {kNow + 40 * kDay, 14, "40 days left", CardRow::Tone::Normal},
        {kNow + 12 * kDay, 14, "12 days left", CardRow::Tone::Warning},
        {kNow + 14 * kDay, 14, "14 days left", CardRow::Tone::Warning},
        {kNow + 3 * kDay - 60, 0, "3 days left", CardRow::Tone::Normal},
        {kNow + 600, 14, "1 day left", CardRow::Tone::Warning},
        {kNow - 5 * kDay, 14, "expired", CardRow::Tone::Danger},
        {kNow, 0, "expired", CardRow::Tone::Danger},
        {kCertificateExpiryUnknown, 14, "no end date", CardRow::Tone::Normal},
    };
    for (const auto& entry : cases) {
        const std::optional<CardRow> row = ui::certificateRow(entry.expiresAt, kNow, entry.warningDays);
        ASSERT_TRUE(row) << entry.value;
        EXPECT_EQ(row->label, "Certificate");
        EXPECT_EQ(row->value, entry.value);
        EXPECT_EQ(row->tone, entry.tone) << entry.value;
    }
    // No value gives no row, unlike kCertificateExpiryUnknown, which gives a row saying that there
    // is no end date.
    EXPECT_FALSE(ui::certificateRow(std::nullopt, kNow, 14)) << "no certificate seen yet";
}

// Days left in the forms of the language: one, a few, many (and 21 like one in Ukrainian).
TEST(CertificateRow, DaysLeftInTheFormsOfTheLanguage)
{
    const struct {
        const char* language;
        int days;
        const char* value;
    } cases[] = {
        {"de", 1, "noch 1 Tag"},
        {"de", 12, "noch 12 Tage"},
        {"fr", 1, "1 jour restant"},
        {"pl", 1, "został 1 dzień"},
        {"pl", 3, "zostały 3 dni"},
        {"pl", 12, "zostało 12 dni"},
        {"pl", 22, "zostały 22 dni"},
        {"uk", 21, "залишився 21 день"},
        {"uk", 2, "залишилося 2 дні"},
        {"uk", 5, "залишилося 5 днів"},
    };
    for (const auto& entry : cases) {
        ASSERT_EQ(applyLanguage(entry.language), entry.language);
        // One minute short of the full days still rounds up to entry.days.
        const std::optional<CardRow> row = ui::certificateRow(kNow + entry.days * kDay - 60, kNow, 14);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value, entry.value) << entry.language << " " << entry.days;
    }
    applyLanguage("en");
}

}  // namespace

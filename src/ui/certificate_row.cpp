/*
 * Turns a certificate's end time into the text and tone of one card row.
 */
#include "ui/certificate_row.h"

#include "i18n/translate.h"
#include "model/certificate_expiry.h"

namespace ui {

std::optional<CardRow> certificateRow(std::optional<std::int64_t> expiresAt, std::int64_t now, int warningDays)
{
    if (!expiresAt) return std::nullopt;
    CardRow row{tr("Certificate"), {}};
    const std::optional<std::int64_t> days = certificateDaysLeft(*expiresAt, now);
    // Has to be tested first, as the last branch dereferences the day count.
    if (!days) {
        row.value = tr("no end date");
    } else if (certificateExpired(*expiresAt, now)) {
        row.value = tr("expired");
        row.tone = CardRow::Tone::Danger;
    } else {
        row.value = trPluralFormat("%lld day left", "%lld days left", static_cast<unsigned long>(*days),
                                   static_cast<long long>(*days));
        // The limit is inclusive: with 14 warning days, 14 days left warns and 15 does not.
        if (warningDays > 0 && *days <= warningDays) row.tone = CardRow::Tone::Warning;
    }
    return row;
}

}  // namespace ui

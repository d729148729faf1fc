/*
 * Turns an outage record into display texts and tests such texts against a filter. The filter
 * looks at the formatted, translated cells and not at the record, so what matches depends on the
 * interface language and on the `now` the durations were worked out with.
 */
#include "ui/outage_rows.h"

#include <wx/string.h>

#include "i18n/translate.h"
#include "outages/reason_text.h"
#include "outages/time_words.h"
#include "ui/result_texts.h"

namespace ui {

OutageRowTexts outageRowTexts(const OutageRecord& outage, std::int64_t now) {
    return {outage.hostname,
            outage.serviceName,
            localMinuteText(outage.startedAt),
            outage.ongoing() ? tr("ongoing") : localMinuteText(outage.endedAt),
            localDurationInWords(outage.seconds(now)),
            translatedReason(outage.reason)};
}

bool outageRowMatches(const OutageRowTexts& row, const std::string& filter) {
    if (filter.empty()) return true;
    // Both sides are lowered as wxString, so letters beyond ASCII match too; lowering the UTF-8
    // bytes one by one would miss them.
    const wxString wanted = wxString::FromUTF8(filter).Lower();
    for (const std::string& text : row)
        if (wxString::FromUTF8(text).Lower().Find(wanted) != wxNOT_FOUND) return true;
    return false;
}

std::string outageSummary(const OutageRecord& outage, std::int64_t now) {
    std::string text = localMinuteText(outage.startedAt) + ", " + localDurationInWords(outage.seconds(now));
    if (outage.ongoing()) text += " (" + tr("ongoing") + ")";
    if (!outage.reason.empty()) text += ", " + translatedReason(outage.reason);
    return text;
}

}  // namespace ui

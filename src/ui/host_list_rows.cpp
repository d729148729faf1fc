/*
 * Flattens the targets into list rows in two steps: indices are first sorted into groups, then
 * each header is written with its hosts after it. Rows carry indices, not targets, so they only
 * fit the list they were built from.
 */
#include "ui/host_list_rows.h"

#include <glib.h>

#include <map>

namespace ui {

// GLib's case mapping covers all of Unicode whatever the process locale is.
std::string upperCaseText(const std::string& text) {
    gchar* upper = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    if (!upper) return text;
    std::string result(upper);
    g_free(upper);
    return result;
}

std::vector<HostRow> buildHostRows(const std::vector<Target>& targets, const std::string& ungroupedTitle) {
    std::vector<HostRow> rows;
    bool grouped = false;
    // The map yields the byte order, and indices go in ascending, so hosts keep list order within
    // a group. Groups "b", "", "a", "b" give header A, 2, header B, 0, 3, ungrouped header, 1.
    std::map<std::string, std::vector<std::uint64_t>> byGroup;
    std::vector<std::uint64_t> ungrouped;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].group.empty()) {
            ungrouped.push_back(i);
        } else {
            grouped = true;
            byGroup[targets[i].group].push_back(i);
        }
    }
    const auto addHosts = [&rows](const std::vector<std::uint64_t>& indices) {
        for (std::uint64_t index : indices) rows.push_back({false, {}, index});
    };
    for (const auto& [group, indices] : byGroup) {
        rows.push_back({true, upperCaseText(group), 0});
        addHosts(indices);
    }
    if (grouped && !ungrouped.empty()) rows.push_back({true, upperCaseText(ungroupedTitle), 0});
    addHosts(ungrouped);
    return rows;
}

}  // namespace ui

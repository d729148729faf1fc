#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/target.h"

namespace ui {

// One visible line of the host list: a group header or a host.
struct HostRow {
    bool isHeader = false;
    std::string title;             // upper-case header text; empty for hosts
    std::uint64_t targetIndex = 0; // index into the targets; 0 for headers

    bool operator==(const HostRow&) const = default;
};

// Groups sorted by their UTF-8 bytes, each under its upper-cased header, then the
// targets without a group under `ungroupedTitle` (upper-cased here). When no target
// has a group there are no headers at all and the rows keep the targets' order.
std::vector<HostRow> buildHostRows(const std::vector<Target>& targets, const std::string& ungroupedTitle);

// The text upper-cased character by character (UTF-8 in and out).
std::string upperCaseText(const std::string& text);

}  // namespace ui
